// The boot scene and the main menu, clicked through the real widgets and frame loop.
#include <fstream>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "support/GameFixture.h"
#include "frontend/MainMenu.h"
#include "platform/anim/Animator.h"
#include "platform/render/RenderQuality.h"
#include "platform/scene/SceneLoader.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"
#include "platform/ui/ToggleGroup.h"
#include "profile/PlayerStats.h"

namespace dirtline::test {
namespace {

// Each test sets up saved state, boots, acts on the menu and then compares what the widgets show
// with what PlayerStats and the store hold. Values are saved before the boot that is meant to read
// them, because the menu takes its first appearance from the profile. A stored "Name" matters
// most: without a usable one the name panel lies over the other buttons, so tests that click the
// settings save "Ann" first. Most steps go through click(), but a few call MainMenu directly to
// reach a state that clicks would not give.
const std::string buttons = "Canvas/MainButtons/PlayButtons/";
// Both prefixes end in a slash so that a child's name can be appended directly; the panel object
// itself has to be addressed without it, as "Canvas/SettingsPanel".
const std::string settings = "Canvas/SettingsPanel/";

class MainMenuTest : public GameFixture {
protected:
    MainMenuTest() : GameFixture("main-menu") {}
    // The panels are looked up again on each call rather than kept, so these helpers still work
    // after a test boots a second time.
    CanvasGroup& namePanel() { return get<CanvasGroup>("Canvas/InputPanel"); }
    CanvasGroup& playButtons() { return get<CanvasGroup>("Canvas/MainButtons/PlayButtons"); }
    // Needs both signs of a lock, the disabled button and its "Lock" child. A true result proves
    // both, while a false one only says that at least one of them is absent.
    bool locked(const std::string& button) {
        return !get<Button>(buttons + button).interactable && engine->Find(buttons + button + "/Lock") != nullptr;
    }
    // Selecting everything first makes the new text replace what an earlier attempt left;
    // otherwise "Maples" typed after a refused "Maple" would be added to it. The frame lets the UI
    // take the queued key and text before the confirm button is clicked.
    void typeName(const std::string& name) {
        click("Canvas/InputPanel/NameField");
        engine->system<UiSystem>()->queueKey(UiKey::SelectAll);
        engine->system<UiSystem>()->queueText(name);
        engine->frame();
        click("Canvas/InputPanel/ConfirmButton");
    }
};

TEST_F(MainMenuTest, FirstLaunchShowsTheNameEntryAndLocksTheLaterChampionships) {
    boot();
    // A CanvasGroup's visibility and its hold on clicks are separate values, so both are checked:
    // alpha 1 shows the panel, and blocksRaycasts decides whether it catches the pointer.
    EXPECT_EQ(namePanel().alpha, 1.0f);
    EXPECT_TRUE(namePanel().blocksRaycasts);
    EXPECT_FALSE(playButtons().blocksRaycasts);
    EXPECT_TRUE(locked("AmateurButton"));
    EXPECT_TRUE(locked("ProButton"));
    EXPECT_FALSE(get<Toggle>(settings + "AAToggle").isOn());
    EXPECT_FALSE(store().Exists("Name"));
    // The focus starts in the name field.
    EXPECT_EQ(engine->system<UiSystem>()->eventSystem()->currentSelectedGameObject(),
              engine->Find("Canvas/InputPanel/NameField"));

    click(buttons + "RookieButton");  // covered by the name panel: nothing happens
    EXPECT_EQ(engine->scenes().activeSceneName(), "Main_Menu");
}

// The name panel has to give up both its visibility and its hold on clicks, while the play buttons
// gain theirs. The click on Rookie then proves it in practice, since the same click does nothing
// while the panel is up.
TEST_F(MainMenuTest, ConfirmingANameStoresItAndOpensTheChampionshipButtons) {
    boot();
    typeName("Ann");
    EXPECT_EQ(store().Load<std::string>("Name"), "Ann");
    EXPECT_EQ(namePanel().alpha, 0.0f);
    EXPECT_FALSE(namePanel().blocksRaycasts);
    EXPECT_TRUE(playButtons().blocksRaycasts);

    click(buttons + "RookieButton");
    EXPECT_EQ(engine->scenes().activeSceneName(), "Menu_Choose_Race_Rookie");
    // The choice is read after the scene change, so it must outlive the main menu for the race
    // menu to use it.
    EXPECT_EQ(PlayerStats::Instance->championshipType, PlayerStats::ChampionshipType::Rookie);
}

TEST_F(MainMenuTest, EnterInTheNameFieldConfirmsAsOkDoesButLeavingTheFieldDoesNot) {
    boot();
    UiSystem& ui = *engine->system<UiSystem>();
    click("Canvas/InputPanel/NameField");
    ui.queueText("Ann");
    engine->frame();
    click("Canvas/InputPanel/Prompt");  // off the field: the edit ends, nothing is confirmed
    EXPECT_FALSE(store().Exists("Name"));
    EXPECT_EQ(namePanel().alpha, 1.0f);

    click("Canvas/InputPanel/NameField");
    // Nothing is typed after coming back to the field, so storing "Ann" here also shows that the
    // text survived the edit that ended without confirming.
    ui.queueKey(UiKey::Enter);
    engine->frame();
    EXPECT_EQ(store().Load<std::string>("Name"), "Ann");
    EXPECT_EQ(namePanel().alpha, 0.0f);
    EXPECT_TRUE(playButtons().blocksRaycasts);
}

TEST_F(MainMenuTest, AnOpponentsNameIsRefusedWithAMessageUnderTheField) {
    boot();
    typeName("Maple");
    EXPECT_FALSE(store().Exists("Name"));
    EXPECT_EQ(namePanel().alpha, 1.0f);
    EXPECT_FALSE(playButtons().blocksRaycasts);
    ASSERT_NE(engine->Find("Canvas/InputPanel/NameClash"), nullptr);
    EXPECT_NE(get<Text>("Canvas/InputPanel/NameClash").text.find("Maple"), std::string::npos);

    // The accepted name begins with a refused one, which pins the comparison to the whole name and
    // not to a prefix.
    typeName("Maples");
    EXPECT_EQ(store().Load<std::string>("Name"), "Maples");
    EXPECT_EQ(engine->Find("Canvas/InputPanel/NameClash"), nullptr) << "the message goes with the accepted name";
}

// The name entry refuses the drivers that the race scenes put on the grid; a scene with another
// roster would let a clash through again.
TEST_F(MainMenuTest, TheRefusedNamesAreEveryRaceScenesOpponents) {
    boot();
    // The check runs one way: each opponent found in a scene must be in this list, but a name in
    // the list that no scene uses would go unnoticed.
    const std::vector<std::string>& refused = get<MainMenu>("MainMenu").opponentNames;
    int races = 0;
    for (const std::string& scene : engine->scenes().sceneNames()) {
        std::ifstream in(std::filesystem::path(DIRTLINE_SOURCE_DATA_DIR) / "scenes" / (scene + ".json"));
        // The last two arguments make a syntax error throw, which fails the test, and let the
        // scene files contain comments.
        const nlohmann::json file = nlohmann::json::parse(in, nullptr, true, true);
        const auto objects = SceneLoader::sceneObjects(DIRTLINE_SOURCE_DATA_DIR, file, scene);
        ASSERT_TRUE(objects) << scene;
        for (const nlohmann::json& object : *objects)
            for (const nlohmann::json& component : object.value("components", nlohmann::json::array()))
                if (component.value("type", "") == "RaceManager" && component.contains("opponentNames")) {
                    ++races;
                    for (const std::string name : component["opponentNames"])
                        EXPECT_NE(std::find(refused.begin(), refused.end(), name), refused.end()) << scene << ": " << name;
                }
    }
    // Without this count the test would pass with nothing compared if the component or its key
    // were renamed. Adding or removing a race scene with opponents means changing the number.
    EXPECT_EQ(races, 11);
}

// A blank name would race as an empty row of the ranking.
TEST_F(MainMenuTest, ABlankNameIsRefusedAndOneStoredBeforeIsAskedForAgain) {
    boot();
    // The empty string, plain spaces and a tab with a space all count as blank. The refusal uses
    // the same label as a name clash, with its own text.
    for (const char* blank : {"", "   ", "\t "}) {
        SCOPED_TRACE(testing::Message() << '"' << blank << '"');
        typeName(blank);
        EXPECT_FALSE(store().Exists("Name"));
        EXPECT_EQ(namePanel().alpha, 1.0f);
        EXPECT_FALSE(playButtons().blocksRaycasts);
        ASSERT_NE(engine->Find("Canvas/InputPanel/NameClash"), nullptr);
        EXPECT_EQ(get<Text>("Canvas/InputPanel/NameClash").text, "Type a driver name");
    }
    // Only a name made wholly of white space is refused; the leading space of " Ann" is neither an
    // error nor trimmed before saving.
    typeName(" Ann");
    EXPECT_EQ(store().Load<std::string>("Name"), " Ann");
    EXPECT_EQ(engine->Find("Canvas/InputPanel/NameClash"), nullptr);

    // Saved straight to the store, since the menu itself would refuse it. The next boot must treat
    // it like a missing name and ask again.
    store().Save(std::string_view(" "), "Name");
    boot();
    EXPECT_EQ(namePanel().alpha, 1.0f);
    EXPECT_FALSE(playButtons().blocksRaycasts);
    typeName("Ann");
    EXPECT_EQ(store().Load<std::string>("Name"), "Ann");
    EXPECT_TRUE(playButtons().blocksRaycasts);
}

// The two flags are independent and are compared with exactly 1. In the case {2, 1} the 2 leaves
// Amateur locked while Pro is open, so a test for "not zero", or one that made Pro depend on
// Amateur, would fail.
TEST_F(MainMenuTest, OnlyAStoredOneUnlocksAChampionship) {
    struct Case {
        std::int32_t amateur, pro;
        bool amateurLocked, proLocked;
    };
    for (const Case& c : {Case{0, 0, true, true}, Case{1, 0, false, true}, Case{2, 1, true, false}, Case{1, 1, false, false}}) {
        store().Save(std::string_view("Ann"), "Name");
        store().Save(c.amateur, "AmateurChampStat");
        store().Save(c.pro, "ProChampStat");
        boot();
        EXPECT_EQ(locked("AmateurButton"), c.amateurLocked) << c.amateur;
        EXPECT_EQ(locked("ProButton"), c.proLocked) << c.pro;
    }
    // Relies on the last case of the loop, {1, 1}, still being booted; reordering the cases could
    // leave this button locked.
    click(buttons + "ProButton");
    EXPECT_EQ(engine->scenes().activeSceneName(), "Menu_Choose_Race_Pro");
}

TEST_F(MainMenuTest, TheStoredAntiAliasingSwitchesTheToggleOnButNeverOff) {
    store().Save(std::int32_t{1}, "UseAA");
    store().Save(std::string_view("Ann"), "Name");  // else the name panel covers the settings
    boot();
    EXPECT_TRUE(get<Toggle>(settings + "AAToggle").isOn());
    // The toggle starts ticked, so the first click stores 0 and the second 1. Each click writes
    // the key at once, with no separate step to save.
    click(settings + "AAToggle");
    EXPECT_EQ(store().Load<std::int32_t>("UseAA"), 0);
    click(settings + "AAToggle");
    EXPECT_EQ(store().Load<std::int32_t>("UseAA"), 1);
}

TEST_F(MainMenuTest, CameraTogglesShowAndStoreTheChoiceAndBothOffKeepsIt) {
    store().Save(std::string_view("Ann"), "Name");
    struct Case {
        std::int32_t stored;
        bool chase;  // the chase camera's toggle is ticked, else the isometric one's
    };
    // Any value but the chase camera's races the isometric camera.
    for (const Case& c : {Case{1, true}, Case{0, false}, Case{7, false}}) {
        SCOPED_TRACE(c.stored);
        // The value 7 shows that displaying an unknown choice does not tidy it up: the isometric
        // toggle is ticked, yet the store still holds 7.
        store().Save(c.stored, "CameraType");
        boot();
        EXPECT_EQ(get<Toggle>(settings + "Camera3DToggle").isOn(), c.chase);
        EXPECT_EQ(get<Toggle>(settings + "IsoCameraToggle").isOn(), !c.chase);
        EXPECT_EQ(store().Load<std::int32_t>("CameraType"), c.stored) << "showing it stores nothing";
    }
    // Starts from the isometric camera so that the click on the other toggle is a real change,
    // from 0 to 1.
    store().Save(std::int32_t{0}, "CameraType");
    boot();
    click(settings + "Camera3DToggle");
    EXPECT_EQ(PlayerStats::Instance->CameraType(), 1);
    EXPECT_FALSE(get<Toggle>(settings + "IsoCameraToggle").isOn());  // one group
    click(settings + "IsoCameraToggle");
    EXPECT_EQ(PlayerStats::Instance->CameraType(), 0);

    // With both toggles off, the type is set to 1 by hand, unlike the 0 left by the last click.
    // ClickToggle must then keep it; treating "chase not ticked" as isometric would turn it into
    // 0.
    get<ToggleGroup>("Canvas/SettingsPanel").SetAllTogglesOff(false);
    PlayerStats::Instance->SetCameraType(1);
    engine->FindObjectOfType<MainMenu>()->ClickToggle();
    EXPECT_EQ(PlayerStats::Instance->CameraType(), 1);
}

// The graphics row cycles Auto, High, Low and back, storing each choice and putting it in force;
// a profile that never chose stores nothing for it, and a stored choice is in force from the boot.
TEST_F(MainMenuTest, TheGraphicsButtonCyclesItsChoicesAndTheBootPutsTheStoredOneInForce) {
    store().Save(std::string_view("Ann"), "Name");
    boot();
    EXPECT_FALSE(store().Exists("GraphicsQuality")) << "the first boot writes no graphics key";
    RenderQuality& quality = *engine->system<RenderQuality>();
    EXPECT_EQ(quality.mode(), RenderQuality::Mode::Auto);
    click("Canvas/SettingsButton");
    // Gives the settings panel time to open before its row is read and clicked.
    engine->runFrames(30);
    const std::string row = settings + "GraphicsButton";
    EXPECT_EQ(get<Text>(row + "/Value").text, "Auto");
    // The stored numbers follow the order of the clicks: from Auto, which is 0, they go to 1, 2
    // and back to 0.
    const struct {
        const char* label;
        std::int32_t stored;
        RenderQuality::Mode mode;
    } cycle[] = {{"High", 1, RenderQuality::Mode::High},
                 {"Low", 2, RenderQuality::Mode::Low},
                 {"Auto", 0, RenderQuality::Mode::Auto}};
    for (const auto& step : cycle) {
        click(row);
        EXPECT_EQ(get<Text>(row + "/Value").text, step.label);
        EXPECT_EQ(store().Load<std::int32_t>("GraphicsQuality"), step.stored);
        EXPECT_EQ(quality.mode(), step.mode) << step.label;
    }

    store().Save(std::int32_t{2}, "GraphicsQuality");
    // The `quality` reference came from the engine destroyed here, so the checks below fetch the
    // system again. Booting in steps lets the mode be read after the first frame, ahead of the
    // menu's text after the second.
    engine.reset();
    start();
    ASSERT_TRUE(engine->scenes().loadNow("Preload"));
    engine->frame();
    EXPECT_EQ(engine->system<RenderQuality>()->mode(), RenderQuality::Mode::Low) << "in force from the boot scene";
    engine->frame();
    EXPECT_EQ(get<Text>(row + "/Value").text, "Low");
}

// Where the platform plays Low for a profile that never chose (the browser), the row shows Low
// without storing it, and the next click goes on to Auto.
TEST_F(MainMenuTest, AProfileThatNeverChosePlaysThePlatformsDefault) {
    store().Save(std::string_view("Ann"), "Name");
    // start() and the load are separate here because the platform's default has to be set before
    // the boot scene reads the profile.
    start();
    engine->system<RenderQuality>()->setDefaultMode(RenderQuality::Mode::Low);
    ASSERT_TRUE(engine->scenes().loadNow("Preload"));
    engine->runFrames(2);
    EXPECT_EQ(engine->system<RenderQuality>()->level(), RenderQuality::Level::Low);
    click("Canvas/SettingsButton");
    engine->runFrames(30);
    const std::string row = settings + "GraphicsButton";
    EXPECT_EQ(get<Text>(row + "/Value").text, "Low");
    EXPECT_FALSE(store().Exists("GraphicsQuality"));
    click(row);
    EXPECT_EQ(get<Text>(row + "/Value").text, "Auto");
    // A stored 0 is not the same as no key: without one the profile follows the platform's Low,
    // while 0 asks for Auto.
    EXPECT_EQ(store().Load<std::int32_t>("GraphicsQuality"), 0);
    EXPECT_EQ(engine->system<RenderQuality>()->mode(), RenderQuality::Mode::Auto);
}

// The difficulty button steps Easy, Normal, Hard and round again from wherever the profile
// stands, storing each choice; showing it writes nothing, so a profile that never chose keeps no
// key through the boot.
TEST_F(MainMenuTest, TheDifficultyButtonCyclesTheLevelsAndStoresEachChoice) {
    store().Save(std::string_view("Ann"), "Name");
    boot();
    EXPECT_FALSE(store().Exists(PlayerStats::difficultyKey)) << "the boot writes no difficulty";
    click("Canvas/SettingsButton");
    engine->runFrames(30);
    const std::string row = settings + "DifficultyButton";
    EXPECT_EQ(get<Text>(settings + "DifficultyCaption").text, "Difficulty");
    EXPECT_EQ(get<Text>(row + "/Value").text, "Normal");
    EXPECT_FALSE(store().Exists(PlayerStats::difficultyKey));
    // The sequence begins after Normal, which is 1, and passes the wrap from Hard to Easy, 2 to 0.
    // It ends on Hard so that the boot below can tell a kept choice from the default.
    const struct {
        const char* label;
        std::int32_t stored;
    } cycle[] = {{"Hard", 2}, {"Easy", 0}, {"Normal", 1}, {"Hard", 2}};
    for (const auto& step : cycle) {
        click(row);
        EXPECT_EQ(get<Text>(row + "/Value").text, step.label);
        EXPECT_EQ(store().Load<std::int32_t>(PlayerStats::difficultyKey), step.stored) << step.label;
        EXPECT_EQ(static_cast<std::int32_t>(PlayerStats::Instance->Difficulty()), step.stored);
    }

    boot();
    EXPECT_EQ(get<Text>(row + "/Value").text, "Hard") << "kept across launches";
}

// A stored value that names no level, or a file that cannot be read, shows Normal and is left as
// it is until the player chooses; the first click then goes on from Normal, and a damaged file is
// kept aside rather than failing the save.
TEST_F(MainMenuTest, AnUnknownDifficultyIsKeptAndADamagedOneSetAsideBothShowingNormalUntilAChoice) {
    // The values 3 and -1 lie just outside the levels 0 to 2, and the three bytes stand in for a
    // file that does not load. An empty `bytes` marks the cases that save a readable value.
    const struct {
        const char* what;
        std::int32_t value;
        std::vector<std::uint8_t> bytes;  // written in place of the value
    } cases[] = {{"too high", 3, {}}, {"negative", -1, {}}, {"unreadable", 0, {0x41, 0x42, 0x43}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The key doubles as the file's name in the save folder, which lets the test damage or
        // compare the file directly. Each case overwrites the choice the previous one stored.
        const std::filesystem::path file = saveFolder / PlayerStats::difficultyKey;
        if (c.bytes.empty())
            store().Save(c.value, PlayerStats::difficultyKey);
        else
            writeBytes(file, c.bytes);
        const std::vector<std::uint8_t> before = readBytes(file);
        store().Save(std::string_view("Ann"), "Name");
        boot();
        const std::string row = settings + "DifficultyButton";
        EXPECT_EQ(get<Text>(row + "/Value").text, "Normal");
        if (c.bytes.empty())
            EXPECT_EQ(readBytes(file), before) << "showing rewrites nothing";
        else
            EXPECT_EQ(readBytes(saveFolder / "Difficulty.corrupt"), c.bytes) << "set aside at boot";
        click("Canvas/SettingsButton");
        engine->runFrames(30);
        click(row);
        EXPECT_EQ(get<Text>(row + "/Value").text, "Hard");
        // Going on from Normal gives 1 + 1 = 2 in all three cases. Stepping from the raw value
        // would differ: -1 + 1 is 0, Easy, and 3 + 1 wrapped over three levels is 1, Normal.
        EXPECT_EQ(store().Load<std::int32_t>(PlayerStats::difficultyKey), 2);
    }
}

// The panel and the main buttons have separate animators, each with its own "open" flag, and one
// click must flip both. No extra frames are run here, so the panel's state has to have changed by
// the time click() returns.
TEST_F(MainMenuTest, TheSettingsButtonOpensAndClosesBothPanels) {
    store().Save(std::string_view("Ann"), "Name");
    boot();
    Animator& panel = get<Animator>("Canvas/SettingsPanel");
    Animator& mainButtons = get<Animator>("Canvas/MainButtons");
    click("Canvas/SettingsButton");
    EXPECT_TRUE(panel.GetBool("open"));
    EXPECT_TRUE(mainButtons.GetBool("open"));
    EXPECT_EQ(panel.currentState(), "Open");
    click("Canvas/SettingsButton");
    EXPECT_FALSE(panel.GetBool("open"));
    EXPECT_FALSE(mainButtons.GetBool("open"));
    EXPECT_EQ(panel.currentState(), "Closed");
}

// The track is set to Brazil before each call. A counter of 0 must replace it with the
// championship's first track, such as Portugal for Amateur; a counter of 3 or 6 means races were
// already run, and Brazil must stay.
TEST_F(MainMenuTest, LoadLevelRecordsTheChampionshipAndItsFirstTrackOnlyAtTheStart) {
    struct Case {
        const char* scene;
        const char* counterKey;
        std::int32_t counter;
        PlayerStats::ChampionshipType championship;
        std::int32_t track;
    };
    using C = PlayerStats::ChampionshipType;
    for (const Case& c : {Case{"Menu_Choose_Race_Rookie", "CurrentRaceRookie", 0, C::Rookie, trackNumber("Canada")},
                          Case{"Menu_Choose_Race_Amateur", "CurrentRaceAmateur", 0, C::Amateur, trackNumber("Portugal")},
                          Case{"Menu_Choose_Race_Amateur", "CurrentRaceAmateur", 3, C::Amateur, trackNumber("Brazil")},
                          Case{"Menu_Choose_Race_Pro", "CurrentRacePro", 0, C::Professional, trackNumber("Japan")},
                          Case{"Menu_Choose_Race_Pro", "CurrentRacePro", 6, C::Professional, trackNumber("Brazil")}}) {
        store().Save(c.counter, c.counterKey);
        boot();
        PlayerStats::Instance->trackName = trackNumber("Brazil");
        // Called directly because no name is stored in this test, so the name panel would cover
        // the buttons. The scene change is seen only after the next frame.
        engine->FindObjectOfType<MainMenu>()->LoadLevel(c.scene);
        engine->frame();
        EXPECT_EQ(engine->scenes().activeSceneName(), c.scene);
        EXPECT_EQ(PlayerStats::Instance->championshipType, c.championship) << c.scene << " " << c.counter;
        EXPECT_EQ(PlayerStats::Instance->trackName, c.track) << c.scene << " " << c.counter;
        // The track is recorded in PlayerStats only; opening a championship menu must not write it
        // to the save.
        EXPECT_FALSE(store().Exists("TrackName"));
    }

    boot();
    // Set by hand so that the refused call has a known value to leave untouched.
    PlayerStats::Instance->championshipType = C::Amateur;
    engine->FindObjectOfType<MainMenu>()->LoadLevel("Canada");  // not a championship menu
    engine->frame();
    EXPECT_EQ(engine->scenes().activeSceneName(), "Main_Menu");
    EXPECT_EQ(PlayerStats::Instance->championshipType, C::Amateur);
}

}  // namespace
}  // namespace dirtline::test
