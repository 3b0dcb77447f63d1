#include "frontend/MainMenu.h"

#include <algorithm>
#include <cctype>
#include <stdexcept>

#include "platform/anim/Animator.h"
#include "platform/app/Engine.h"
#include "platform/scene/SceneManager.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"
#include "profile/PlayerStats.h"
#include "race/Championships.h"

namespace dirtline {
namespace {

// Throws instead of returning null, so callers can use the reference without a check.
PlayerStats& profile() {
    if (!PlayerStats::Instance) throw std::runtime_error("there is no player profile (the game did not boot through \"Preload\")");
    return *PlayerStats::Instance;
}

// Turns a reference left unset in the scene into an error that names the field, instead of a null
// access.
template <class T>
T& required(T* reference, const char* field) {
    if (!reference) throw std::runtime_error(std::string("the scene did not set '") + field + "'");
    return *reference;
}

// The unlock message's text sits on the banner behind it, which is what shows and hides.
GameObject& banner(Text& text) {
    Transform* parent = text.gameObject().transform().parent();
    return parent ? parent->gameObject() : text.gameObject();
}

}  // namespace

void MainMenu::fields(FieldVisitor& v) {
    v("inputFieldGroup", inputFieldGroup);
    v("playButtonsGroup", playButtonsGroup);
    v("inputField", inputField);
    v("lockImagesArr", lockImagesArr);
    v("btnsArr", btnsArr);
    v("cam3dToggle", cam3dToggle);
    v("isoCamToggle", isoCamToggle);
    v("AAToggle", AAToggle);
    v("settingsAmim", settingsAmim);
    v("btnsAmim", btnsAmim);
    v("opponentNames", opponentNames);
    v("nameClashText", nameClashText);
    v("driverNameText", driverNameText);
    v("unlockMessage", unlockMessage);
    v("unlockMessageSeconds", unlockMessageSeconds);
}

void MainMenu::operations(OperationTable& ops) {
    ops.add("BtnInputName", this, &MainMenu::BtnInputName);
    ops.add("BtnRename", this, &MainMenu::BtnRename);
    ops.add("ClickToggle", this, &MainMenu::ClickToggle);
    ops.add("ClickToggleAA", this, &MainMenu::ClickToggleAA);
    ops.add("BtnSettings", this, &MainMenu::BtnSettings);
    ops.add("LoadLevel", this, &MainMenu::LoadLevel);
    ops.add("ShowUnlockHint", this, &MainMenu::ShowUnlockHint);
}

void MainMenu::Start() {
    for (Button* button : btnsArr) required(button, "btnsArr").interactable = false;
    CheckLockedBtns();
    CheckToggleSettings();
    PlayerStats& stats = profile();
    // A blank name stored before the name entry refused it is asked for again.
    if (!stats.store().Exists("Name") || IsBlankName(stats.Name_())) {
        required(inputFieldGroup, "inputFieldGroup").alpha = 1.0f;
        return;
    }
    showName(false);
    showDriverName();
    // Last: a store that cannot be written (a full disk, a read-only folder) still leaves a usable menu.
    stats.SetName_(stats.Name_());
}

void MainMenu::Update() {
    if (_unlockMessageLeft <= 0.0f || !unlockMessage) return;
    _unlockMessageLeft -= static_cast<float>(engine().time().unscaledDeltaTime);
    if (_unlockMessageLeft <= 0.0f) banner(*unlockMessage).SetActive(false);
}

std::string MainMenu::UnlockHint(const std::string& championshipName) {
    static_assert(Championships::podiumPlaces == 3, "the hint names the podium as the top three");
    const std::vector<Championships::Championship>& championships = Championships::shipped().all();
    // The championship before a locked one is the one whose podium sets its key.
    for (std::size_t c = 1; c < championships.size(); ++c) {
        const Championships::Championship& earner = championships[c - 1];
        if (championships[c].name != championshipName || championships[c].unlockedByKey.empty()) continue;
        if (earner.unlocksKey != championships[c].unlockedByKey) return {};
        return "Finish in the top three of the " + earner.name + " championship to unlock " + championshipName;
    }
    return {};
}

void MainMenu::ShowUnlockHint(const std::string& championshipName) {
    const std::string hint = UnlockHint(championshipName);
    if (hint.empty() || !unlockMessage) return;
    unlockMessage->text = hint;
    banner(*unlockMessage).SetActive(true);
    _unlockMessageLeft = unlockMessageSeconds;
}

void LockedChampionshipTap::OnPointerClick(PointerEventData&) {
    const Button* button = gameObject().GetComponent<Button>();
    if (button && button->interactable) return;
    if (MainMenu* menu = engine().FindObjectOfType<MainMenu>()) menu->ShowUnlockHint(championship);
}

bool MainMenu::IsBlankName(const std::string& name) {
    return std::all_of(name.begin(), name.end(), [](unsigned char c) { return std::isspace(c) != 0; });
}

void MainMenu::CheckLockedBtns() {
    PlayerStats& stats = profile();
    // Every championship after the first has a button and a padlock, in table order.
    const std::vector<Championships::Championship>& championships = Championships::shipped().all();
    // Starts at 1 since the first championship has no lock, hence the shift by one: the third
    // championship (c = 2) uses `btnsArr[1]` and `lockImagesArr[1]`. `at` throws if the scene
    // lists too few.
    for (std::size_t c = 1; c < championships.size(); ++c) {
        const std::string& key = championships[c].unlockedByKey;
        // Only a stored 1 unlocks; a championship without a key stays locked.
        if (key.empty() || stats.StoredInt(key) != 1) continue;
        required(btnsArr.at(c - 1), "btnsArr").interactable = true;
        required(lockImagesArr.at(c - 1), "lockImagesArr").SetActive(false);
    }
}

void MainMenu::CheckToggleSettings() {
    PlayerStats& stats = profile();
    if (stats.UseAA() == 1) required(AAToggle, "AAToggle").setIsOn(true);
    // The stored camera, without storing it again; any value but the chase camera's races the
    // isometric one. The chosen toggle goes on first, so a group never sees both off.
    Toggle& chase = required(cam3dToggle, "cam3dToggle");
    Toggle& isometric = required(isoCamToggle, "isoCamToggle");
    const bool chaseChosen = stats.CameraType() == 1;
    (chaseChosen ? chase : isometric).SetIsOnWithoutNotify(true);
    (chaseChosen ? isometric : chase).SetIsOnWithoutNotify(false);
}

void MainMenu::BtnInputName() {
    if (!inputField) return;
    // Driver names key the race points and find the player's car, so an opponent's name is
    // refused, and a blank one, which would race as an empty row of the ranking.
    const std::string name = inputField->text();
    std::string refusal;
    if (IsBlankName(name))
        refusal = "Type a driver name";
    else if (std::find(opponentNames.begin(), opponentNames.end(), name) != opponentNames.end())
        refusal = "\"" + name + "\" already races here: choose another name";
    if (nameClashText) {
        nameClashText->text = refusal;
        nameClashText->gameObject().SetActive(!refusal.empty());
    }
    if (!refusal.empty()) return;
    if (_renaming) {
        try {
            profile().RenameDriver(name);
        } catch (const std::exception& e) {
            // A name another driver's points stand under, or a disk that refuses the rename:
            // the old name and its points stay.
            if (nameClashText) {
                nameClashText->text = e.what();
                nameClashText->gameObject().SetActive(true);
            }
            return;
        }
        _renaming = false;
    } else {
        profile().SetName_(name);
    }
    showName(false);
    showDriverName();
}

void MainMenu::BtnRename() {
    _renaming = true;
    required(inputField, "inputField").setText(profile().Name_());
    if (nameClashText) nameClashText->gameObject().SetActive(false);
    showName(true);
}

void MainMenu::showName(bool shown) {
    CanvasGroup& group = required(inputFieldGroup, "inputFieldGroup");
    group.alpha = shown ? 1.0f : 0.0f;
    group.blocksRaycasts = shown;
    required(playButtonsGroup, "playButtonsGroup").blocksRaycasts = !shown;
}

void MainMenu::showDriverName() {
    if (driverNameText) driverNameText->text = profile().Name_();
}

// The 3D toggle is asked first and wins if both are on; with both off the stored camera stays.
void MainMenu::ClickToggle() {
    if (required(cam3dToggle, "cam3dToggle").isOn())
        profile().SetCameraType(1);
    else if (required(isoCamToggle, "isoCamToggle").isOn())
        profile().SetCameraType(0);
}

void MainMenu::ClickToggleAA() { profile().SetUseAA(required(AAToggle, "AAToggle").isOn() ? 1 : 0); }

// The two animators get the same flag, so settings panel and buttons move together.
// `settingsIsOpen` changes last, after both references have proved to be set.
void MainMenu::BtnSettings() {
    bool open = !settingsIsOpen;
    required(settingsAmim, "settingsAmim").SetBool("open", open);
    required(btnsAmim, "btnsAmim").SetBool("open", open);
    settingsIsOpen = open;
}

void MainMenu::LoadLevel(const std::string& levelName) {
    const Championships& table = Championships::shipped();
    const Championships::Championship* championship = table.findByMenuScene(levelName);
    // A name that is no championship's menu scene is ignored, and nothing in the profile changes.
    if (!championship) return;
    PlayerStats& stats = profile();
    // The row's distance from the start of the table becomes the enum value, so the enumerators
    // must follow the table order: the second row gives 1.
    stats.championshipType = static_cast<PlayerStats::ChampionshipType>(championship - table.all().data());
    // A championship with no races counted yet starts at its first track; otherwise `trackName` is
    // left as it is.
    if (stats.StoredInt(championship->raceCounterKey) == 0) stats.trackName = *table.trackValue(championship->tracks.front());
    engine().scenes().LoadScene(levelName);
}

}  // namespace dirtline
