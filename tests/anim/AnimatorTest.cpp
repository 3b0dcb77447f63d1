// Animator state machines stepped by the frame loop: conditions of each kind, trigger use, the
// order transitions are tried in, Play, and warnings for names it does not have.
#include <string>

#include <gtest/gtest.h>

#include "platform/anim/Animator.h"
#include "platform/app/Engine.h"

namespace dirtline::test {
namespace {

using Parameter = Animator::Parameter;
using Transition = Animator::Transition;

class AnimatorTest : public ::testing::Test {
protected:
    // Binding anim to the new component works because engine is declared before it: members are
    // initialised in declaration order, whatever the initialiser list says.
    AnimatorTest() : anim(*engine.CreateGameObject("Marshal").AddComponent<Animator>()) {
        // After name and type come the bool, int and float defaults, so "speed" fills the first
        // two just to reach its 0.5.
        anim.parameters = {{"open", "bool"}, {"act", "int", false, 0}, {"EndRace", "trigger"},
                           {"speed", "float", false, 0, 0.5f}, {"lucky", "bool", true}};
        anim.states = {"Idle", "Open", "Wave", "Flag"};
        anim.defaultState = "Idle";
        // Conditions read parameter, mode, threshold. With act at its default 0, Idle -> Wave is
        // closed but Wave -> Idle is open, which matters to tests that enter Wave by Play.
        anim.transitions = {
            {"Idle", "Open", {{"open", "If"}}},
            {"Open", "Idle", {{"open", "IfNot"}}},
            {"Any", "Flag", {{"EndRace", "If"}}},
            {"Idle", "Wave", {{"act", "Equals", 2}}},
            {"Wave", "Idle", {{"act", "NotEqual", 2}}},
        };
        // Drops whatever set-up logged, so log checks see just what the test itself causes.
        Log::clear();
    }
    Engine engine;
    Animator& anim;
};

TEST_F(AnimatorTest, FollowsABoolBackAndForth) {
    EXPECT_EQ(anim.currentState(), "Idle");
    EXPECT_TRUE(anim.GetBool("lucky"));  // defaults hold until set
    EXPECT_FLOAT_EQ(anim.GetFloat("speed"), 0.5f);
    // Three frames at 60 a second make the 0.05 seconds checked below.
    engine.runFrames(3);
    EXPECT_EQ(anim.currentState(), "Idle");
    EXPECT_NEAR(anim.timeInState(), 3.0f / 60.0f, 1e-5f);

    anim.SetBool("open", true);
    engine.frame();
    EXPECT_EQ(anim.currentState(), "Open");
    // The frame that takes the transition adds none of its own time to the new state.
    EXPECT_FLOAT_EQ(anim.timeInState(), 0.0f);
    // Open -> Idle wants the bool false, so while it stays true the machine must hold rather than
    // flip back.
    engine.runFrames(5);
    EXPECT_EQ(anim.currentState(), "Open");
    anim.SetBool("open", false);
    engine.frame();
    EXPECT_EQ(anim.currentState(), "Idle");
}

TEST_F(AnimatorTest, ComparesNumbersWithTheirThreshold) {
    struct Case {
        const char* type;
        const char* mode;
        float threshold;
        float value;
        bool taken;
    };
    // Equal values pin Greater and Less as strict: 3 against 3 and 0.5 against 0.5 are both
    // refused. The last row shows that "If" does not accept an int, even one that is 1.
    const Case cases[] = {
        {"int", "Equals", 3, 3, true},     {"int", "Equals", 3, 4, false},    {"int", "NotEqual", 3, 4, true},
        {"int", "NotEqual", 3, 3, false},  {"int", "Greater", 3, 4, true},    {"int", "Greater", 3, 3, false},
        {"int", "Less", 3, 2, true},       {"int", "Less", 3, 3, false},      {"float", "Greater", 0.5f, 0.6f, true},
        {"float", "Less", 0.5f, 0.5f, false}, {"float", "Less", 0.5f, -1, true}, {"int", "If", 0, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.type << " " << c.value << " " << c.mode << " " << c.threshold);
        anim.parameters = {{"x", c.type}};
        anim.transitions = {{"Idle", "Open", {{"x", c.mode, c.threshold}}}};
        // A row that was taken leaves the machine in Open, where the single transition from Idle
        // could not fire, so each row starts again from Idle.
        anim.Play("Idle");
        // The setter has to match the parameter's type, because a mismatched one can warn and
        // leave the value alone.
        if (std::string(c.type) == "int")
            anim.SetInteger("x", static_cast<int>(c.value));
        else
            anim.SetFloat("x", c.value);
        engine.frame();
        EXPECT_EQ(anim.currentState(), c.taken ? "Open" : "Idle");
    }
}

TEST_F(AnimatorTest, TakesTriggersWhenUsedAndKeepsThemOtherwise) {
    // The first transition needs both conditions, and act starts at 0, so "Greater 0" fails until
    // the test raises it. The second needs the trigger alone, so it shows whether a used trigger
    // is really gone.
    anim.transitions = {{"Idle", "Wave", {{"EndRace", "If"}, {"act", "Greater", 0}}},
                        {"Wave", "Flag", {{"EndRace", "If"}}}};
    anim.SetTrigger("EndRace");
    engine.runFrames(2);  // the act condition fails: the trigger waits
    EXPECT_EQ(anim.currentState(), "Idle");
    // GetBool also reads a trigger, here as still pending.
    EXPECT_TRUE(anim.GetBool("EndRace"));

    // Now 1 > 0 holds along with the waiting trigger, so the transition is taken and the trigger
    // is spent.
    anim.SetInteger("act", 1);
    engine.frame();
    EXPECT_EQ(anim.currentState(), "Wave");
    EXPECT_FALSE(anim.GetBool("EndRace"));  // used up: Wave -> Flag waits for a new one
    engine.frame();
    EXPECT_EQ(anim.currentState(), "Wave");

    anim.SetTrigger("EndRace");
    // Withdrawn before a frame could use it; otherwise Wave -> Flag would fire in the next one.
    anim.ResetTrigger("EndRace");
    engine.frame();
    EXPECT_EQ(anim.currentState(), "Wave");
}

TEST_F(AnimatorTest, TriesAnyFirstAndTakesOneTransitionPerFrame) {
    // Both transitions are ready in the same frame. The "Any" one stands later in the list than
    // Idle -> Open, so list order alone would lead to Open.
    anim.SetBool("open", true);
    anim.SetTrigger("EndRace");
    engine.frame();
    EXPECT_EQ(anim.currentState(), "Flag");  // "Any" is tried before Idle -> Open

    // An empty condition list is met at once. Both steps are therefore ready from the start, and a
    // machine that chained them would already be in Wave at the first check.
    anim.transitions = {{"Idle", "Open", {}}, {"Open", "Wave", {}}};
    // Needed because the machine stands in Flag, which neither new transition leaves.
    anim.Play("Idle");
    engine.frame();
    EXPECT_EQ(anim.currentState(), "Open");
    engine.frame();
    EXPECT_EQ(anim.currentState(), "Wave");
}

TEST_F(AnimatorTest, PlaysByNameAndStandsStillWhenOff) {
    anim.Play("Wave");
    EXPECT_EQ(anim.currentState(), "Wave");
    EXPECT_FLOAT_EQ(anim.timeInState(), 0.0f);
    // Set while the animator is still on, so it stays pending through both switched-off stretches
    // below. Wave -> Idle is ready too, since act is 0 and not 2, so staying in Wave shows that no
    // transition is tried.
    anim.SetTrigger("EndRace");
    anim.setEnabled(false);
    engine.runFrames(2);
    EXPECT_EQ(anim.currentState(), "Wave");
    EXPECT_FLOAT_EQ(anim.timeInState(), 0.0f);
    anim.setEnabled(true);
    // No frame runs between enabling the component and switching off its object, so this checks
    // the object's switch on its own.
    anim.gameObject().SetActive(false);
    engine.frame();
    EXPECT_EQ(anim.currentState(), "Wave");
    anim.gameObject().SetActive(true);  // parameters survive deactivation
    // The waiting trigger and Wave -> Idle are both ready now; "Any" goes first, so the result is
    // Flag and not Idle.
    engine.frame();
    EXPECT_EQ(anim.currentState(), "Flag");
}

TEST_F(AnimatorTest, WarnsAboutNamesItDoesNotHaveAndChangesNothing) {
    struct Case {
        const char* what;
        // A plain function pointer suffices because the lambdas capture nothing; each gets the
        // animator as its argument.
        void (*call)(Animator&);
        const char* warning;
    };
    const Case cases[] = {
        {"unknown bool", [](Animator& a) { a.SetBool("opne", true); }, "no parameter named 'opne'"},
        {"unknown trigger", [](Animator& a) { a.SetTrigger("End"); }, "no parameter named 'End'"},
        {"unknown read", [](Animator& a) { EXPECT_EQ(a.GetInteger("acts"), 0); }, "no parameter named 'acts'"},
        {"wrong type", [](Animator& a) { a.SetInteger("open", 1); }, "parameter 'open' is a bool parameter"},
        {"trigger set as bool", [](Animator& a) { a.SetBool("EndRace", true); }, "'EndRace' is a trigger"},
        {"unknown state", [](Animator& a) { a.Play("Dance"); }, "no state named 'Dance'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Cleared for each row, so a warning left by an earlier row cannot satisfy this one.
        Log::clear();
        c.call(anim);
        EXPECT_TRUE(Log::contains(LogLevel::Warning, "'Marshal'")) << "names the object";
        EXPECT_TRUE(Log::contains(LogLevel::Warning, c.warning));
        // Gives a wrongly stored value the chance to act: had the "EndRace" row set the trigger,
        // this frame would move the machine to Flag.
        engine.frame();
        EXPECT_EQ(anim.currentState(), "Idle");
        EXPECT_FALSE(anim.GetBool("open"));
        EXPECT_FALSE(anim.GetBool("EndRace"));
    }
}

TEST_F(AnimatorTest, ReportsBrokenSetUpWhenItAwakes) {
    engine.CreateGameObject("Empty").AddComponent<Animator>();
    EXPECT_TRUE(Log::entries().empty());  // an empty machine is no error
    GameObject& o = engine.CreateGameObject("Crowd");
    // Keeps the animator from waking until its broken fields are filled in; SetActive(true) below
    // then starts the check.
    o.SetActive(false);
    Animator& a = *o.AddComponent<Animator>();
    a.parameters = {{"act", "integer"}};
    a.states = {"Idle"};
    a.defaultState = "Cheer";
    // The first transition has a missing target state, the second valid states but a missing
    // parameter, so each fault has its own warning.
    a.transitions = {{"Idle", "Jump", {{"act", "If"}}}, {"Idle", "Idle", {{"mood", "If"}}}};
    o.SetActive(true);
    // All four are expected from one awakening, so the check must not stop at the first fault.
    for (const char* warning : {"parameter 'act' has unknown type 'integer'", "no state named 'Cheer'",
                                "no state named 'Jump'", "no parameter named 'mood'"})
        EXPECT_TRUE(Log::contains(LogLevel::Warning, warning)) << warning;
    EXPECT_EQ(a.currentState(), "Idle");  // a default that is no state falls back to the first
}

}  // namespace
}  // namespace dirtline::test
