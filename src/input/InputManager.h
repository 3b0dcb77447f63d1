#pragma once
// The scene's input mapping: a registry of the driven cars by player number and the translation
// of touch widget events and desktop axes and buttons into the cars' input operations.
//
// Each forwarding operation has a variant with a player, which calls the car's operation of the
// same meaning, and (except the respawn ones) a parameterless variant for the touch widgets'
// scene events, which acts on player 0 only when player 0 is registered. "Down" means the control
// went down this frame, "Pressed" that it is held, "Released" that it went up this frame.
//
// Every frame with a car registered, each registered number n reads the desktop axes and buttons
// named "Player" + (n + 1) + "Horizontal", "Vertical", "MainAction", "AltAction",
// "RespawnAction" and passes them on; the axes are passed every frame, so they overwrite the
// car's steering and gas pedal even at rest. The names must exist in the input settings.
// "BoostAction", where the settings define it, presses the scene's boost button.
//
// The registry holds plain pointers: a car removes itself with DisablePlayer before it goes.
#include <map>
#include <set>

#include "platform/scene/Component.h"
#include "vehicles/IActorInput.h"
#include "vehicles/IPlayerRegistry.h"

namespace dirtline {

class Input;

class InputManager : public Behaviour, public IPlayerRegistry {
    DIRTLINE_COMPONENT(InputManager)
public:
    // The scene's input mapping: the one created last, until it is destroyed.
    static InputManager* instance();

    // While false, the held main action (the forward button) is not passed on, for any car.
    bool canPressButton = true;

    void fields(FieldVisitor& v) override { v("canPressButton", canPressButton); }
    void operations(OperationTable& ops) override;

    void Awake() override;
    void Update() override;
    void OnDestroy() override;

    void SetPlayer(int controllerId, IActorInput* player) override;
    void DisablePlayer(int controllerId) override;
    IActorInput* RegisteredPlayer(int controllerId) const override;
    // The respawner's lock: one car's forward button, for the second its respawn takes.
    void SetCanPressButton(const IActorInput& car, bool can) override;
    bool CanPressButton(const IActorInput& car) const { return canPressButton && !_forwardLocked.contains(&car); }
    virtual void HandleKeyboard();
    virtual void HandleKeyboardForPlayer(int number, IActorInput* player);

    virtual void MainActionButtonDown();
    virtual void MainActionButtonDown(IActorInput* player);
    virtual void MainActionButtonReleased();
    virtual void MainActionButtonReleased(IActorInput* player);
    virtual void MainActionButtonPressed();
    virtual void MainActionButtonPressed(IActorInput* player);  // only while CanPressButton(player)
    virtual void AltActionButtonDown();
    virtual void AltActionButtonDown(IActorInput* player);
    virtual void AltActionButtonReleased();
    virtual void AltActionButtonReleased(IActorInput* player);
    virtual void AltActionButtonPressed();
    virtual void AltActionButtonPressed(IActorInput* player);
    virtual void RespawnActionButtonPressed(IActorInput* player);
    virtual void RespawnActionButtonDown(IActorInput* player);
    virtual void RespawnActionButtonReleased(IActorInput* player);
    virtual void LeftButtonPressed();
    virtual void LeftButtonPressed(IActorInput* player);
    virtual void LeftButtonReleased();
    virtual void LeftButtonReleased(IActorInput* player);
    virtual void RightButtonPressed();
    virtual void RightButtonPressed(IActorInput* player);
    virtual void RightButtonReleased();
    virtual void RightButtonReleased(IActorInput* player);
    virtual void UpButtonPressed();
    virtual void UpButtonPressed(IActorInput* player);
    virtual void DownButtonPressed();
    virtual void DownButtonPressed(IActorInput* player);
    virtual void MobileJoystickPosition(const glm::vec2& value);  // player 0 only
    virtual void HorizontalPosition(float value);
    virtual void HorizontalPosition(IActorInput* player, float value);
    virtual void VerticalPosition(float value);
    virtual void VerticalPosition(IActorInput* player, float value);

    const std::map<int, IActorInput*>& players() const { return _players; }

private:
    // Player 0's car, or null when none is registered under 0.
    IActorInput* firstPlayer() const;
    Input& input() const;

    std::map<int, IActorInput*> _players;
    std::set<const IActorInput*> _forwardLocked;
};

}  // namespace dirtline
