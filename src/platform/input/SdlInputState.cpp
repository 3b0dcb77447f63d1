/*
 * Translates SDL events into device state on Input and queued pointer, key and text events on the
 * UI system, either of which may be absent. deliver() picks the handler by event type and converts
 * positions to screen pixels on the way. _fingers ties each touching finger to a pointer number
 * from its down to its up, and _controllers holds each opened controller by instance id until it
 * is removed or this object is destroyed. Separately from events, onInput() matches SDL's text
 * input mode to whether a text field is being edited.
 */
#include "platform/input/SdlInputState.h"

#include <algorithm>
#include <string>

#include "platform/input/Input.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/InputField.h"
#include "platform/ui/UiSystem.h"

namespace dirtline {
namespace {

// SDL counts left 1, middle 2, right 3, while the settings use 0 left, 1 right, 2 middle, so right
// and middle swap. Further buttons shift down by one: SDL's 4 becomes 3.
int mouseButtonNumber(Uint8 button) {
    switch (button) {
        case SDL_BUTTON_LEFT: return 0;
        case SDL_BUTTON_RIGHT: return 1;
        case SDL_BUTTON_MIDDLE: return 2;
        default: return button - 1;
    }
}

// True when the selected object has an input field that is active, focused and interactable.
// Selection alone is not enough, so a disabled field does not turn text input on.
bool editingField(const UiSystem& ui) {
    EventSystem* events = ui.eventSystem();
    GameObject* selected = events ? events->currentSelectedGameObject() : nullptr;
    if (!selected) return false;
    for (InputField* f : selected->GetComponents<InputField>())
        if (f->isActiveAndEnabled() && f->isFocused() && f->IsInteractable()) return true;
    return false;
}

}  // namespace

SdlInputState::~SdlInputState() {
    // The map owns the opened handles, and each entry stands for one open that must be closed.
    for (auto& [id, controller] : _controllers) SDL_GameControllerClose(controller);
}

// Finger pointers are numbered from 0, so -1 can mean that the finger is not known.
int SdlInputState::pointerOfFinger(SDL_FingerID finger) const {
    auto it = _fingers.find(finger);
    return it == _fingers.end() ? -1 : it->second;
}

// Pixel centres: the top-left pixel of the window is (0.5, height - 0.5) on the screen.
glm::vec2 SdlInputState::windowToScreen(Uint32 windowId, float x, float y) const {
    glm::vec2 screen = _engine.screenSize();
    glm::vec2 scale(1.0f);
    // Without a window for the id, or with one of zero size, the scale stays 1 and window
    // coordinates count as screen pixels.
    if (SDL_Window* window = windowId ? SDL_GetWindowFromID(windowId) : nullptr) {
        int w = 0, h = 0;
        SDL_GetWindowSize(window, &w, &h);
        if (w > 0 && h > 0) scale = screen / glm::vec2(static_cast<float>(w), static_cast<float>(h));
    }
    // In an 800x600 window on a 1600x1200 screen the scale is 2, so window position (10, 10)
    // becomes (21, 1200 - 21) = (21, 1179).
    return {(x + 0.5f) * scale.x, screen.y - (y + 0.5f) * scale.y};
}

// SDL gives touches as fractions of the window from its top-left corner, so no window size is
// needed and y is flipped before scaling.
glm::vec2 SdlInputState::touchToScreen(float x, float y) const {
    glm::vec2 screen = _engine.screenSize();
    return {x * screen.x, (1.0f - y) * screen.y};
}

// Both systems are looked up for each event and tested before use, so an engine with just one of
// them still gets its share.
void SdlInputState::deliver(const SDL_Event& e) {
    Input* input = _engine.system<Input>();
    UiSystem* ui = _engine.system<UiSystem>();
    switch (e.type) {
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            keyboard(e.key);
            break;
        case SDL_TEXTINPUT:
            if (ui) ui->queueText(e.text.text);
            break;
        case SDL_MOUSEMOTION: {
            glm::vec2 p = windowToScreen(e.motion.windowID, static_cast<float>(e.motion.x), static_cast<float>(e.motion.y));
            // Input follows the mouse even when SDL made the event from a touch; only the UI has
            // to leave those out.
            if (input) input->setMousePosition(p);
            // Mouse events that SDL makes up from touches would be a second pointer for one finger.
            if (ui && e.motion.which != SDL_TOUCH_MOUSEID) ui->queuePointerMove(UiSystem::mousePointerId, p);
            break;
        }
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            bool down = e.type == SDL_MOUSEBUTTONDOWN;
            glm::vec2 p = windowToScreen(e.button.windowID, static_cast<float>(e.button.x), static_cast<float>(e.button.y));
            if (input) {
                input->setMousePosition(p);
                input->setMouseButton(mouseButtonNumber(e.button.button), down);
            }
            // The UI is sent the left button alone; the others reach the game through Input.
            if (ui && e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT) {
                if (down)
                    ui->queuePointerDown(UiSystem::mousePointerId, p);
                else
                    ui->queuePointerUp(UiSystem::mousePointerId, p);
            }
            break;
        }
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP:
            finger(e.tfinger, e.type);
            break;
        case SDL_CONTROLLERDEVICEADDED:
            controllerAdded(e.cdevice.which);
            break;
        case SDL_CONTROLLERDEVICEREMOVED:
            controllerRemoved(e.cdevice.which);
            break;
        case SDL_CONTROLLERAXISMOTION:
            // SDL axis values run from -32768 to 32767, so dividing by 32767 gives slightly less
            // than -1 at the low end, which std::max cuts off. The name is null for an axis SDL
            // does not know, and such events are dropped.
            if (const char* name = SDL_GameControllerGetStringForAxis(static_cast<SDL_GameControllerAxis>(e.caxis.axis)))
                if (input) input->setGamepadAxis(name, std::max(-1.0f, static_cast<float>(e.caxis.value) / 32767.0f));
            break;
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP:
            if (const char* name = SDL_GameControllerGetStringForButton(static_cast<SDL_GameControllerButton>(e.cbutton.button)))
                if (input) input->setGamepadButton(name, e.type == SDL_CONTROLLERBUTTONDOWN);
            break;
        case SDL_WINDOWEVENT:
            windowEvent(e.window);
            break;
        default:
            break;
    }
}

