#pragma once
// The engine's input devices and the named axes and buttons of the input settings.
//
// Backends (a window, a test, the script runner) set the raw state of keys, gamepad axes and
// buttons and the mouse whenever they learn of it. At the start of each frame (the input phase,
// before the UI system hands out pointer events) the state is sampled once, so every reader in
// the frame sees the same values and the edges "went down" and "went up" last exactly one frame.
// A press and release that both arrive between two frames still count as a down and an up in
// the next frame, with the control not held.
//
// The settings file (dataDir/input/desktop.json, comments allowed) defines the named axes and
// buttons:
//   { "axes":    { "Name": { "negativeKeys": [..], "positiveKeys": [..],
//                            "gamepadAxes": [ { "axis": "leftx", "deadZone": 0.2, "invert": false } ] } },
//     "buttons": { "Name": { "keys": [..], "gamepadButtons": [..], "mouseButtons": [0] } } }
// Every member is optional. Keys give -1, 0 or +1 at once (both sides held cancel out); a gamepad
// axis reads 0 inside its dead zone and is rescaled to reach 1 at full travel; of the keys and
// the gamepad axes the value of larger magnitude wins. A named button is held while any of its
// controls is held. Key and gamepad names are compared without regard to case.
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/app/Engine.h"

namespace dirtline {

class Input : public EngineSystem {
public:
    // Loads the settings file of the engine's data folder.
    explicit Input(Engine& engine);

    // Replaces the axes and buttons with those of `file`. A missing file is an info line, a
    // faulty one an error naming the file and the place; either way no axis or button is left
    // defined.
    bool loadSettings(const std::filesystem::path& file);
    static std::filesystem::path settingsFile(const EngineConfig& config);

    // Raw device state; read at the next input phase.
    void setKey(std::string_view keyName, bool down);
    void setGamepadAxis(std::string_view axis, float value);  // clamped to [-1, 1]
    void setGamepadButton(std::string_view button, bool down);
    void setMouseButton(int button, bool down);
    void setMousePosition(glm::vec2 screenPosition);

    void onInput() override;

    // Named axes and buttons; a name the settings do not define throws std::runtime_error.
    float GetAxis(std::string_view name) const;
    bool GetButton(std::string_view name) const;      // held
    bool GetButtonDown(std::string_view name) const;  // went down this frame
    bool GetButtonUp(std::string_view name) const;    // went up this frame
    bool hasAxis(std::string_view name) const;
    bool hasButton(std::string_view name) const;

    bool GetMouseButton(int button) const;
    // Every key, gamepad button and mouse button that went down, and every gamepad axis pushed
    // past half way, since the engine started: a reader compares two counts to learn whether the
    // player pressed anything in between.
    std::uint64_t presses() const { return _presses; }
    glm::vec2 mousePosition() const { return _mousePosition; }

private:
    struct Control {
        bool device = false;       // as last reported
        bool pressedSince = false; // went down since the last sample
        bool held = false;         // sampled this frame
        bool wentDown = false;     // sampled this frame
    };
    struct GamepadAxis {
        std::string axis;
        float deadZone = 0.0f;
        bool invert = false;
    };
    struct AxisBinding {
        std::vector<std::string> negativeKeys, positiveKeys;
        std::vector<GamepadAxis> gamepadAxes;
        float value = 0.0f;
    };
    struct ButtonBinding {
        std::vector<std::string> keys, gamepadButtons;
        std::vector<int> mouseButtons;
        bool held = false, down = false, up = false;
    };
    using Controls = std::map<std::string, Control, std::less<>>;

    void set(Control& control, bool down);
    // Takes the control's state for this frame; whether it is held or went down.
    static bool sample(Control& control);
    static bool held(const Controls& controls, const std::vector<std::string>& names);
    static bool wentDown(const Controls& controls, const std::vector<std::string>& names);
    float gamepadValue(const GamepadAxis& binding) const;
    const AxisBinding& axis(std::string_view name) const;
    const ButtonBinding& button(std::string_view name) const;
    void parseSettings(std::istream& in);

    Controls _keys;
    Controls _gamepadButtons;
    std::map<int, Control> _mouseButtons;
    std::map<std::string, float, std::less<>> _gamepadAxes;
    glm::vec2 _mousePosition{0.0f};
    std::map<std::string, AxisBinding, std::less<>> _axes;
    std::map<std::string, ButtonBinding, std::less<>> _buttons;
    std::uint64_t _presses = 0;
    bool _settled = false;  // the last frame touched nothing and left no button edge behind
};

}  // namespace dirtline
