// The device model and the named axes and buttons of the input settings, sampled by the frame
// loop, and the script commands that drive them.
#include <fstream>
#include <functional>

#include <gtest/gtest.h>

#include "support/TestSupport.h"
#include "platform/app/Engine.h"
#include "platform/app/ScriptRunner.h"
#include "platform/input/Input.h"

namespace dirtline::test {
namespace {

// Gives each test its own engine and a direct reference to its input system. Tests change the raw
// device state through the setters, run a frame so that it is sampled, and then read the named
// axes and buttons.
class InputDevices : public ::testing::Test {
protected:
    // The body runs after the members are built, so the log is emptied once the engine exists and
    // a test sees just the entries that follow.
    InputDevices() : input(*engine.system<Input>()) { Log::clear(); }

    // Settings from text, written to a scratch file; returns its path.
    std::filesystem::path settings(const std::string& text, const std::string& name = "desktop.json") {
        // The stream in the next statement is a temporary and closes at its end, so the text is
        // fully written before the path is returned.
        std::filesystem::path file = freshFolder("input-settings") / name;
        std::ofstream(file) << text;
        return file;
    }

    // Must be declared before `input`, which refers to a system inside it: members are built in
    // the order of their declaration.
    Engine engine;  // on the game's data: its own desktop settings
    Input& input;
};

using InputSettings = InputDevices;

TEST_F(InputSettings, TheGameBindsPlayerOneToKeysAndGamepad) {
    EXPECT_TRUE(Log::entries().empty());
    struct Case {
        const char* what;
        std::function<void(Input&)> act;
        const char* name;
        float expected;  // an axis value, or 1 for a held button
    };
    // A stick value past the dead zone is stretched over the remaining travel. For a linear
    // stretch, -0.6 becoming -0.5 means a dead zone of 0.2: (0.6 - 0.2) / (1 - 0.2) = 0.5. A held
    // key counts as a full 1, so it wins over that 0.5. Opposite keys add up to zero.
    const Case cases[] = {
        {"arrow left", [](Input& i) { i.setKey("left", true); }, "Player1Horizontal", -1.0f},
        {"D", [](Input& i) { i.setKey("d", true); }, "Player1Horizontal", 1.0f},
        {"both sides cancel", [](Input& i) { i.setKey("a", true), i.setKey("right", true); }, "Player1Horizontal", 0.0f},
        {"stick in its dead zone", [](Input& i) { i.setGamepadAxis("leftx", 0.15f); }, "Player1Horizontal", 0.0f},
        {"stick rescaled past the dead zone", [](Input& i) { i.setGamepadAxis("leftx", -0.6f); }, "Player1Horizontal", -0.5f},
        {"key beats a smaller stick", [](Input& i) { i.setKey("right", true), i.setGamepadAxis("leftx", -0.6f); },
         "Player1Horizontal", 1.0f},
        {"right trigger", [](Input& i) { i.setGamepadAxis("righttrigger", 1.0f); }, "Player1Vertical", 1.0f},
        {"left trigger brakes", [](Input& i) { i.setGamepadAxis("lefttrigger", 1.0f); }, "Player1Vertical", -1.0f},
        {"the throttle key is no axis", [](Input& i) { i.setKey("up", true); }, "Player1Vertical", 0.0f},
        {"W, any case", [](Input& i) { i.setKey("W", true); }, "Player1MainAction", 1.0f},
        {"gamepad A", [](Input& i) { i.setGamepadButton("a", true); }, "Player1MainAction", 1.0f},
        {"arrow down", [](Input& i) { i.setKey("down", true); }, "Player1AltAction", 1.0f},
        {"gamepad B", [](Input& i) { i.setGamepadButton("b", true); }, "Player1AltAction", 1.0f},
        {"R", [](Input& i) { i.setKey("r", true); }, "Player1RespawnAction", 1.0f},
        {"a mouse click drives nothing", [](Input& i) { i.setMouseButton(0, true); }, "Player1MainAction", 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new engine for each case, since a key held by one case would otherwise still be down
        // in the next.
        Engine fresh;
        Input& in = *fresh.system<Input>();
        c.act(in);
        fresh.frame();
        // The name decides how the case is checked: an axis is compared by value, anything else as
        // a button that is held exactly when `expected` is 1.
        if (in.hasAxis(c.name))
            EXPECT_NEAR(in.GetAxis(c.name), c.expected, 1e-5f);
        else
            EXPECT_EQ(in.GetButton(c.name), c.expected == 1.0f);
    }
}

TEST_F(InputDevices, ButtonEdgesLastOneFrameAndBelongToTheNamedButton) {
    // Packs the held, down and up flags into one string, so that each comparison also proves the
    // absence of the flags it doesn't list.
    auto state = [&] {
        const char* b = "Player1MainAction";
        return std::string(input.GetButton(b) ? "held" : "-") + (input.GetButtonDown(b) ? " down" : "") +
               (input.GetButtonUp(b) ? " up" : "");
    };
    input.setKey("up", true);
    EXPECT_EQ(state(), "-") << "read at the next frame";
    engine.frame();
    EXPECT_EQ(state(), "held down");
    engine.frame();
    EXPECT_EQ(state(), "held");
    input.setKey("w", true);  // a second key of the held button is no new press
    engine.frame();
    EXPECT_EQ(state(), "held");
    // The button is bound to both keys and stays held while either is down. Letting go of "up"
    // therefore raises no edge, and the up edge comes with the release of "w".
    input.setKey("up", false);
    engine.frame();
    EXPECT_EQ(state(), "held");
    input.setKey("w", false);
    engine.frame();
    EXPECT_EQ(state(), "- up");
    engine.frame();
    EXPECT_EQ(state(), "-");

    // Down and up between two frames: both edges in the next frame, never held.
    input.setKey("up", true);
    input.setKey("up", false);
    engine.frame();
    EXPECT_EQ(state(), "- down up");
    engine.frame();
    EXPECT_EQ(state(), "-");
}

TEST_F(InputDevices, MouseButtonsAndPositionCanBeBound) {
    ASSERT_TRUE(input.loadSettings(settings(R"({ "buttons": { "Fire": { "mouseButtons": [1] } } })")));
    input.setMouseButton(1, true);
    input.setMousePosition({12.0f, 34.0f});
    engine.frame();
    EXPECT_TRUE(input.GetButtonDown("Fire"));
    // The raw mouse button can be read as well, next to the name bound to it.
    EXPECT_TRUE(input.GetMouseButton(1));
    EXPECT_FALSE(input.GetMouseButton(0));
    EXPECT_EQ(input.mousePosition(), glm::vec2(12.0f, 34.0f));
    EXPECT_FALSE(input.hasAxis("Player1Horizontal")) << "loading replaces the earlier settings";
}

TEST_F(InputDevices, AnUndefinedNameThrowsNamingIt) {
    // Asking whether a name exists answers false and does not throw, which makes it the way to
    // probe for a name before reading it.
    EXPECT_FALSE(input.hasAxis("Player2Horizontal"));
    EXPECT_FALSE(input.hasButton("Player1Horizontal")) << "an axis is no button";
    // Caught by hand because the message matters too: it must contain the missing name in quotes.
    try {
        input.GetAxis("Player2Horizontal");
        ADD_FAILURE() << "no throw";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find("\"Player2Horizontal\""), std::string::npos) << e.what();
    }
    EXPECT_THROW(input.GetButtonDown("Player2MainAction"), std::runtime_error);
    // Axes and buttons are separate sets of names, so reading a defined axis as a button throws
    // like an unknown name.
    EXPECT_THROW(input.GetButtonUp("Player1Horizontal"), std::runtime_error);
}

TEST_F(InputSettings, AFaultyFileIsOneErrorNamingTheFileAndThePlace) {
    struct Case {
        const char* text;
        const char* place;
    };
    // A syntax error is located by its line, other faults by the path of the member, with list
    // positions counted from zero: "banana" is the second key and so positiveKeys[1]. The misspelt
    // "postiveKeys" is deliberate, as it stands for an unknown member.
    const Case cases[] = {
        {R"({ "axes": { "H": { "positiveKeys": ["right",] } } })", "line 1"},  // a syntax error
        {R"({ "axes": { "H": { "positiveKeys": "right" } } })", "axes.H.positiveKeys: expected a list"},
        {R"({ "axes": { "H": { "postiveKeys": ["right"] } } })", "axes.H.postiveKeys: unknown member"},
        {R"({ "axes": { "H": { "positiveKeys": ["right", "banana"] } } })", "axes.H.positiveKeys[1]: unknown key 'banana'"},
        {R"({ "axes": { "H": { "gamepadAxes": [{ "axis": "leftx", "deadZone": 1 }] } } })",
         "axes.H.gamepadAxes[0].deadZone"},
        {R"({ "buttons": { "B": { "keys": ["space"], "mouseButtons": [0, "left"] } } })", "buttons.B.mouseButtons[1]"},
        {R"([1, 2])", "the top level: expected an object"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Cleared for each case, so that the count of one entry below belongs to this file alone.
        Log::clear();
        std::filesystem::path file = settings(c.text, "broken.json");
        EXPECT_FALSE(input.loadSettings(file));
        ASSERT_EQ(Log::entries().size(), 1u);
        const LogEntry& e = Log::entries().front();
        EXPECT_EQ(e.level, LogLevel::Error);
        EXPECT_NE(e.text.find(file.string()), std::string::npos) << e.text;
        EXPECT_NE(e.text.find(c.place), std::string::npos) << e.text;
        EXPECT_FALSE(input.hasAxis("H")) << "nothing of a faulty file is kept";
        EXPECT_FALSE(input.hasButton("B"));
    }
    // The game goes on without bindings.
    engine.frame();

    // No file at all is no fault of the file: nothing is defined, and each read names the name.
    Log::clear();
    // The folder is fresh and nothing is written to it, so the file is absent. Loading still
    // returns false, but logs nothing.
    EXPECT_FALSE(input.loadSettings(freshFolder("input-none") / "desktop.json"));
    EXPECT_TRUE(Log::entries().empty());
    EXPECT_THROW(input.GetAxis("Player1Horizontal"), std::runtime_error);
}

TEST_F(InputDevices, ScriptCommandsHoldAndReleaseKeysAndMoveGamepadAxes) {
    // The helper writes any text, so it serves for scripts as well as for settings.
    std::filesystem::path script = settings(
        "hold left\n"
        "frames 1\n"
        "axis leftx 0.6\n"
        "release left\n", "drive.txt");
    // Keeps what the runner prints out of the test's own output.
    testing::internal::CaptureStdout();
    EXPECT_EQ(ScriptRunner(engine).run(script), 0);
    testing::internal::GetCapturedStdout();
    // The left key has been released while the axis command stays in force, so the stick alone
    // counts: 0.6 past the dead zone gives 0.5.
    EXPECT_NEAR(input.GetAxis("Player1Horizontal"), 0.5f, 1e-5f);
    // The script's four commands take four frames in all.
    EXPECT_EQ(engine.time().frameCount, 4u);

    testing::internal::CaptureStderr();
    // The axis command lacks its value. The runner answers with 2 and names the script and its
    // line on the error stream.
    EXPECT_EQ(ScriptRunner(engine).run(settings("axis leftx\n", "bad.txt")), 2);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("bad.txt:1"), std::string::npos);
}

}  // namespace
}  // namespace dirtline::test
