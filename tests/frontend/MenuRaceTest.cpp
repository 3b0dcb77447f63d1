// The championship menus: the opening slide of the track strip, browsing, the one play button,
// the standings table and the two tabs, clicked through the real scenes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>

#include "support/ChampionshipFixture.h"
#include "frontend/MenuRace.h"
#include "frontend/RacePicture.h"
#include "platform/tween/TweenSystem.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "profile/OpponentsStats.h"
#include "race/Championships.h"

namespace dirtline::test {
namespace {

// Drives the championship menu scenes the way a player does and reads the result back from the
// scene objects, PlayerStats and the store. A test first saves a race counter, standings or
// difficulty under the championship's key, then enters the menu scene and clicks. The saves come
// before the entry because the menu takes its opening state from them. Entering starts the opening
// slide of the strip, and arrow clicks are refused while a tween runs, so settle() stands between
// most steps.
class MenuRaceTest : public ChampionshipFixture {
protected:
    MenuRaceTest() : ChampionshipFixture("menu-race") {}
    // Looked up on each call, so a test that moves to another menu scene gets that scene's
    // component and not a reference into the one before.
    MenuRace& menu() { return get<MenuRace>("Canvas"); }
    glm::vec2 stripAt() { return get<RectTransform>(strip).anchoredPosition; }
    // Outlasts a slide of the strip: afterwards the tests read exact end positions and the arrows
    // accept clicks again.
    void settle() { engine->runSeconds(1.1); }
    // Find() passes over inactive objects, so the result holds the indices, 0 to 6 in rising
    // order, of the play buttons now active. With the counter at 3 the tests expect {3}.
    std::vector<int> activePlayButtons() {
        std::vector<int> out;
        for (int i = 0; i < 7; ++i)
            if (engine->Find(playButton(i))) out.push_back(i);
        return out;
    }
};

TEST_F(MenuRaceTest, TheStripSlidesToTheNextRaceAndOnlyItsPlayButtonShows) {
    struct Case {
        const char* scene;
        const char* counterKey;
        int counter;
    };
    // The counters take the first, a middle and the last index of the seven races, each with
    // another championship's scene and key.
    for (const Case& c : {Case{"Menu_Choose_Race_Rookie", "CurrentRaceRookie", 0},
                          Case{"Menu_Choose_Race_Amateur", "CurrentRaceAmateur", 3},
                          Case{"Menu_Choose_Race_Pro", "CurrentRacePro", 6}}) {
        store().Save(std::int32_t{c.counter}, c.counterKey);
        enterMenu(c.scene);
        // A menu may hand over to another scene on entry, as it does with a counter of 7, and the
        // lookups below would then miss their objects.
        ASSERT_EQ(engine->scenes().activeSceneName(), c.scene);
        // The count and the play button are checked before settle(): both must be right while the
        // strip is still sliding.
        EXPECT_EQ(menu().currentRaceCount, c.counter) << c.scene;
        EXPECT_EQ(activePlayButtons(), std::vector<int>{c.counter}) << c.scene;
        settle();
        // One card is 500 wide along the strip, so counter 3 ends at x = -1500 and counter 6 at
        // -3000. The comparison is exact: the slide has to land on its target, not near it.
        EXPECT_EQ(stripAt(), glm::vec2(-500.0f * static_cast<float>(c.counter), -29.0f)) << c.scene;
        // The active button now sits in the middle of the screen, where a player presses it.
        EXPECT_NEAR(engine->system<UiSystem>()->screenCenter(*engine->Find(playButton(c.counter)))->x, 640.0f, 0.01f);
    }
}

// The slide must aim at an absolute position. With counter 2 the strip ends at -1000 whether it
// starts at 0, 730 or -1500; a slide by a relative distance would carry the start offset into the
// result.
TEST_F(MenuRaceTest, TheOpeningSlideCentresTheNextRaceWhereverTheSceneLeftTheStrip) {
    enterMenu("Menu_Choose_Race_Rookie");
    for (float x0 : {0.0f, 730.0f, -1500.0f}) {
        for (int counter : {0, 2}) {
            PlayerStats::Instance->SetCurrentRaceRookie(counter);
            // The height is moved away as well, so the -29 expected below shows that the slide
            // sets both coordinates.
            get<RectTransform>(strip).anchoredPosition = {x0, 40.0f};
            // A second menu behaviour over the same scene objects starts its own opening slide.
            GameObject& o = engine->CreateGameObject("Menu2");
            // The references are filled in after AddComponent() and before settle() runs the
            // frames, so the slide finds the same strip and buttons as the scene's own menu.
            auto* second = o.AddComponent<MenuRace>();
            const MenuRace& scene = menu();
            second->trackImgContainer = scene.trackImgContainer;
            second->upgradesBtn = scene.upgradesBtn;
            second->standingsBtn = scene.standingsBtn;
            second->playButtons = scene.playButtons;
            settle();
            EXPECT_EQ(stripAt(), glm::vec2(-500.0f * static_cast<float>(counter), -29.0f)) << x0 << " " << counter;
            // Taken away at the end of the pass, so added menus do not pile up over the same
            // strip.
            engine->Destroy(o);
        }
    }
}

TEST_F(MenuRaceTest, ArrowsRefuseDuringAnyTweenAndAtTheEndsOfTheRange) {
    // Index 5 leaves one step to the right, enough to test an accepted click and then the end of
    // the range.
    store().Save(std::int32_t{5}, "CurrentRaceRookie");
    enterMenu("Menu_Choose_Race_Rookie");
    const std::string arrows = "Canvas/StripView/Arrows/";
    click(arrows + "RightArrow");  // during the opening slide
    EXPECT_EQ(menu().currentRaceCount, 5);
    settle();

    click(arrows + "RightArrow");
    EXPECT_EQ(menu().currentRaceCount, 6);
    click(arrows + "LeftArrow");  // the slide to 6 is still running
    EXPECT_EQ(menu().currentRaceCount, 6);
    settle();
    EXPECT_EQ(stripAt().x, -3000.0f);
    // On the last race the right arrow is hidden, and the operation still refuses.
    EXPECT_EQ(engine->Find(arrows + "RightArrow"), nullptr);
    menu().RightBtn();
    EXPECT_EQ(menu().currentRaceCount, 6);
    // A refused call must not start a slide either, not even one back to the place where the strip
    // already is.
    EXPECT_FALSE(engine->system<TweenSystem>()->IsTweening());

    // Any tween at all holds the arrows, not only the strip's.
    RectTransform& other = get<RectTransform>("Canvas/Cash");
    // Half a second on the cash label, which has nothing to do with the strip; the settle() below
    // outlasts it.
    engine->system<TweenSystem>()->MoveAnchored(other, other.anchoredPosition + glm::vec2(0, 10), 0.5f, Ease::Linear);
    click(arrows + "LeftArrow");
    EXPECT_EQ(menu().currentRaceCount, 6);
    settle();

    // Six steps from index 6 to 0. Each waits for its slide, since a click during the slide would
    // be dropped and the count would end above 0.
    for (int i = 0; i < 6; ++i) {
        click(arrows + "LeftArrow");
        settle();
    }
    EXPECT_EQ(engine->Find(arrows + "LeftArrow"), nullptr);
    EXPECT_NE(engine->Find(arrows + "RightArrow"), nullptr);
    menu().LeftBtn();
    EXPECT_EQ(menu().currentRaceCount, 0);
    EXPECT_EQ(stripAt().x, 0.0f);
    // Browsing never shows another race's play button, and only the races after the next wear a lock.
    EXPECT_EQ(activePlayButtons(), std::vector<int>{5});
    // Indices count from 0 and card names from 1: with the counter at 5, index 6 alone is locked,
    // which is the card Race7.
    for (int race = 0; race < 7; ++race)
        EXPECT_EQ(engine->Find(std::string(strip) + "/Race" + std::to_string(race + 1) + "/Lock") != nullptr, race > 5)
            << "race " << race + 1;
}

TEST_F(MenuRaceTest, TheStandingsListTheLeadersFirstAndTiesInTheOrderTheyWereEntered) {
    // Bob and Dee tie at 22, Ann and the player at 10. Each pair must keep its order of entry, so
    // the sort by points has to be stable.
    store().Save(StandingsMap{{"Ann", 10}, {"Bob", 22}, {player, 10}, {"Cid", 3}, {"Dee", 22}}, "OverallStandingsAmateur");
    store().Save(std::int32_t{2}, "CurrentRaceAmateur");
    enterMenu("Menu_Choose_Race_Amateur");
    // Five drivers fill the first five of eight rows; the last three keep the dash and the blank
    // points.
    const std::vector<std::pair<std::string, std::string>> expected{
        {"Bob", "22"}, {"Dee", "22"}, {"Ann", "10"}, {player, "10"}, {"Cid", "3"}, {"-", ""}, {"-", ""}, {"-", ""}};
    for (std::size_t i = 0; i < expected.size(); ++i) {
        const std::string row = "Canvas/StandingsPanel/Row" + std::to_string(i + 1) + "/";
        EXPECT_EQ(get<Text>(row + "Name").text, expected[i].first) << i;
        EXPECT_EQ(get<Text>(row + "Points").text, expected[i].second) << i;
    }
}

TEST_F(MenuRaceTest, AbsentOrEmptyStandingsLeaveTheTableAsTheSceneHasIt) {
    for (bool absent : {true, false}) {
        enterMenu("Menu_Choose_Race_Rookie", [&] {
            if (absent) store().Delete("OverallStandingsRookie");  // as a retry or the trophy room leaves it
            else store().Save(StandingsMap{}, "OverallStandingsRookie");
        });
        EXPECT_EQ(get<Text>("Canvas/StandingsPanel/Row1/Name").text, "-");
        EXPECT_EQ(get<Text>("Canvas/StandingsPanel/Row1/Points").text, "");
        // Showing the menu neither creates the missing key nor removes the empty map.
        EXPECT_EQ(store().Exists("OverallStandingsRookie"), !absent);
    }
}

TEST_F(MenuRaceTest, TabsFadeThePanelsAndOnlyTheShownPanelTakesClicks) {
    enterMenu("Menu_Choose_Race_Rookie");
    Image& shopTab = get<Image>("Canvas/Tabs/UpgradesTab");
    Image& standingsTab = get<Image>("Canvas/Tabs/StandingsTab");
    CanvasGroup& shop = get<CanvasGroup>("Canvas/ShopPanel");
    CanvasGroup& standings = get<CanvasGroup>("Canvas/StandingsPanel");
    // The shop tab opens at 0.4, while a tab left by a click goes to 0.2, as checked further down.
    // The two values are separate.
    EXPECT_FLOAT_EQ(shopTab.color.a, 0.4f);
    EXPECT_FLOAT_EQ(standingsTab.color.a, 1.0f);

    // The shop is faded out: its buy buttons are not there for the pointer.
    click("Canvas/ShopPanel/Engine/BuyButton");
    EXPECT_EQ(PlayerStats::Instance->EngineUpgradeCount(), 0);

    click("Canvas/Tabs/UpgradesTab");
    // No settle() comes between the click and these checks, so the alphas must have reached their
    // end values by the time click() returns.
    EXPECT_EQ(shop.alpha, 1.0f);
    EXPECT_EQ(standings.alpha, 0.0f);
    EXPECT_FLOAT_EQ(shopTab.color.a, 1.0f);
    EXPECT_FLOAT_EQ(standingsTab.color.a, 0.2f);
    // The same click that did nothing above now buys, which shows that the hidden panel stopped
    // the first one and not the button or the price.
    click("Canvas/ShopPanel/Engine/BuyButton");
    EXPECT_EQ(PlayerStats::Instance->EngineUpgradeCount(), 1);

    click("Canvas/Tabs/StandingsTab");
    EXPECT_EQ(shop.alpha, 0.0f);
    EXPECT_EQ(standings.alpha, 1.0f);
    EXPECT_FLOAT_EQ(shopTab.color.a, 0.2f);
    EXPECT_FLOAT_EQ(standingsTab.color.a, 1.0f);
    // The tabs keep the colour of their images.
    EXPECT_EQ(glm::vec3(shopTab.color), glm::vec3(standingsTab.color));
}

TEST_F(MenuRaceTest, PlayAndMenuButtonsLoadTheirScenes) {
    enterMenu("Menu_Choose_Race_Rookie");
    EXPECT_EQ(get<Text>(std::string(strip) + "/Race2/Label").text, "RACE 2  AUSTRALIA");
    EXPECT_EQ(get<Image>(std::string(strip) + "/Race2").sprite, "tracks/australia");
    click("Canvas/MenuButton");
    engine->runFrames(2);
    EXPECT_EQ(engine->scenes().activeSceneName(), "Main_Menu");

    click("Canvas/MainButtons/PlayButtons/RookieButton");
    // As long as settle(): the championship menu is entered anew here, and its opening slide has
    // to end before the play button is clicked.
    engine->runSeconds(1.1);
    click(playButton(0));
    EXPECT_EQ(engine->scenes().activeSceneName(), "Canada");
}

TEST_F(MenuRaceTest, EachMenuShowsItsChampionshipsTitleAndSevenTracksFromTheTable) {
    // The expected values come from the championship table itself. Its track "Australia" at index
    // 1 of Rookie, for example, must give card Race2 the sprite "tracks/australia" and the label
    // "RACE 2  AUSTRALIA".
    for (const Championships::Championship& c : Championships::shipped().all()) {
        SCOPED_TRACE(c.menuScene);
        enterMenu(c.menuScene.c_str());
        ASSERT_EQ(engine->scenes().activeSceneName(), c.menuScene);
        EXPECT_EQ(get<Text>("Canvas/Title").text, c.title);
        for (int race = 0; race < 7; ++race) {
            const std::string card = std::string(strip) + "/Race" + std::to_string(race + 1);
            std::string lower = c.tracks[static_cast<std::size_t>(race)], upper = lower;
            // The parameter is unsigned char because std::tolower and std::toupper are undefined
            // for negative values, which a plain char may hold.
            std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char ch) { return std::tolower(ch); });
            std::transform(upper.begin(), upper.end(), upper.begin(), [](unsigned char ch) { return std::toupper(ch); });
            EXPECT_EQ(RacePicture::TrackSceneOf(get<Button>(playButton(race))), c.tracks[static_cast<std::size_t>(race)]);
            EXPECT_EQ(get<Image>(card).sprite, "tracks/" + lower);
            EXPECT_EQ(get<Text>(card + "/Label").text, "RACE " + std::to_string(race + 1) + "  " + upper);
        }
    }
    // The fourth Amateur race goes back to the Rookie opener, with the faster field.
    store().Save(std::int32_t{3}, "CurrentRaceAmateur");
    enterMenu("Menu_Choose_Race_Amateur");
    EXPECT_EQ(get<Text>("Canvas/Title").text, "AMATEUR CHAMPIONSHIP");
    // Index 3 lies 1500 along the strip, so its button reaches the middle when the slide is over.
    settle();
    click(playButton(3));
    EXPECT_EQ(engine->scenes().activeSceneName(), "Canada");
}