// Feeds one key event to two readers: Input gets presses and releases without repeats, and the UI
// gets the editing keys on each down event, repeats included.
void SdlInputState::keyboard(const SDL_KeyboardEvent& key) {
    bool down = key.type == SDL_KEYDOWN;
    if (!key.repeat) {
        std::string name = SDL_GetKeyName(key.keysym.sym);
        // SDL returns an empty name for keys it cannot name, and no binding could refer to those.
        if (!name.empty())
            if (Input* input = _engine.system<Input>()) input->setKey(name, down);
    }
    UiSystem* ui = _engine.system<UiSystem>();
    if (!down || !ui) return;
    // Held editing keys repeat, as they do in every text box.
    switch (key.keysym.sym) {
        case SDLK_BACKSPACE: ui->queueKey(UiKey::Backspace); break;
        case SDLK_RETURN:
        case SDLK_KP_ENTER: ui->queueKey(UiKey::Enter); break;
        case SDLK_DELETE: ui->queueKey(UiKey::Delete); break;
        case SDLK_LEFT: ui->queueKey(UiKey::Left); break;
        case SDLK_RIGHT: ui->queueKey(UiKey::Right); break;
        case SDLK_HOME: ui->queueKey(UiKey::Home); break;
        case SDLK_END: ui->queueKey(UiKey::End); break;
        case SDLK_a:
            // Only Ctrl+A or the GUI key with A selects all; a plain "a" reaches the field as text
            // through SDL_TEXTINPUT.
            if (key.keysym.mod & (KMOD_CTRL | KMOD_GUI)) ui->queueKey(UiKey::SelectAll);
            break;
        default: break;
    }
}

// Gives each finger a small pointer number on its down event and uses it for the moves and the up
// that follow.
void SdlInputState::finger(const SDL_TouchFingerEvent& touch, Uint32 type) {
    UiSystem* ui = _engine.system<UiSystem>();
    // Touches SDL makes up from the mouse: the mouse events already reported it.
    if (!ui || touch.touchId == SDL_MOUSE_TOUCHID) return;
    glm::vec2 p = touchToScreen(touch.x, touch.y);
    if (type == SDL_FINGERDOWN) {
        int id = pointerOfFinger(touch.fingerId);
        if (id >= 0) {
            ui->queuePointerDown(id, p);  // a second down without an up: pressed again
            return;
        }
        // Takes the lowest number not in use: with fingers on 0 and 2, a new one gets 1. The
        // search ends because _fingers is finite, and numbers stay small as fingers come and go.
        for (id = 0;; ++id)
            if (std::none_of(_fingers.begin(), _fingers.end(), [&](const auto& f) { return f.second == id; })) break;
        _fingers[touch.fingerId] = id;
        ui->queuePointerDown(id, p);
        return;
    }
    int id = pointerOfFinger(touch.fingerId);
    if (id < 0) return;  // its down came before this engine listened
    if (type == SDL_FINGERMOTION) {
        ui->queuePointerMove(id, p);
    } else {
        // Any type other than a motion is an up here, since deliver() passes just three finger
        // events and downs returned earlier. Erasing the entry frees the number for the next
        // finger.
        ui->queuePointerUp(id, p);
        _fingers.erase(touch.fingerId);
    }
}

