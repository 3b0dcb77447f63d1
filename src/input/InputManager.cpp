/*
 * Turns touch events and polled axes and buttons into calls on the registered cars. Touch
 * operations enter through the parameterless methods, which look up player 0 and, but for the
 * joystick, call the overload taking a car; polling calls those same overloads for each registered
 * car. Both paths therefore meet the same null check and, for the held main action, the same lock.
 * Cars have to register after Awake, which empties the registry.
 */
#include "input/InputManager.h"

#include <stdexcept>
#include <string>

#include "platform/app/Engine.h"
#include "platform/input/Input.h"
#include "vehicles/BoostPlayer.h"

namespace dirtline {

// The registry slot is typed as the interface, so the cast yields null both when it is empty and
// when another kind of registry fills it.
InputManager* InputManager::instance() { return dynamic_cast<InputManager*>(IPlayerRegistry::instance()); }

void InputManager::operations(OperationTable& ops) {
    // The overloads taking a player are for code; the scene's touch widgets bind to these.
    using Plain = void (InputManager::*)();
    using Value = void (InputManager::*)(float);
    // The cast selects one overload; without it the name is ambiguous, as a variant taking a car
    // exists too.
    ops.add("MainActionButtonDown", this, static_cast<Plain>(&InputManager::MainActionButtonDown));
    ops.add("MainActionButtonReleased", this, static_cast<Plain>(&InputManager::MainActionButtonReleased));
    ops.add("MainActionButtonPressed", this, static_cast<Plain>(&InputManager::MainActionButtonPressed));
    ops.add("AltActionButtonDown", this, static_cast<Plain>(&InputManager::AltActionButtonDown));
    ops.add("AltActionButtonReleased", this, static_cast<Plain>(&InputManager::AltActionButtonReleased));
    ops.add("AltActionButtonPressed", this, static_cast<Plain>(&InputManager::AltActionButtonPressed));
    ops.add("LeftButtonPressed", this, static_cast<Plain>(&InputManager::LeftButtonPressed));
    ops.add("LeftButtonReleased", this, static_cast<Plain>(&InputManager::LeftButtonReleased));
    ops.add("RightButtonPressed", this, static_cast<Plain>(&InputManager::RightButtonPressed));
    ops.add("RightButtonReleased", this, static_cast<Plain>(&InputManager::RightButtonReleased));
    ops.add("UpButtonPressed", this, static_cast<Plain>(&InputManager::UpButtonPressed));
    ops.add("DownButtonPressed", this, static_cast<Plain>(&InputManager::DownButtonPressed));
    ops.add("HorizontalPosition", this, static_cast<Value>(&InputManager::HorizontalPosition));
    ops.add("VerticalPosition", this, static_cast<Value>(&InputManager::VerticalPosition));
    ops.add("MobileJoystickPosition", this, &InputManager::MobileJoystickPosition);
}

void InputManager::Awake() {
    _instance = this;
    // A car registered before this point is dropped and has to register again.
    _players.clear();
}

void InputManager::OnDestroy() {
    // If a newer manager has already taken the slot, destroying this one must not clear it.
    if (_instance == this) _instance = nullptr;
}

void InputManager::Update() {
    // With no car registered the input system is not even asked for, so a scene without cars needs
    // none of the axis and button names.
    if (!_players.empty()) HandleKeyboard();
}

// Registering a number again replaces its car. A null car still counts as an entry: its controls
// are polled, but the forwarding methods skip it.
void InputManager::SetPlayer(int controllerId, IActorInput* player) { _players[controllerId] = player; }

void InputManager::DisablePlayer(int controllerId) { _players.erase(controllerId); }

IActorInput* InputManager::RegisteredPlayer(int controllerId) const {
    auto it = _players.find(controllerId);
    return it == _players.end() ? nullptr : it->second;
}

void InputManager::HandleKeyboard() {
    // A copy: a car's reaction (a respawn, its controls switched off) may change the registry.
    std::map<int, IActorInput*> players = _players;
    // Registry numbers start at 0 and control names at 1, so car 0 reads "Player1Horizontal".
    for (const auto& [number, player] : players) HandleKeyboardForPlayer(number + 1, player);
}

void InputManager::HandleKeyboardForPlayer(int number, IActorInput* player) {
    const Input& in = input();
    std::string prefix = "Player" + std::to_string(number);
    HorizontalPosition(player, in.GetAxis(prefix + "Horizontal"));
    VerticalPosition(player, in.GetAxis(prefix + "Vertical"));
    std::string main = prefix + "MainAction";
    // The held call goes first, so in a frame where a button reports both held and just pressed,
    // the car gets Pressed before Down.
    if (in.GetButton(main)) MainActionButtonPressed(player);
    if (in.GetButtonDown(main)) MainActionButtonDown(player);
    if (in.GetButtonUp(main)) MainActionButtonReleased(player);
    std::string alt = prefix + "AltAction";
    if (in.GetButton(alt)) AltActionButtonPressed(player);
    if (in.GetButtonDown(alt)) AltActionButtonDown(player);
    if (in.GetButtonUp(alt)) AltActionButtonReleased(player);
    std::string respawn = prefix + "RespawnAction";
    if (in.GetButton(respawn)) RespawnActionButtonPressed(player);
    if (in.GetButtonDown(respawn)) RespawnActionButtonDown(player);
    if (in.GetButtonUp(respawn)) RespawnActionButtonReleased(player);
    // The boost goes through the race screen's button, whose gauge decides whether it may fire.
    std::string boost = prefix + "BoostAction";
    // This name is optional in the settings, so its existence is checked before it is read. The
    // button is looked up in the scene, not through the car, so every player's boost control
    // presses the one found.
    if (in.hasButton(boost) && in.GetButtonDown(boost))
        if (auto* button = engine().FindObjectOfType<BoostPlayer>()) button->BoostBtn();
}

IActorInput* InputManager::firstPlayer() const {
    // A lookup with find leaves the map unchanged; indexing would insert a null entry for player 0
    // and make an empty registry count as occupied.
    auto it = _players.find(0);
    return it == _players.end() ? nullptr : it->second;
}

Input& InputManager::input() const {
    return engine().requireSystem<Input>("input system");
}

// The parameterless variants: player 0 or nothing. The variants with a player skip a null car.
#define DIRTLINE_FORWARD(Operation, CarOperation)                     \
    void InputManager::Operation() {                                  \
        if (IActorInput* p = firstPlayer()) Operation(p);             \
    }                                                                 \
    void InputManager::Operation(IActorInput* player) {               \
        if (player) player->CarOperation();                           \
    }

// Each line defines both overloads of one operation. The held main action is written out below
// because it also checks the lock, and the respawn operations because they have no parameterless
// variant.
DIRTLINE_FORWARD(MainActionButtonDown, MainActionDown)
DIRTLINE_FORWARD(MainActionButtonReleased, MainActionReleased)
DIRTLINE_FORWARD(AltActionButtonDown, AltActionDown)
DIRTLINE_FORWARD(AltActionButtonReleased, AltActionReleased)
DIRTLINE_FORWARD(AltActionButtonPressed, AltActionPressed)
DIRTLINE_FORWARD(LeftButtonPressed, LeftPressed)
DIRTLINE_FORWARD(LeftButtonReleased, LeftReleased)
DIRTLINE_FORWARD(RightButtonPressed, RightPressed)
DIRTLINE_FORWARD(RightButtonReleased, RightReleased)
DIRTLINE_FORWARD(UpButtonPressed, UpPressed)
DIRTLINE_FORWARD(DownButtonPressed, DownPressed)
#undef DIRTLINE_FORWARD

void InputManager::MainActionButtonPressed() {
    if (IActorInput* p = firstPlayer()) MainActionButtonPressed(p);
}

void InputManager::MainActionButtonPressed(IActorInput* player) {
    // Only the held call is gated: Down and Released still reach a locked car.
    if (player && CanPressButton(*player)) player->MainActionPressed();
}

// Locks are kept in a set by the car's address and are not counted, so one unlock undoes any
// number of locks. A car unlocked here still gets no held main action while canPressButton is
// false.
void InputManager::SetCanPressButton(const IActorInput& car, bool can) {
    if (can)
        _forwardLocked.erase(&car);
    else
        _forwardLocked.insert(&car);
}

void InputManager::RespawnActionButtonPressed(IActorInput* player) {
    if (player) player->RespawnActionPressed();
}

void InputManager::RespawnActionButtonDown(IActorInput* player) {
    if (player) player->RespawnActionDown();
}

void InputManager::RespawnActionButtonReleased(IActorInput* player) {
    if (player) player->RespawnActionReleased();
}

void InputManager::MobileJoystickPosition(const glm::vec2& value) {
    // Unlike the other touch operations this calls the car directly, as there is no overload
    // taking a car.
    if (IActorInput* p = firstPlayer()) p->MobileJoystickPosition(value);
}

void InputManager::HorizontalPosition(float value) {
    if (IActorInput* p = firstPlayer()) HorizontalPosition(p, value);
}

void InputManager::HorizontalPosition(IActorInput* player, float value) {
    if (player) player->HorizontalPosition(value);
}

void InputManager::VerticalPosition(float value) {
    if (IActorInput* p = firstPlayer()) VerticalPosition(p, value);
}

void InputManager::VerticalPosition(IActorInput* player, float value) {
    if (player) player->VerticalPosition(value);
}

}  // namespace dirtline
