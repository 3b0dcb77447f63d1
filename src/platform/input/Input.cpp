/*
 * Turns raw device reports into named axes and buttons that hold still between frames.
 * loadSettings fills the binding tables from a JSON file; setKey and its kin record what the
 * devices report; onInput samples those records and works out the value and edges of each binding;
 * GetAxis, GetButton and the rest only read the outcome. A key press therefore reaches the getters
 * at the next onInput, not at once. Key and gamepad names are lowercased both in the settings and
 * in the reports, so that the two meet in one map entry.
 */
#include "platform/input/Input.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <fstream>
#include <stdexcept>

#include <SDL.h>
#include <nlohmann/json.hpp>

namespace dirtline {
namespace {

using json = nlohmann::json;

// A fault in the settings, with the place it was found ("axes.Player1Horizontal.positiveKeys[1]").
struct SettingsError {
    std::string place;
    std::string what;
};

// The lambda takes unsigned char because tolower is undefined for negative values, which bytes
// above 127 become where char is signed.
std::string lowered(std::string_view name) {
    std::string out(name);
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::tolower(c); });
    return out;
}

// Hands its argument back so that the check can sit inside an expression, as in the loops over
// items() in parseSettings.
const json& objectAt(const json& j, const std::string& place) {
    if (!j.is_object()) throw SettingsError{place, "expected an object"};
    return j;
}

// Rejects members the format does not know: a misspelt one would otherwise leave a binding out
// without a word.
void onlyMembers(const json& j, const std::string& place, std::initializer_list<std::string_view> known) {
    for (auto it = j.begin(); it != j.end(); ++it)
        if (std::find(known.begin(), known.end(), it.key()) == known.end())
            throw SettingsError{place + "." + it.key(), "unknown member"};
}

// A key name the keyboard can never send would leave its action silently unbound.
bool isKeyName(const std::string& name) { return SDL_GetKeyFromName(name.c_str()) != SDLK_UNKNOWN; }

// A missing member gives an empty list, so a binding may leave out a kind of control. A member
// that is present must be an array of non-empty strings, and the first bad entry throws with its
// index.
std::vector<std::string> names(const json& j, const std::string& member, const std::string& place) {
    std::vector<std::string> out;
    if (!j.contains(member)) return out;
    const json& list = j.at(member);
    std::string at = place + "." + member;
    if (!list.is_array()) throw SettingsError{at, "expected a list of names"};
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (!list[i].is_string() || list[i].get<std::string>().empty())
            throw SettingsError{at + "[" + std::to_string(i) + "]", "expected a name"};
        const std::string name = list[i].get<std::string>();
        // The ending "eys" fits "keys" as well as "positiveKeys", whose k differs in case, and
        // leaves out "gamepadButtons", whose names are not keyboard keys.
        if (member.ends_with("eys") && !isKeyName(name))
            throw SettingsError{at + "[" + std::to_string(i) + "]", "unknown key '" + name + "'"};
        out.push_back(lowered(name));
    }
    return out;
}

float number(const json& j, const std::string& member, const std::string& place, float fallback) {
    if (!j.contains(member)) return fallback;
    if (!j.at(member).is_number()) throw SettingsError{place + "." + member, "expected a number"};
    return j.at(member).get<float>();
}

}  // namespace

// The result is dropped on purpose of the fallback: a failed load still gives a working Input,
// only one with no names defined.
Input::Input(Engine& engine) { loadSettings(settingsFile(engine.config())); }

std::filesystem::path Input::settingsFile(const EngineConfig& config) { return config.dataDir / "input" / "desktop.json"; }

// Loading is all or nothing. The old bindings go first, so a failed reload does not leave them in
// force; the recorded state of keys, pads and mouse is kept.
bool Input::loadSettings(const std::filesystem::path& file) {
    _axes.clear();
    _buttons.clear();
    // Makes the next onInput run in full: the new bindings have not been worked out yet, even if
    // no control is touched.
    _settled = false;
    std::ifstream in(file);
    if (!in) {
        // Not an error: engines on tool or test data have no settings, and a game that needs a
        // name still hears of it, because reading an undefined name throws.
        Log::info("Input settings " + file.string() + ": cannot be opened; no input axes or buttons are defined");
        return false;
    }
    try {
        parseSettings(in);
        return true;
    } catch (const SettingsError& e) {
        // SettingsError does not derive from std::exception, so it needs a handler of its own; the
        // one below takes the JSON parser's errors.
        Log::error("Input settings " + file.string() + ": " + e.place + ": " + e.what +
                   "; no input axes or buttons are defined");
    } catch (const std::exception& e) {
        Log::error("Input settings " + file.string() + ": " + e.what() + "; no input axes or buttons are defined");
    }
    // A fault under "buttons" is found after the axes were stored, so both tables are emptied
    // again to match the logged message.
    _axes.clear();
    _buttons.clear();
    return false;
}