TEST_F(MenuRaceTest, AMenuNamingNoChampionshipOfTheTableSaysSoAndGivesNoRaceATrack) {
    enterMenu("Menu_Choose_Race_Rookie");
    // Empties the track names the first Awake() left in the buttons. Otherwise the empty names
    // expected below could not be told from old ones that nobody touched.
    for (int race = 0; race < 7; ++race)
        for (PersistentCall& call : get<Button>(playButton(race)).onClick.persistentCalls) call.stringArgument.clear();
    menu().championship = "Junior";
    Log::clear();
    // Called by hand, because the component has already gone through its Awake() with the scene's
    // own championship.
    menu().Awake();
    EXPECT_TRUE(Log::contains(LogLevel::Error, "no championship \"Junior\" (field 'championship')"));
    for (int race = 0; race < 7; ++race) EXPECT_EQ(RacePicture::TrackSceneOf(get<Button>(playButton(race))), "");
    Log::clear();
}

// Counter 7 is one past the last index, so no race is left to show. The player leads by 70 to 40
// and so earns the amateur championship.
TEST_F(MenuRaceTest, AChampionshipWithAllSevenRacesRunGoesOnToTheTrophyRoom) {
    // The results of the seventh race were left by closing the game, not by the back button.
    store().Save(std::int32_t{7}, "CurrentRaceRookie");
    store().Save(StandingsMap{{player, 70}, {"Ann", 40}}, "OverallStandingsRookie");
    enterMenu("Menu_Choose_Race_Rookie");
    EXPECT_EQ(engine->scenes().activeSceneName(), "End_Championship");
    // One more frame before the counter and the unlock are read, since the scene has only just
    // changed.
    engine->frame();
    EXPECT_EQ(PlayerStats::Instance->CurrentRaceRookie(), 0);
    EXPECT_EQ(PlayerStats::Instance->AmateurChampStat(), 1);
}