// The added event carries a device index, which can shift as devices come and go, while the
// removed event carries an instance id. The controller is therefore stored under the instance id
// read after opening.
void SdlInputState::controllerAdded(int deviceIndex) {
    if (!SDL_IsGameController(deviceIndex)) return;
    SDL_GameController* controller = SDL_GameControllerOpen(deviceIndex);
    if (!controller) {
        Log::warning(std::string("Game controller ") + std::to_string(deviceIndex) + ": cannot be opened: " + SDL_GetError());
        return;
    }
    SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controller));
    if (_controllers.count(id)) {
        // SDL counts opens of the same controller, so this close undoes the extra one and leaves
        // the stored handle valid.
        SDL_GameControllerClose(controller);  // SDL reports controllers present at start twice
        return;
    }
    _controllers[id] = controller;
    const char* name = SDL_GameControllerName(controller);
    // SDL may have no name for the controller, and adding a null pointer to a std::string is
    // undefined.
    Log::info(std::string("Game controller connected: ") + (name ? name : "unnamed"));
}

void SdlInputState::controllerRemoved(SDL_JoystickID instance) {
    auto it = _controllers.find(instance);
    // Devices that were not opened as controllers are reported here too and have no entry.
    if (it == _controllers.end()) return;
    SDL_GameControllerClose(it->second);
    _controllers.erase(it);
    // Whatever it held when unplugged would otherwise stay held.
    if (Input* input = _engine.system<Input>()) {
        // Input keeps gamepad state by name and not by controller, so it cannot tell which values
        // came from this one; every axis is set to 0 and every button released.
        for (int a = 0; a < SDL_CONTROLLER_AXIS_MAX; ++a)
            if (const char* name = SDL_GameControllerGetStringForAxis(static_cast<SDL_GameControllerAxis>(a)))
                input->setGamepadAxis(name, 0.0f);
        for (int b = 0; b < SDL_CONTROLLER_BUTTON_MAX; ++b)
            if (const char* name = SDL_GameControllerGetStringForButton(static_cast<SDL_GameControllerButton>(b)))
                input->setGamepadButton(name, false);
    }
}

void SdlInputState::windowEvent(const SDL_WindowEvent& window) {
    if (window.event == SDL_WINDOWEVENT_LEAVE) {
        // Far outside any widget, so that what the mouse was over hears it leave.
        if (UiSystem* ui = _engine.system<UiSystem>()) ui->queuePointerMove(UiSystem::mousePointerId, glm::vec2(-1e6f));
    } else if (window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
        // The drawable size is in pixels and can exceed the window size on high-DPI displays;
        // windowToScreen scales by the ratio of the two. A zero size is ignored, so the screen
        // keeps its last usable one.
        if (SDL_Window* w = SDL_GetWindowFromID(window.windowID)) {
            int width = 0, height = 0;
            SDL_GL_GetDrawableSize(w, &width, &height);
            if (width > 0 && height > 0) _engine.setScreenSize({static_cast<float>(width), static_cast<float>(height)});
        }
    }
}

void SdlInputState::onInput() {
    // Without SDL's video subsystem, as in a run with no window, there is no text input to switch.
    if (!SDL_WasInit(SDL_INIT_VIDEO)) return;
    UiSystem* ui = _engine.system<UiSystem>();
    // Evaluated each frame, so losing focus, deselecting or disabling the field turns text input
    // off without the field having to report it.
    bool want = ui && editingField(*ui);
    // SDL's own state, not a copy: desktop SDL switches text input on by itself at start.
    if (want == static_cast<bool>(SDL_IsTextInputActive())) return;
    if (want)
        SDL_StartTextInput();
    else
        SDL_StopTextInput();
}

}  // namespace dirtline
