/*
 * Lets a test drive pointer events through the UI and compare the resulting car input as a list of
 * strings. The scene's pointer helpers queue one event and run one frame, so its effects have
 * happened when the helper returns. The fake car appends each call in order of arrival, and a test
 * empties that list between steps to see what a single step caused. The fixture creates the
 * mapping and the car separately and does not connect them itself.
 */
#pragma once
// A UI test scene with the input components registered (so their execution orders apply), an
// input mapping and a fake car that logs every input call it receives.
#include <sstream>
#include <string>
#include <vector>

#include "frontend/GameComponents.h"
#include "input/InputManager.h"
#include "platform/input/Input.h"
#include "platform/ui/UiEvent.h"
#include "support/UiTestScene.h"

namespace dirtline::test {

// Records calls as text, so order, repeats and arguments can all be checked by comparing vectors.
// Pressed, Down and Released are kept as distinct entries, and a call repeated on several frames
// appears several times.
class FakeCar : public IActorInput {
public:
    std::vector<std::string> calls;

    // The calls since the last take, and forgets them.
    std::vector<std::string> take() { return std::exchange(calls, {}); }
    // The same without the axis values the mapping passes on every frame.
    std::vector<std::string> takeActions() {
        std::vector<std::string> out;
        // `rfind` with position 0 tests for a prefix, so an entry such as
        // "HorizontalPosition(0.5)" is dropped whatever its value. "MobileJoystickPosition(...)"
        // does not start with either name and stays. Since `take` empties the log, the dropped
        // axis values cannot be fetched afterwards.
        for (std::string& c : take())
            if (c.rfind("HorizontalPosition", 0) != 0 && c.rfind("VerticalPosition", 0) != 0) out.push_back(c);
        return out;
    }

    void MainActionPressed() override { calls.push_back("MainActionPressed"); }
    void MainActionDown() override { calls.push_back("MainActionDown"); }
    void MainActionReleased() override { calls.push_back("MainActionReleased"); }
    void AltActionPressed() override { calls.push_back("AltActionPressed"); }
    void AltActionDown() override { calls.push_back("AltActionDown"); }
    void AltActionReleased() override { calls.push_back("AltActionReleased"); }
    void RespawnActionPressed() override { calls.push_back("RespawnActionPressed"); }
    void RespawnActionDown() override { calls.push_back("RespawnActionDown"); }
    void RespawnActionReleased() override { calls.push_back("RespawnActionReleased"); }
    void LeftPressed() override { calls.push_back("LeftPressed"); }
    void LeftReleased() override { calls.push_back("LeftReleased"); }
    void RightPressed() override { calls.push_back("RightPressed"); }
    void RightReleased() override { calls.push_back("RightReleased"); }
    void UpPressed() override { calls.push_back("UpPressed"); }
    void DownPressed() override { calls.push_back("DownPressed"); }
    void MobileJoystickPosition(const glm::vec2& v) override {
        calls.push_back("MobileJoystickPosition(" + number(v.x) + "," + number(v.y) + ")");
    }
    void HorizontalPosition(float v) override { calls.push_back("HorizontalPosition(" + number(v) + ")"); }
    void VerticalPosition(float v) override { calls.push_back("VerticalPosition(" + number(v) + ")"); }

    static std::string number(float v) {
        // Stream formatting drops trailing zeros, so 1.0f gives "1" and 0.5f gives "0.5"; expected
        // strings must be written that way.
        std::ostringstream s;
        s << v;
        return s.str();
    }
};

class InputTestScene : public UiTestScene {
protected:
    InputTestScene() : input(*engine.system<Input>()) {
        // Comes before the mapping is added, so the component is created with its type already
        // registered.
        registerGameTypes(engine.registry());
        mappingObject = &engine.CreateGameObject("InputManager");
        mapping = mappingObject->AddComponent<InputManager>();
    }

    // A persistent call to a parameterless or float operation of the mapping.
    PersistentCall toMapping(const std::string& operation) const {
        PersistentCall call;
        // The call names its operation as text, so a misspelt name still compiles.
        call.target = mappingObject;
        call.operation = operation;
        return call;
    }
    // Press, move and lift each take a frame of their own, so a press followed by a lift spans two
    // frames. Distinct pointer ids let a test hold one finger down while another acts.
    void press(glm::vec2 at, int pointerId = 0) {
        ui.queuePointerDown(pointerId, at);
        engine.frame();
    }
    void move(glm::vec2 to, int pointerId = 0) {
        ui.queuePointerMove(pointerId, to);
        engine.frame();
    }
    void lift(glm::vec2 at, int pointerId = 0) {
        ui.queuePointerUp(pointerId, at);
        engine.frame();
    }

    Input& input;
    GameObject* mappingObject = nullptr;
    InputManager* mapping = nullptr;
    FakeCar car;
};

}  // namespace dirtline::test