// The championship menu shows the stored difficulty and changes it with the same steps as the
// settings panel, with either tab open; the main menu then shows the new level.
TEST_F(MenuRaceTest, TheDifficultyButtonShowsTheStoredLevelAndChangesIt) {
    const std::string button = "Canvas/DifficultyButton";
    for (const char* scene : {"Menu_Choose_Race_Rookie", "Menu_Choose_Race_Pro"}) {
        SCOPED_TRACE(scene);
        // Back to 0, Easy, for each scene: the pass before ended at Hard, and both menus use the
        // one key.
        store().Save(std::int32_t{0}, PlayerStats::difficultyKey);
        enterMenu(scene);
        EXPECT_EQ(get<Text>(button + "/Value").text, "Easy");
        click(button);
        EXPECT_EQ(get<Text>(button + "/Value").text, "Normal");
        EXPECT_EQ(store().Load<std::int32_t>(PlayerStats::difficultyKey), 1);
        click("Canvas/Tabs/UpgradesTab");
        engine->runSeconds(0.5);
        click(button);
        EXPECT_EQ(get<Text>(button + "/Value").text, "Hard");
        EXPECT_EQ(PlayerStats::Instance->Difficulty(), PlayerStats::DifficultyLevel::Hard);
    }

    click("Canvas/MenuButton");
    engine->runFrames(3);
    ASSERT_EQ(engine->scenes().activeSceneName(), "Main_Menu");
    EXPECT_EQ(get<Text>("Canvas/SettingsPanel/DifficultyButton/Value").text, "Hard");
}

}  // namespace
}  // namespace dirtline::test
