#pragma once
// The main menu: the name entry on the first launch (and again for a rename from the settings
// panel), the three championship buttons (the later two locked until earned), and the settings
// panel with the race camera and anti-aliasing choices, all stored in the profile at once.
#include <string>
#include <vector>

#include "platform/scene/Component.h"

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

    void fields(FieldVisitor& v) override;
    void operations(OperationTable& ops) override;
    void Start() override;

    void BtnInputName();
    // Opens the name entry over the menu with the current name, to rename the driver.
    void BtnRename();
    void ClickToggle();
    void ClickToggleAA();
    void BtnSettings();
    void LoadLevel(const std::string& levelName);

    // Empty or nothing but blanks: refused as a driver name.
    static bool IsBlankName(const std::string& name);

private:
    void CheckLockedBtns();
    void CheckToggleSettings();
    void showName(bool shown);
    void showDriverName();

    bool _renaming = false;
};

}  // namespace dirtline