void Input::parseSettings(std::istream& in) {
    // The last two arguments let the parser throw on malformed text and skip comments in the file.
    json root = json::parse(in, nullptr, true, true);
    objectAt(root, "the top level");
    onlyMembers(root, "the top level", {"axes", "buttons"});
    if (root.contains("axes")) {
        for (auto& [name, j] : objectAt(root["axes"], "axes").items()) {
            std::string place = "axes." + name;
            objectAt(j, place);
            onlyMembers(j, place, {"negativeKeys", "positiveKeys", "gamepadAxes"});
            AxisBinding binding;
            binding.negativeKeys = names(j, "negativeKeys", place);
            binding.positiveKeys = names(j, "positiveKeys", place);
            if (j.contains("gamepadAxes")) {
                const json& list = j["gamepadAxes"];
                if (!list.is_array()) throw SettingsError{place + ".gamepadAxes", "expected a list"};
                for (std::size_t i = 0; i < list.size(); ++i) {
                    std::string at = place + ".gamepadAxes[" + std::to_string(i) + "]";
                    const json& pad = objectAt(list[i], at);
                    onlyMembers(pad, at, {"axis", "deadZone", "invert"});
                    if (!pad.contains("axis") || !pad["axis"].is_string())
                        throw SettingsError{at + ".axis", "expected the name of a gamepad axis"};
                    GamepadAxis axis{lowered(pad["axis"].get<std::string>()), number(pad, "deadZone", at, 0.0f), false};
                    // 1 is shut out because gamepadValue divides by 1 - deadZone.
                    if (axis.deadZone < 0.0f || axis.deadZone >= 1.0f)
                        throw SettingsError{at + ".deadZone", "must be at least 0 and below 1"};
                    if (pad.contains("invert")) {
                        if (!pad["invert"].is_boolean()) throw SettingsError{at + ".invert", "expected true or false"};
                        axis.invert = pad["invert"].get<bool>();
                    }
                    binding.gamepadAxes.push_back(std::move(axis));
                }
            }
            _axes[name] = std::move(binding);
        }
    }
    if (root.contains("buttons")) {
        for (auto& [name, j] : objectAt(root["buttons"], "buttons").items()) {
            std::string place = "buttons." + name;
            objectAt(j, place);
            onlyMembers(j, place, {"keys", "gamepadButtons", "mouseButtons"});
            ButtonBinding binding;
            binding.keys = names(j, "keys", place);
            binding.gamepadButtons = names(j, "gamepadButtons", place);
            if (j.contains("mouseButtons")) {
                const json& list = j["mouseButtons"];
                if (!list.is_array()) throw SettingsError{place + ".mouseButtons", "expected a list of button numbers"};
                for (std::size_t i = 0; i < list.size(); ++i) {
                    if (!list[i].is_number_integer() || list[i].get<int>() < 0)
                        throw SettingsError{place + ".mouseButtons[" + std::to_string(i) + "]",
                                            "expected a button number (0 left, 1 right, 2 middle)"};
                    binding.mouseButtons.push_back(list[i].get<int>());
                }
            }
            _buttons[name] = std::move(binding);
        }
    }
}

// Only a change from up to down counts as a press, so a key that repeats its down report while
// held adds nothing. pressedSince outlives a release, which lets sample see a tap that began and
// ended between two frames.
void Input::set(Control& control, bool down) {
    if (down && !control.device) {
        control.pressedSince = true;
        ++_presses;
    }
    control.device = down;
}

// Freezes one control for the frame and uses up its press, so wentDown is true for a single
// sample. A tap between frames gives held false and wentDown true, and still returns true as
// activity.
bool Input::sample(Control& control) {
    control.held = control.device;
    control.wentDown = control.pressedSince;
    control.pressedSince = false;
    return control.held || control.wentDown;
}

void Input::setKey(std::string_view keyName, bool down) { set(_keys[lowered(keyName)], down); }

void Input::setGamepadAxis(std::string_view axis, float value) {
    float& stored = _gamepadAxes[lowered(axis)];
    // A NaN or infinite reading counts as a centred stick.
    const float next = std::isfinite(value) ? std::clamp(value, -1.0f, 1.0f) : 0.0f;
    // Leaving the middle half counts as a press: going from 0.4 to 0.7 adds one, going on to 0.9
    // adds none.
    if (std::abs(next) > 0.5f && std::abs(stored) <= 0.5f) ++_presses;
    stored = next;
}

void Input::setGamepadButton(std::string_view button, bool down) { set(_gamepadButtons[lowered(button)], down); }

void Input::setMouseButton(int button, bool down) { set(_mouseButtons[button], down); }

void Input::setMousePosition(glm::vec2 screenPosition) { _mousePosition = screenPosition; }

// A control that has never been reported has no entry and counts as up; find, unlike operator[],
// adds none.
bool Input::held(const Controls& controls, const std::vector<std::string>& names) {
    return std::any_of(names.begin(), names.end(), [&](const std::string& n) {
        auto it = controls.find(n);
        return it != controls.end() && it->second.held;
    });
}

bool Input::wentDown(const Controls& controls, const std::vector<std::string>& names) {
    return std::any_of(names.begin(), names.end(), [&](const std::string& n) {
        auto it = controls.find(n);
        return it != controls.end() && it->second.wentDown;
    });
}

