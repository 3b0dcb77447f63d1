// Timed sequences on the virtual clock.
#include <gtest/gtest.h>

#include "support/TestComponents.h"

namespace dirtline::test {
namespace {

// Its sequences write what they reached into steps, or into a counter owned by the test, so the
// tests can see how far each one ran.
struct Sequencer : Behaviour {
    DIRTLINE_COMPONENT(Sequencer)
    std::vector<std::string> steps;

    Routine waitThenNote(double seconds) {
        co_await WaitSeconds{seconds};
        steps.push_back("waited");
    }
    Routine frames() {
        steps.push_back("start");
        co_await NextFrame{};
        steps.push_back("frame " + std::to_string(engine().time().frameCount));
        co_await NextFixedStep{};
        steps.push_back("fixed " + std::to_string(engine().time().fixedStepCount));
    }
    // The counter lives outside the component because the owner may be deleted, and its steps with
    // it, before the result is read.
    Routine countAfter(double seconds, int* counter) {
        co_await WaitSeconds{seconds};
        ++*counter;
    }
    Routine throwing() {
        steps.push_back("before");
        // The wait puts the throw into a later resumption by the engine instead of into the
        // StartCoroutine call.
        co_await NextFrame{};
        throw std::runtime_error("sequence failed");
    }
};

class RoutineTest : public ::testing::Test {
protected:
    RoutineTest() : engine(testConfig("routines")) { Log::clear(); }
    Sequencer& make() { return *engine.CreateGameObject("seq").AddComponent<Sequencer>(); }
    Engine engine;
};

TEST_F(RoutineTest, WaitSecondsFiresAtTwoSecondsAndNotAtOneNinetyNine) {
    engine.time().targetFrameRate = 100;  // 0.01 s frames make 1.99 s a frame boundary
    Sequencer& s = make();
    engine.frame();
    double started = engine.time().time;
    s.StartCoroutine(s.waitThenNote(2.0));
    // 199 frames of 0.01 s end at 1.99 s; the single frame that follows is the 200th and reaches
    // 2.0 s.
    engine.runSeconds(1.99);
    EXPECT_NEAR(engine.time().time - started, 1.99, 1e-9);
    EXPECT_TRUE(s.steps.empty());
    engine.frame();
    EXPECT_EQ(s.steps, std::vector<std::string>{"waited"});
    EXPECT_EQ(engine.scheduler().running(), 0u);
}

TEST_F(RoutineTest, RunsAtOnceToItsFirstWaitThenResumesOnFramesAndFixedSteps) {
    Sequencer& s = make();
    s.StartCoroutine(s.frames());
    // No frame has run yet: StartCoroutine itself carried the body to its first co_await.
    EXPECT_EQ(s.steps, std::vector<std::string>{"start"});
    engine.frame();  // 60 fps: frame 1 has no fixed step, frame 2 has the first
    engine.frame();
    EXPECT_EQ(s.steps, (std::vector<std::string>{"start", "frame 1", "fixed 1"}));
}

TEST_F(RoutineTest, ADestroyedOwnersSequenceNeverResumes) {
    int resumed = 0;
    Sequencer& doomed = make();
    Sequencer& kept = *engine.CreateGameObject("kept").AddComponent<Sequencer>();
    doomed.StartCoroutine(doomed.countAfter(0.5, &resumed));
    kept.StartCoroutine(kept.countAfter(0.5, &resumed));
    engine.Destroy(doomed.gameObject());
    // This frame deletes the doomed object, and its sequence leaves the scheduler with it: two
    // were running, one remains.
    engine.frame();
    EXPECT_EQ(engine.scheduler().running(), 1u);
    // Well past the 0.5 s wait, so a sequence that was merely late would also have been counted.
    engine.runSeconds(1.0);
    EXPECT_EQ(resumed, 1);  // only the living owner's
}

TEST_F(RoutineTest, AThrowingStepIsLoggedAndEnded) {
    Sequencer& s = make();
    s.StartCoroutine(s.throwing());
    engine.frame();
    EXPECT_TRUE(Log::contains(LogLevel::Error, "seq (Sequencer) timed sequence: sequence failed"));
    EXPECT_EQ(engine.scheduler().running(), 0u);
    // Further frames show that the failed sequence is not resumed and adds no second note.
    engine.runFrames(3);
    EXPECT_EQ(s.steps, std::vector<std::string>{"before"});
}

TEST_F(RoutineTest, StopAllCoroutinesEndsOnlyThatOwnersSequences) {
    Sequencer& a = make();
    Sequencer& b = *engine.CreateGameObject("other").AddComponent<Sequencer>();
    a.StartCoroutine(a.waitThenNote(0.1));
    b.StartCoroutine(b.waitThenNote(0.1));
    // Both waits are still pending here, with equal lengths, so the owner is the sole difference
    // between them.
    a.StopAllCoroutines();
    engine.runSeconds(0.2);
    EXPECT_TRUE(a.steps.empty());
    EXPECT_EQ(b.steps, std::vector<std::string>{"waited"});
}

}  // namespace
}  // namespace dirtline::test
