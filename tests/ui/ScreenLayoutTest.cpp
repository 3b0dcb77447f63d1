// Every shipped screen at every screen size players have: loaded headless, walked widget by
// widget (LayoutCheck) and resized in place, so a screen that only fits after a fresh load fails.
#include <gtest/gtest.h>

#include <functional>

#include "support/GameFixture.h"
#include "support/LayoutCheck.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiStatePose.h"
#include "profile/OpponentsStats.h"
#include "profile/PlayerStats.h"
#include "race/RaceManager.h"

namespace dirtline::test {
namespace {

// Desktop and tablet shapes, the phones of today held both ways, and a square window.
const glm::vec2 sizes[] = {{1280, 720}, {2340, 1080}, {2400, 1080}, {1024, 768}, {720, 720}, {1080, 2340}};

std::string describe(glm::vec2 s) { return std::to_string(int(s.x)) + "x" + std::to_string(int(s.y)); }

// Points fall by nine from 70 to 7, so there are no ties and the order is fixed. Eight entries
// fill the table down to Row8, and names from two letters to over twenty try the width of the name
// column.
StandingsMap eightDrivers() {
    StandingsMap map;
    const char* names[] = {"Player", "Maximilian Oberhausen", "Bo", "Carla", "Dmitri", "Eve", "Farouk", "Gwen"};
    for (int i = 0; i < 8; ++i) map.set(names[i], 70 - 9 * i);
    return map;
}

// Runs a table of cases: each opens one screen, which is then resized through all sizes and
// checked at each. The using lines make the fixture's members public, because the lambdas in the
// tables stand outside the class.
class ScreenLayout : public GameFixture {
public:
    ScreenLayout() : GameFixture("screen-layout") {}
    using GameFixture::boot;
    using GameFixture::click;
    using GameFixture::engine;

    struct Screen {
        const char* name;
        // Takes the fixture as an argument because the tables are built before any test object
        // exists.
        std::function<void(ScreenLayout&)> open;
        std::vector<std::string> slidingContent;
        // What the screen is for: each must be on screen at every size, or the case saw nothing.
        std::vector<std::string> shown;
    };

    // Runs at least 70 frames even if no pose moves, since the strip's slide is not seen by the
    // pose check, and at most 150. Reaching the limit is no failure in itself; the checks then
    // measure whatever is there.
    void settle() {
        for (int i = 0; i < 150; ++i) {
            bool moving = false;
            for (UiStatePose* p : engine->FindObjectsOfType<UiStatePose>()) moving = moving || p->moving();
            if (!moving && i >= 70) return;  // the strip's opening slide lasts a second
            engine->frame();
        }
    }
    // Has to come before boot(), or the name panel opens over the menu.
    void withName() { store().Save(std::string_view("Player"), "Name"); }
    // Both later championships are unlocked so that any of the three buttons can be clicked. Races
    // count from zero, so the saved 3 makes Race4 the one to play. All of it is saved before
    // boot().
    void championship(const char* button) {
        withName();
        store().Save(std::int32_t{1}, "AmateurChampStat");
        store().Save(std::int32_t{1}, "ProChampStat");
        store().Save(std::int32_t{3}, "CurrentRaceRookie");
        store().Save(eightDrivers(), "OverallStandingsRookie");
        boot();
        click(std::string("Canvas/MainButtons/PlayButtons/") + button);
        engine->frame();
    }
    void trophyRoom() {
        withName();
        store().Save(eightDrivers(), "OverallStandingsRookie");
        boot();
        // Set after boot() and before the scene loads, so that the trophy room opens for the
        // championship whose standings were saved.
        PlayerStats::Instance->championshipType = PlayerStats::ChampionshipType::Rookie;
        engine->scenes().LoadScene("End_Championship");
        engine->runFrames(2);
    }
    void race() {
        withName();
        boot();
        engine->scenes().LoadScene("Canada");
        engine->runFrames(2);
    }

