// The frame loop's order of calls, fixed steps per frame, and end-of-frame destruction.
#include <gtest/gtest.h>

#include "support/TestComponents.h"

namespace dirtline::test {
namespace {

using Calls = std::vector<std::string>;

// Keeps the delta time last seen in each phase, so a test can compare the two after the frame.
struct Probe : Behaviour {
    DIRTLINE_COMPONENT(Probe)
    float fixedDelta = 0, frameDelta = 0;
    void FixedUpdate() override { fixedDelta = engine().time().deltaTime(); }
    void Update() override { frameDelta = engine().time().deltaTime(); }
};

struct Spawner : Behaviour {
    DIRTLINE_COMPONENT(Spawner)
    bool spawned = false;
    void Update() override {
        if (spawned) return;
        // Set before the object is made, so later frames add no second one.
        spawned = true;
        engine().CreateGameObject("spawned").AddComponent<Recorder>();
    }
};

// Marks its victim during Update and counts the objects straight afterwards, which shows whether
// removal waited for the end of the frame.
struct Destroyer : Behaviour {
    DIRTLINE_COMPONENT(Destroyer)
    GameObject* victim = nullptr;
    void Update() override {
        if (!victim) return;
        engine().Destroy(*victim);
        objectsLeft = engine().objectCount();
        // The pointer would dangle once the frame ends, so it is dropped here and the next Update
        // does nothing.
        victim = nullptr;
    }
    std::size_t objectsLeft = 0;
};

// Adds a late update without repeating the macro, so its class reads as Spawner's.
struct LateSpawner : Spawner {
    int lateUpdates = 0;
    void LateUpdate() override { ++lateUpdates; }
};

// The journal and the log are shared by all tests in the process, so the constructor empties both;
// otherwise a test would read entries left by the one before it.
class FrameLoopTest : public ::testing::Test {
protected:
    FrameLoopTest() : engine(testConfig("frame-loop")) {
        registerTestComponents(engine);
        journal().clear();
        Log::clear();
    }
    Engine engine;
};

TEST_F(FrameLoopTest, CallsLifecycleInOrderAcrossTheFirstFrames) {
    engine.time().targetFrameRate = 31;  // 1/31 s > 0.02 s: the first frame has one fixed step
    GameObject& a = engine.CreateGameObject("a");
    a.AddComponent<Recorder>();
    // Read before any frame has run: Awake and OnEnable happen inside AddComponent, while Start
    // waits for the first frame.
    EXPECT_EQ(journal(), (Calls{"a:Awake", "a:OnEnable"}));  // at creation
    engine.frame();
    EXPECT_EQ(journal(), (Calls{"a:Awake", "a:OnEnable", "a:Start", "a:FixedUpdate", "a:Update", "a:LateUpdate"}));
}

TEST_F(FrameLoopTest, RunsByExecutionOrderThenCreationOrder) {
    engine.CreateGameObject("late").AddComponent<Recorder>();
    engine.CreateGameObject("early").AddComponent<EarlyRecorder>();
    engine.CreateGameObject("late2").AddComponent<Recorder>();
    engine.frame();
    // The colon in the filter matters: ":Update" does not match "late:FixedUpdate" or
    // "late:LateUpdate".
    EXPECT_EQ(filtered(":Update"), (Calls{"early:Update", "late:Update", "late2:Update"}));
}

// engineCalls() is a bit mask of the phases a component is called in. The test compares the mask
// for several kinds of class, then runs two frames to see that the calls really follow it.
TEST_F(FrameLoopTest, CallsABehaviourOnlyInThePhasesItsClassImplements) {
    engine.time().targetFrameRate = 50;  // one fixed step a frame
    GameObject& o = engine.CreateGameObject("o");
    EXPECT_EQ(o.AddComponent<Probe>()->engineCalls(), EngineCalls::fixedUpdate | EngineCalls::update);
    EXPECT_EQ(o.AddComponent<Spawner>()->engineCalls(), EngineCalls::update);
    EXPECT_EQ(o.AddComponent<Holder>()->engineCalls(), 0u);
    constexpr unsigned everyFrameCall = EngineCalls::fixedUpdate | EngineCalls::update | EngineCalls::lateUpdate;
    EXPECT_EQ(o.AddComponent<EarlyRecorder>()->engineCalls(), everyFrameCall);  // inherited from Recorder
    LateSpawner& late = *o.AddComponent<LateSpawner>();
    // With no macro of its own, the class cannot be told apart from Spawner, whose mask has update
    // alone. It therefore gets every call; under Spawner's mask its LateUpdate would never run.
    EXPECT_EQ(late.engineCalls(), EngineCalls::all);
    engine.frame();
    engine.frame();
    EXPECT_EQ(late.lateUpdates, 2);
    // The recorder on "o" gets Start once and then one round of the three phases per frame. The
    // objects made by the two spawners log as "spawned:", which the filter leaves out.
    EXPECT_EQ(filtered("o:"), (Calls{"o:Awake", "o:OnEnable", "o:Start", "o:FixedUpdate", "o:Update", "o:LateUpdate",
                                     "o:FixedUpdate", "o:Update", "o:LateUpdate"}));
}

TEST_F(FrameLoopTest, CountsFixedStepsPerFrameAtThirtyOneAndSixtyFps) {
    struct Case {
        int fps;
        std::vector<int> firstFrames;  // fixed steps in each of the first frames
        int stepsPerSecond;
    };
    // After n frames, floor(50n / fps) fixed steps are due. At 31 fps the totals are 1, 3, 4, 6,
    // 8, 9, 11, whose differences are the list given. At 60 fps frame 6 ends exactly on step 5
    // (0.1 s), so a rounding error there would push that step into frame 7.
    for (const Case& c : {Case{31, {1, 2, 1, 2, 2, 1, 2}, 50}, Case{60, {0, 1, 1, 1, 1, 1, 0}, 50}}) {
        // Each rate needs its own engine, because the pattern holds only for a clock that starts
        // at zero.
        Engine e(testConfig("fixed-steps"));
        e.time().targetFrameRate = c.fps;
        std::vector<int> steps;
        for (std::size_t i = 0; i < c.firstFrames.size(); ++i) {
            std::uint64_t before = e.time().fixedStepCount;
            e.frame();
            steps.push_back(static_cast<int>(e.time().fixedStepCount - before));
        }
        EXPECT_EQ(steps, c.firstFrames) << c.fps << " fps";
        // The frames already run are subtracted: at 31 fps, 310 - 7 = 303 more make exactly ten
        // seconds, in which 500 fixed steps are due.
        e.runFrames(c.fps * 10 - static_cast<int>(c.firstFrames.size()));
        EXPECT_EQ(e.time().fixedStepCount, static_cast<std::uint64_t>(c.stepsPerSecond * 10)) << c.fps << " fps";
        EXPECT_NEAR(e.time().time, 10.0, 1e-9);
    }
}

TEST_F(FrameLoopTest, DeltaTimeIsTheFixedStepInsideFixedUpdate) {
    // At this rate the first frame contains a fixed step, so fixedDelta is written, and the
    // frame's 1/31 s is clearly different from 0.02 s.
    engine.time().targetFrameRate = 31;
    auto* probe = engine.CreateGameObject("p").AddComponent<Probe>();
    engine.frame();
    EXPECT_FLOAT_EQ(probe->fixedDelta, 0.02f);
    EXPECT_FLOAT_EQ(probe->frameDelta, 1.0f / 31.0f);
}

TEST_F(FrameLoopTest, InactiveObjectsAwakeOnlyWhenActivatedAndDisabledBehavioursGetNoUpdates) {
    GameObject& parent = engine.CreateGameObject("parent");
    parent.SetActive(false);
    // The child's own active flag is untouched; it is inactive only through its parent, so adding
    // the Recorder below calls nothing.
    GameObject& child = engine.CreateGameObject("child", &parent.transform());
    child.AddComponent<Recorder>();
    engine.frame();
    EXPECT_TRUE(journal().empty());

    parent.SetActive(true);
    // Both calls come from within SetActive, before the next frame.
    EXPECT_EQ(journal(), (Calls{"child:Awake", "child:OnEnable"}));
    engine.frame();
    EXPECT_EQ(filtered("child:Start").size(), 1u);

    child.GetComponent<Recorder>()->setEnabled(false);
    EXPECT_EQ(journal().back(), "child:OnDisable");
    journal().clear();
    engine.frame();
    // Without a colon the filter matches FixedUpdate, Update and LateUpdate alike.
    EXPECT_TRUE(filtered("Update").empty());
    parent.SetActive(false);  // already disabled: no second OnDisable
    EXPECT_TRUE(journal().empty());
}

TEST_F(FrameLoopTest, ActiveInHierarchyFollowsEveryAncestorThroughSetActiveAndSetParent) {
    GameObject& top = engine.CreateGameObject("top");
    GameObject& middle = engine.CreateGameObject("middle", &top.transform());
    GameObject& leaf = engine.CreateGameObject("leaf", &middle.transform());
    GameObject& shelf = engine.CreateGameObject("shelf");
    shelf.SetActive(false);
    // Reads the three states afresh on each call, in the order top, middle, leaf.
    auto active = [&] {
        return std::vector<bool>{top.activeInHierarchy(), middle.activeInHierarchy(), leaf.activeInHierarchy()};
    };
    top.SetActive(false);
    EXPECT_EQ(active(), (std::vector<bool>{false, false, false}));
    leaf.SetActive(false);  // under an inactive top: nothing changes yet
    top.SetActive(true);
    // The leaf's own flag was cleared while its ancestor was off, and it still counts once the
    // ancestor is back on.
    EXPECT_EQ(active(), (std::vector<bool>{true, true, false}));
    leaf.SetActive(true);
    EXPECT_EQ(active(), (std::vector<bool>{true, true, true}));

    // Moving a branch re-evaluates everything in it: middle and leaf go inactive under the shelf,
    // while top, no longer their ancestor, stays active.
    middle.transform().SetParent(&shelf.transform());
    EXPECT_EQ(active(), (std::vector<bool>{true, false, false}));
    shelf.SetActive(true);
    EXPECT_TRUE(leaf.activeInHierarchy());
    shelf.SetActive(false);
    // The shelf is inactive again at this point, so becoming a root is what brings the branch
    // back.
    middle.transform().SetParent(nullptr);
    EXPECT_EQ(active(), (std::vector<bool>{true, true, true}));
}

TEST_F(FrameLoopTest, ObjectCreatedDuringUpdateStartsBeforeItsFirstUpdateNextPhase) {
    engine.CreateGameObject("s").AddComponent<Spawner>();
    engine.frame();
    // The object was made during Update and gets no LateUpdate in that same frame, nor Start.
    EXPECT_EQ(filtered("spawned:"), (Calls{"spawned:Awake", "spawned:OnEnable"}));  // joins at the next phase
    engine.frame();
    EXPECT_EQ(filtered("spawned:"), (Calls{"spawned:Awake", "spawned:OnEnable", "spawned:Start", "spawned:FixedUpdate",
                                           "spawned:Update", "spawned:LateUpdate"}));
}

TEST_F(FrameLoopTest, DestroyTakesEffectAtTheEndOfTheFrame) {
    GameObject& victim = engine.CreateGameObject("victim");
    engine.CreateGameObject("child", &victim.transform()).AddComponent<Recorder>();
    // The victim's Update runs before the destroyer's; it gets no LateUpdate once marked.
    auto* destroyer = engine.CreateGameObject("destroyer").AddComponent<Destroyer>();
    // A first frame gets Start out of the way, so the journal cleared below holds nothing but the
    // frame of the destruction.
    engine.frame();
    destroyer->victim = &victim;
    journal().clear();
    engine.frame();
    // The three are victim, child and destroyer, counted right after Destroy was called.
    EXPECT_EQ(destroyer->objectsLeft, 3u);  // still there within the frame
    // The victim carries no Recorder; the entries come from its child, which is marked and deleted
    // along with it.
    EXPECT_EQ(journal(), (Calls{"child:FixedUpdate", "child:Update", "child:OnDisable", "child:OnDestroy"}));
    EXPECT_EQ(engine.Find("victim"), nullptr);
    EXPECT_EQ(engine.objectCount(), 1u);
}

TEST_F(FrameLoopTest, AThrowingCallIsLoggedWithObjectComponentAndOperationAndTheFrameGoesOn) {
    GameObject& bad = engine.CreateGameObject("bad");
    bad.AddComponent<Recorder>()->throwInUpdate = true;
    engine.CreateGameObject("good").AddComponent<Recorder>();
    engine.frame();
    EXPECT_TRUE(Log::contains(LogLevel::Error, "bad (Recorder) Update: boom"));
    // LateUpdate is the last phase, so reaching it shows that the exception stopped neither the
    // other object nor the phases after Update.
    EXPECT_EQ(filtered("good:LateUpdate").size(), 1u);
}

TEST_F(FrameLoopTest, SendMessageCallsParameterlessOperationsOnly) {
    GameObject& o = engine.CreateGameObject("o");
    o.AddComponent<Recorder>();
    EXPECT_TRUE(o.SendMessage("Ping"));
    EXPECT_FALSE(o.SendMessage("SetLabel"));  // takes an argument
    EXPECT_FALSE(o.SendMessage("Nothing"));
    EXPECT_EQ(filtered("Ping"), (Calls{"o:Ping"}));
}

TEST_F(FrameLoopTest, FindsByTagTypeAndPathAmongActiveObjects) {
    GameObject& root = engine.CreateGameObject("Root");
    GameObject& child = engine.CreateGameObject("Child", &root.transform());
    child.setTag("Player");
    child.AddComponent<Recorder>();
    EXPECT_EQ(engine.Find("Root/Child"), &child);
    EXPECT_EQ(engine.FindWithTag("Player"), &child);
    EXPECT_NE(engine.FindObjectOfType<Recorder>(), nullptr);
    root.SetActive(false);
    // The child's own flag is still set; its inactive root is enough to hide it from the ordinary
    // searches. FindIncludingInactive is the one that still sees it.
    EXPECT_EQ(engine.Find("Root/Child"), nullptr);
    EXPECT_EQ(engine.FindIncludingInactive("Root/Child"), &child);
    EXPECT_EQ(engine.FindWithTag("Player"), nullptr);
    EXPECT_EQ(engine.FindObjectOfType<Recorder>(), nullptr);
}

TEST_F(FrameLoopTest, ChildTransformsFollowTheirParent) {
    GameObject& parent = engine.CreateGameObject("parent");
    GameObject& child = engine.CreateGameObject("child", &parent.transform());
    child.transform().localPosition = {0, 0, 2};
    parent.transform().localPosition = {1, 0, 0};
    parent.transform().localRotation = eulerDegrees({0, 90, 0});  // +z turns toward +x
    // The child's (0, 0, 2) is turned to (2, 0, 0) and then shifted by the parent's (1, 0, 0),
    // which gives (3, 0, 0).
    glm::vec3 p = child.transform().position();
    EXPECT_NEAR(p.x, 3.0f, 1e-5f);
    EXPECT_NEAR(p.z, 0.0f, 1e-5f);
    child.transform().SetParent(nullptr);  // keeps its world pose
    EXPECT_NEAR(child.transform().position().x, 3.0f, 1e-5f);
    // A child that kept only its position would face +z again, with forward().x at 0.
    EXPECT_NEAR(child.transform().forward().x, 1.0f, 1e-5f);
}

}  // namespace
}  // namespace dirtline::test

namespace dirtline::test {
namespace {

TEST_F(FrameLoopTest, ReferencesToDestroyedObjectsAndComponentsReadNull) {
    GameObject& target = engine.CreateGameObject("target");
    auto* recorder = engine.CreateGameObject("other").AddComponent<Recorder>();
    auto* holder = engine.CreateGameObject("holder").AddComponent<Holder>();
    holder->target = &target;
    // The second entry is the holder's own object, which survives, so the list mixes a reference
    // that dies with one that stays.
    holder->targets = {&target, &holder->gameObject()};
    holder->recorder = recorder;
    engine.Destroy(target);
    // Given a component instead of an object, Destroy removes just that component.
    engine.Destroy(*recorder);
    engine.frame();
    EXPECT_EQ(holder->target, nullptr);
    // A dead entry becomes null in its place. The list does not shrink, so the indices of the
    // others hold.
    EXPECT_EQ(holder->targets, (std::vector<GameObject*>{nullptr, &holder->gameObject()}));
    EXPECT_EQ(holder->recorder, nullptr);
    EXPECT_NE(engine.Find("other"), nullptr);  // only the component went
}

}  // namespace
}  // namespace dirtline::test