// With a dead zone of 0.2, a raw -0.6 gives (0.6 - 0.2) / (1 - 0.2) = 0.5, then -0.5 with the sign
// restored, or 0.5 when inverted. Full deflection still gives 1.
float Input::gamepadValue(const GamepadAxis& binding) const {
    auto it = _gamepadAxes.find(binding.axis);
    float raw = it == _gamepadAxes.end() ? 0.0f : it->second;
    float magnitude = std::abs(raw);
    if (magnitude <= binding.deadZone) return 0.0f;
    // Rescaled so that the value starts at 0 on the dead zone's edge instead of jumping.
    float value = std::copysign((magnitude - binding.deadZone) / (1.0f - binding.deadZone), raw);
    return binding.invert ? -value : value;
}

void Input::onInput() {
    bool active = false;
    // sample stands left of || so that it runs for every control; the other way round, the first
    // active one would stop the rest from being sampled.
    for (auto& [name, c] : _keys) active = sample(c) || active;
    for (auto& [name, c] : _gamepadButtons) active = sample(c) || active;
    for (auto& [number, c] : _mouseButtons) active = sample(c) || active;
    // Raw values are tested here, so a stick resting inside its dead zone but off 0 still counts
    // as touched.
    for (const auto& [name, value] : _gamepadAxes) active = active || value != 0.0f;
    // Nothing touched, and the last frame already left every axis at 0 and every button up
    // without an edge: this frame would work out the same, so the lookups by name are skipped
    // (a race of AI cars, or a headless run, touches nothing for minutes).
    if (!active && _settled) return;

    for (auto& [name, a] : _axes) {
        // Opposite keys held together cancel to 0.
        float keys = (held(_keys, a.positiveKeys) ? 1.0f : 0.0f) - (held(_keys, a.negativeKeys) ? 1.0f : 0.0f);
        a.value = keys;
        for (const GamepadAxis& pad : a.gamepadAxes) {
            float v = gamepadValue(pad);
            // The strongest input wins rather than the sum, which keeps the value within -1 to 1.
            // On a tie the earlier one stays, keys first.
            if (std::abs(v) > std::abs(a.value)) a.value = v;
        }
    }
    for (auto& [name, b] : _buttons) {
        bool mouseHeld = false, mouseDown = false;
        for (int m : b.mouseButtons) {
            auto it = _mouseButtons.find(m);
            if (it == _mouseButtons.end()) continue;
            mouseHeld = mouseHeld || it->second.held;
            mouseDown = mouseDown || it->second.wentDown;
        }
        // Taken before held is overwritten, since both edges below compare the two frames.
        bool wasHeld = b.held;
        b.held = held(_keys, b.keys) || held(_gamepadButtons, b.gamepadButtons) || mouseHeld;
        // Edges of the named button, not of its controls: a second key pressed while the first
        // is held is no new press.
        bool anyDown = wentDown(_keys, b.keys) || wentDown(_gamepadButtons, b.gamepadButtons) || mouseDown;
        // anyDown catches a tap that was already over when sampled. Such a tap sets down and up in
        // the same frame, with held false throughout.
        b.down = !wasHeld && (b.held || anyDown);
        b.up = (wasHeld || b.down) && !b.held;
    }
    // A frame that reports a release is not settled: one more full pass must run to clear up.
    // After a key is let go, the first frame sets up, the second clears it and settles, and the
    // third is skipped.
    _settled = !active && std::none_of(_buttons.begin(), _buttons.end(), [](const auto& b) { return b.second.up; });
}

// Throws on an undefined name instead of answering 0, so callers that can do without an axis
// should ask hasAxis first.
const Input::AxisBinding& Input::axis(std::string_view name) const {
    auto it = _axes.find(name);
    if (it == _axes.end()) throw std::runtime_error("Input axis \"" + std::string(name) + "\" is not defined in the input settings");
    return it->second;
}

const Input::ButtonBinding& Input::button(std::string_view name) const {
    auto it = _buttons.find(name);
    if (it == _buttons.end())
        throw std::runtime_error("Input button \"" + std::string(name) + "\" is not defined in the input settings");
    return it->second;
}

float Input::GetAxis(std::string_view name) const { return axis(name).value; }
bool Input::GetButton(std::string_view name) const { return button(name).held; }
bool Input::GetButtonDown(std::string_view name) const { return button(name).down; }
bool Input::GetButtonUp(std::string_view name) const { return button(name).up; }
bool Input::hasAxis(std::string_view name) const { return _axes.find(name) != _axes.end(); }
bool Input::hasButton(std::string_view name) const { return _buttons.find(name) != _buttons.end(); }

// Goes by button number, past the named bindings, so an unknown number is just up and does not
// throw. It is current even in skipped frames, because onInput samples before it returns early.
bool Input::GetMouseButton(int button) const {
    auto it = _mouseButtons.find(button);
    return it != _mouseButtons.end() && it->second.held;
}

}  // namespace dirtline
