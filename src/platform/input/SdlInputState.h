#pragma once
// What the SDL event translation remembers between events: the pointer id of each finger on the
// screen (the lowest free id from 0, so ids stay small while fingers come and go), the game
// controllers opened on connect, and whether SDL's text input (the on-screen keyboard on a phone)
// is on. Text input follows the UI: on while an input field is being edited, off otherwise; it is
// checked in the input phase, after the UI system has handled this frame's clicks.
#include <map>

#include <SDL.h>

#include "platform/app/Engine.h"

namespace dirtline {

class SdlInputState : public EngineSystem {
public:
    explicit SdlInputState(Engine& engine) : _engine(engine) {}
    ~SdlInputState() override;

    void deliver(const SDL_Event& event);
    void onInput() override;

    // The UI pointer of a finger now on the screen, or -1.
    int pointerOfFinger(SDL_FingerID finger) const;
    bool textInputOn() const { return SDL_IsTextInputActive(); }

private:
    glm::vec2 windowToScreen(Uint32 windowId, float x, float y) const;
    glm::vec2 touchToScreen(float x, float y) const;
    void keyboard(const SDL_KeyboardEvent& key);
    void finger(const SDL_TouchFingerEvent& touch, Uint32 type);
    void controllerAdded(int deviceIndex);
    void controllerRemoved(SDL_JoystickID instance);
    void windowEvent(const SDL_WindowEvent& window);

    Engine& _engine;
    std::map<SDL_FingerID, int> _fingers;
    std::map<SDL_JoystickID, SDL_GameController*> _controllers;
};

}  // namespace dirtline