    // The screen is opened once and then only resized, so a widget that keeps its place from the
    // previous size shows up as a fault at the next.
    void check(const Screen& screen) {
        SCOPED_TRACE(screen.name);
        screen.open(*this);
        for (glm::vec2 size : sizes) {
            engine->setScreenSize(size);
            // A resize can set panels moving again, so nothing is measured until they rest.
            settle();
            LayoutRules rules;
            rules.slidingContent = screen.slidingContent;
            for (const std::string& fault : layoutFaults(*engine, rules))
                ADD_FAILURE() << screen.name << " at " << describe(size) << ": " << fault;
            for (const std::string& path : screen.shown) {
                GameObject* o = engine->Find(path);
                // A missing widget gets an empty Rect instead of a null dereference. The width
                // test below also turns down a widget that exists but has collapsed to nothing.
                Rect r = o && o->GetComponent<RectTransform>() ? o->GetComponent<RectTransform>()->screenRect() : Rect{};
                EXPECT_TRUE(o && r.min.x >= 0 && r.min.y >= 0 && r.max.x <= size.x && r.max.y <= size.y && r.width() > 0)
                    << screen.name << " at " << describe(size) << ": " << path << " is not on screen";
            }
        }
    }
};

// Must stay above menuScreens, which copies it: objects in one file are initialised from top to
// bottom, so further down it would not be built yet.
const std::vector<std::string> strip{"Canvas/StripView/Strip"};
const char* const playRace4 = "Canvas/StripView/Strip/Race4/PlayButton";

const ScreenLayout::Screen menuScreens[] = {
    {"name entry", [](ScreenLayout& t) { t.boot(); }, {}, {"Canvas/InputPanel/NameField", "Canvas/InputPanel/ConfirmButton"}},
    {"main menu", [](ScreenLayout& t) { t.withName(); t.boot(); }, {}, {"Canvas/MainButtons/PlayButtons/ProButton", "Canvas/SettingsButton"}},
    {"settings",
     [](ScreenLayout& t) {
         // The click only starts the slide; check() settles the screen before it measures.
         t.withName();
         t.boot();
         t.click("Canvas/SettingsButton");
     },
     {},
     {"Canvas/SettingsPanel/AAToggle", "Canvas/SettingsPanel/DifficultyButton", "Canvas/MainButtons/PlayButtons/ProButton"}},
    {"rookie standings", [](ScreenLayout& t) { t.championship("RookieButton"); }, strip, {"Canvas/StandingsPanel/Row8/Points", "Canvas/DifficultyButton", playRace4}},
    {"rookie shop",
     [](ScreenLayout& t) {
         t.championship("RookieButton");
         t.click("Canvas/Tabs/UpgradesTab");
     },
     strip,
     {"Canvas/ShopPanel/Engine/BuyButton", "Canvas/ShopPanel/Suspension/BuyButton", "Canvas/ShopPanel/Suspension/Description",
      "Canvas/DifficultyButton"}},
    {"amateur standings", [](ScreenLayout& t) { t.championship("AmateurButton"); }, strip, {"Canvas/StandingsPanel/Row8/Name"}},
    {"professional shop",
     [](ScreenLayout& t) {
         t.championship("ProButton");
         t.click("Canvas/Tabs/UpgradesTab");
     },
     strip,
     {"Canvas/ShopPanel/Engine/BuyButton", "Canvas/ShopPanel/Suspension/BuyButton"}},
    {"trophy room",
     [](ScreenLayout& t) { t.trophyRoom(); },
     {"Canvas/Confetti"},
     {"Canvas/Podium/CarFirst", "Canvas/Podium/TrophyFirst", "Canvas/Standings/Row8/Name", "Canvas/ReturnButton"}},
};

// The race screen during the race and with its results up.
const ScreenLayout::Screen raceScreens[] = {
    {"race screen", [](ScreenLayout& t) { t.race(); }, {}},
    {"results",
     [](ScreenLayout& t) {
         t.race();
         // The results are handed over directly, so no race has to be driven. race() must run
         // first, as the manager comes with the loaded scene.
         t.engine->FindObjectOfType<RaceManager>()->ShowEndGameScreen("1. Player\n2. Bo\n3. Carla");
     },
     {}},
};

TEST_F(ScreenLayout, EveryMenuScreenFitsEverySize) {
    // The cases share one fixture and its saved data, so the name entry case has to stay first:
    // the ones after it save a name, and its panel would no longer open.
    for (const Screen& screen : menuScreens) check(screen);
}

// Upright, a panel under the tabs is as tall as what it holds: no band of empty panel below its
// last row (nor above its first).
TEST_F(ScreenLayout, UprightTheShopAndStandingsPanelsHugTheirRows) {
    championship("RookieButton");
    for (const char* panelPath : {"Canvas/StandingsPanel", "Canvas/ShopPanel"}) {
        for (glm::vec2 size : {glm::vec2(1080, 2340), glm::vec2(720, 1280)}) {
            SCOPED_TRACE(std::string(panelPath) + " at " + describe(size));
            engine->setScreenSize(size);
            settle();
            // Found even when inactive, so both panels are measured without switching tabs.
            GameObject& panel = *engine->FindIncludingInactive(panelPath);
            const Rect outer = panel.GetComponent<RectTransform>()->screenRect();
            // Starts inside out, with min at the panel's far corner and max at its near one, so
            // the first active child sets both. With no active child the height stays negative and
            // the last check fails, so an empty panel cannot pass.
            Rect rows{outer.max, outer.min};
            for (Transform* child : panel.transform().children())
                if (auto* r = child->gameObject().GetComponent<RectTransform>(); r && child->gameObject().activeSelf()) {
                    const Rect c = r->screenRect();
                    rows = Rect{glm::min(rows.min, c.min), glm::max(rows.max, c.max)};
                }
            EXPECT_GE(rows.min.y, outer.min.y);
            EXPECT_LE(rows.max.y, outer.max.y);
            // Only the space above the first row and below the last counts, not gaps between rows:
            // a panel 1000 px tall may leave less than 120 px in total.
            EXPECT_LT(outer.height() - rows.height(), 0.12f * outer.height());
        }
    }
}

// The championship labels sit in the middle of their buttons, clear of the padlocks.
TEST_F(ScreenLayout, TheChampionshipLabelsAreCentredAndClearOfThePadlocks) {
    withName();
    boot();
    for (glm::vec2 size : sizes) {
        engine->setScreenSize(size);
        settle();
        for (const std::string button : {"RookieButton", "AmateurButton", "ProButton"}) {
            SCOPED_TRACE(button + " at " + describe(size));
            const std::string path = "Canvas/MainButtons/PlayButtons/" + button;
            auto rect = [&](const std::string& p) { return engine->FindIncludingInactive(p)->GetComponent<RectTransform>()->screenRect(); };
            // One pixel of tolerance absorbs rounding when the layout is scaled.
            EXPECT_NEAR(rect(path + "/Label").center().x, rect(path).center().x, 1.0f);
            // The lock is looked up even when hidden, so the label keeps clear of its place on
            // unlocked buttons too. A button without one is checked for centring only.
            if (engine->FindIncludingInactive(path + "/Lock")) {
                EXPECT_LE(rect(path + "/Label").max.x, rect(path + "/Lock").min.x);
            }
        }
    }
}

TEST_F(ScreenLayout, EveryRaceScreenFitsEverySize) {
    // These cases list no widgets that must show, so here only the layout checker decides.
    for (const Screen& screen : raceScreens) check(screen);
}

}  // namespace
}  // namespace dirtline::test
