#pragma once
// The main menu: the name entry on the first launch (and again for a rename from the settings
// panel), the three championship buttons (the later two locked until earned; a tap on a locked
// one says for a while what earns it), and the settings panel with the race camera and
// anti-aliasing choices, all stored in the profile at once.
#include <string>
#include <vector>

#include "platform/scene/Component.h"
#include "platform/ui/PointerEvents.h"

namespace dirtline {

class Animator;
class Button;
class CanvasGroup;
class InputField;
class Text;
class Toggle;

class MainMenu : public Behaviour {
    DIRTLINE_COMPONENT(MainMenu)
public:

    CanvasGroup* inputFieldGroup = nullptr;
    CanvasGroup* playButtonsGroup = nullptr;
    InputField* inputField = nullptr;
    std::vector<GameObject*> lockImagesArr;  // padlocks over the Amateur and Professional buttons
    std::vector<Button*> btnsArr;            // the Amateur and Professional buttons
    Toggle* cam3dToggle = nullptr;
    Toggle* isoCamToggle = nullptr;
    Toggle* AAToggle = nullptr;
    Animator* settingsAmim = nullptr;
    Animator* btnsAmim = nullptr;
    bool settingsIsOpen = false;
    // The opponents' driver names of the race scenes: refused as the player's name, as a blank
    // name is, with nameClashText saying why under the field.
    std::vector<std::string> opponentNames;
    Text* nameClashText = nullptr;
    Text* driverNameText = nullptr;  // the settings panel's driver name
    Text* unlockMessage = nullptr;  // what earns a locked championship, shown after a tap on it
    float unlockMessageSeconds = 4.0f;

    void fields(FieldVisitor& v) override;
    void operations(OperationTable& ops) override;
    void Start() override;
    void Update() override;

    void BtnInputName();
    // Opens the name entry over the menu with the current name, to rename the driver.
    void BtnRename();
    void ClickToggle();
    void ClickToggleAA();
    void BtnSettings();
    void LoadLevel(const std::string& levelName);
    void ShowUnlockHint(const std::string& championshipName);

    // What earns the named championship; empty for one that is always open or not in the table.
    static std::string UnlockHint(const std::string& championshipName);

    // Empty or nothing but blanks: refused as a driver name.
    static bool IsBlankName(const std::string& name);

private:
    void CheckLockedBtns();
    void CheckToggleSettings();
    void showName(bool shown);
    void showDriverName();

    bool _renaming = false;

    float _unlockMessageLeft = 0.0f;
};

// On a championship button: a tap while the button is locked (not interactable) has the main
// menu say what unlocks the championship.
class LockedChampionshipTap : public Behaviour, public IPointerClickHandler {
    DIRTLINE_COMPONENT(LockedChampionshipTap)
public:
    std::string championship;  // its name in the championship table

    void fields(FieldVisitor& v) override { v("championship", championship); }
    void OnPointerClick(PointerEventData& eventData) override;
};

}  // namespace dirtline
