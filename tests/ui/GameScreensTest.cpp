// The main menu and the race screen as laid out, at the screen shapes players have, and painted.
#include <gtest/gtest.h>

#include "support/GameFixture.h"
#include "support/GlSurface.h"
#include "support/TestSupport.h"
#include "platform/render/AssetLibrary.h"
#include "platform/scene/Resources.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"
#include "platform/ui/UiPainter.h"
#include "platform/ui/UiStatePose.h"

namespace dirtline::test {
namespace {

// Landscape phones, tablets and desktops.
const std::vector<glm::vec2> screens{{1280, 720}, {1024, 768}, {1600, 720}, {2400, 1080}, {1280, 800}, {800, 480}};

std::string describe(glm::vec2 s) { return std::to_string(int(s.x)) + "x" + std::to_string(int(s.y)); }

// The comparisons are strict, so boxes that only share an edge are apart: one ending at x = 100
// and one starting at 100 give 100 < 100, which is false.
bool overlap(const Rect& a, const Rect& b) {
    return a.min.x < b.max.x && b.min.x < a.max.x && a.min.y < b.max.y && b.min.y < a.max.y;
}
// Edges count as inside: a box ending at exactly x = 1280 still fits a 1280 wide screen.
bool inside(const Rect& r, glm::vec2 screen) {
    return r.min.x >= 0.0f && r.min.y >= 0.0f && r.max.x <= screen.x && r.max.y <= screen.y;
}

// Sizes are set on the running engine, a frame lays the widgets out, and the tests then compare
// screen rectangles looked up by path. Nothing is drawn here; the painting tests further down
// build on the same helpers.
class GameScreens : public GameFixture {
protected:
    GameScreens() : GameFixture("screens") {}

    // Inactive objects are found too, so a closed panel can be measured without opening it. A
    // wrong path records a failure and gives back a default Rect, so the test carries on and
    // reports the other widgets as well.
    Rect rectOf(const std::string& path) {
        GameObject* o = engine->FindIncludingInactive(path);
        if (!o || !o->GetComponent<RectTransform>()) {
            ADD_FAILURE() << "no widget at " << path;
            return {};
        }
        return o->GetComponent<RectTransform>()->screenRect();
    }
    // Every pair apart and every one on the screen.
    void expectApartAndOnScreen(const std::vector<std::string>& paths, glm::vec2 screen) {
        // Starting k at i + 1 compares each pair once and no widget with itself: seven paths give
        // 21 pairs.
        for (std::size_t i = 0; i < paths.size(); ++i) {
            EXPECT_TRUE(inside(rectOf(paths[i]), screen)) << paths[i] << " leaves the screen at " << describe(screen);
            for (std::size_t k = i + 1; k < paths.size(); ++k)
                EXPECT_FALSE(overlap(rectOf(paths[i]), rectOf(paths[k])))
                    << paths[i] << " overlaps " << paths[k] << " at " << describe(screen);
        }
    }
    // Looks before it runs a frame, so if nothing moves yet it returns at once: a slide must have
    // begun before the call. The poses have to be at rest after at most 119 frames.
    void waitForPoses() {
        for (int i = 0; i < 120; ++i) {
            bool moving = false;
            for (UiStatePose* p : engine->FindObjectsOfType<UiStatePose>()) moving = moving || p->moving();
            if (!moving) return;
            engine->frame();
        }
        ADD_FAILURE() << "the panels never came to rest";
    }
    // The template alone: its links to the race's input mapping and manager stay open (logged).
    void raceScreen() {
        start();
        GameObject* hud = engine->resources().Load("race/Hud");
        // A null template ends this helper before the dereference below, but the return is from
        // the helper alone and the test body goes on.
        ASSERT_NE(hud, nullptr);
        // The copy takes the name Canvas because the paths in the tests start with it.
        engine->Instantiate(*hud).setName("Canvas");
        engine->frame();
    }
};

TEST_F(GameScreens, TheMenuFitsEveryScreenAndTheSettingsSlideInBesideTheButtons) {
    const std::string buttons = "Canvas/MainButtons/PlayButtons/";
    // With a name saved, the menu opens without the name panel over it.
    store().Save(std::string_view("Ann"), "Name");
    for (glm::vec2 screen : screens) {
        // Each size gets a freshly booted menu, so every round starts with the settings closed.
        boot();
        engine->setScreenSize(screen);
        engine->frame();
        std::vector<std::string> shown{"Canvas/Title", "Canvas/Subtitle", "Canvas/MainButtons/Hint", buttons + "RookieButton",
                                       buttons + "AmateurButton", buttons + "ProButton", "Canvas/SettingsButton"};
        expectApartAndOnScreen(shown, screen);
        // Closed means parked beyond the right edge: on a 1280 wide screen the panel's left edge
        // must be at 1280 or more.
        EXPECT_GE(rectOf("Canvas/SettingsPanel").min.x, screen.x) << "closed settings show at " << describe(screen);

        // The same button opens and closes the panel. Both times the slide has to finish before
        // measuring, or the boxes would be those of a panel halfway.
        click("Canvas/SettingsButton");
        waitForPoses();
        // The open panel joins the list, so the second check also fails if it lies over a play
        // button or the title.
        shown.push_back("Canvas/SettingsPanel");
        expectApartAndOnScreen(shown, screen);

        click("Canvas/SettingsButton");
        waitForPoses();
        EXPECT_GE(rectOf("Canvas/SettingsPanel").min.x, screen.x) << describe(screen);
    }
    // Anything logged while the menus were opened fails the test, with the logged text as the
    // message.
    for (const LogEntry& e : Log::entries()) ADD_FAILURE() << e.text;
}

// Unlike the menu test, this loads the screen once and resizes it in place, so each size also has
// to undo the layout of the one before.
TEST_F(GameScreens, TheRaceScreenKeepsItsControlsApartOnEveryScreen) {
    raceScreen();
    std::vector<glm::vec2> all = screens;
    // Square windows and phones held upright lay the touch controls along the bottom edge.
    all.insert(all.end(), {{2340, 1080}, {720, 720}, {1080, 2340}});
    // Touch controls and small buttons are kept in two lists because their minimum sizes differ
    // below.
    const std::vector<std::string> touch{"Canvas/TouchLayer/Left", "Canvas/TouchLayer/Right", "Canvas/TouchLayer/Brake",
                                         "Canvas/TouchLayer/Accelerate", "Canvas/Boost"};
    const std::vector<std::string> buttons{"Canvas/CameraButton", "Canvas/RespawnButton", "Canvas/PauseButton"};
    for (glm::vec2 screen : all) {
        engine->setScreenSize(screen);
        engine->frame();
        std::vector<std::string> shown{"Canvas/Lights", "Canvas/LapPanel", "Canvas/PositionPanel", "Canvas/TimesPanel",
                                       "Canvas/SpeedPanel"};
        shown.insert(shown.end(), touch.begin(), touch.end());
        shown.insert(shown.end(), buttons.begin(), buttons.end());
        expectApartAndOnScreen(shown, screen);
        // Limits scale with the short side, so a phone has the same ones held either way: at
        // 2340x1080 and 1080x2340 the margin is 10.8 px, a touch control at least 108 px high and
        // a button at least 75.6 px across.
        const float shortSide = std::min(screen.x, screen.y);
        for (const std::string& path : shown) {
            // Off the very edge, where a phone's rounded corners and bezel swallow touches.
            const Rect r = rectOf(path);
            const float margin = shortSide * 0.01f;
            EXPECT_TRUE(r.min.x >= margin && r.min.y >= margin && r.max.x <= screen.x - margin &&
                        r.max.y <= screen.y - margin)
                << path << " at " << describe(screen);
        }
        // A thumb needs about a centimetre.
        for (const std::string& path : touch)
            EXPECT_GE(rectOf(path).height(), shortSide * 0.1f) << path << " at " << describe(screen);
        // Here the smaller of width and height counts, so a wide but flat button fails; for the
        // touch controls above only the height is measured.
        for (const std::string& path : buttons)
            EXPECT_GE(std::min(rectOf(path).height(), rectOf(path).width()), shortSide * 0.07f) << path << " at " << describe(screen);
        // The panels that cover the race fit on the screen.
        for (const char* panel : {"Canvas/EndGamePanel", "Canvas/PausePanel/ResumeButton", "Canvas/PausePanel/QuitButton",
                                  "Canvas/FinishedBanner"})
            EXPECT_TRUE(inside(rectOf(panel), screen)) << panel << " at " << describe(screen);
        // The pause widgets are compared with each other and not with the race controls, which
        // they may cover. They need not be open, as rectOf finds inactive objects.
        expectApartAndOnScreen({"Canvas/PausePanel/Title", "Canvas/PausePanel/ResumeButton",
                                "Canvas/PausePanel/RestartButton", "Canvas/PausePanel/QuitButton"},
                               screen);
        expectApartAndOnScreen({"Canvas/EndGamePanel/Table", "Canvas/EndGamePanel/BestLap", "Canvas/EndGamePanel/Place",
                                "Canvas/EndGamePanel/Prize", "Canvas/EndGamePanel/BackButton",
                                "Canvas/EndGamePanel/RetryButton"},
                               screen);
    }
}

// Painted: what matters to the player shows, in the right place.
class PaintedScreens : public GameScreens {
protected:
    // Widget rectangles are used directly as pixel positions on this surface, so it has to be the
    // size the engine lays out for.
    static constexpr glm::ivec2 size{1280, 720};
    PaintedScreens() : surface(size) {}
    // Without an OpenGL context the test is skipped instead of failed, before its body asks for
    // any pixel.
    void SetUp() override {
        if (!surface.ok()) DIRTLINE_SKIP_WITHOUT_DRAWING("no OpenGL context here: " << surface.error());
    }
    // The painter is made on the first call because it needs the engine, so boot() or raceScreen()
    // must come first. Later calls reuse it.
    void paint() {
        if (!painter) painter = std::make_unique<UiPainter>(*engine);
        // Clearing to opaque black keeps an earlier paint from showing through in a test that
        // paints twice.
        surface.clear(Color(0.0f, 0.0f, 0.0f, 1.0f));
        painter->paint(size);
    }
    glm::ivec2 centreOf(const std::string& path) { return glm::ivec2(rectOf(path).center()); }
    // The painter goes first, while the engine it refers to and the surface's context still exist.
    void TearDown() override { painter.reset(); }

    GlSurface surface;
    std::unique_ptr<UiPainter> painter;
};

TEST_F(PaintedScreens, LockedChampionshipsShowTheirPadlockAndUnlockedOnesNone) {
    store().Save(std::string_view("Ann"), "Name");
    // This value unlocks the amateur championship; nothing is saved for the professional one, so
    // that stays locked.
    store().Save(std::int32_t{1}, "AmateurChampStat");
    boot();
    paint();
    auto padlockYellow = [&](const std::string& button) {
        Rect lock = rectOf("Canvas/MainButtons/PlayButtons/" + button);
        lock.min.x = lock.max.x - 80.0f;  // the padlock's end of the button
        int count = 0;
        // Every second pixel in both directions is sampled, a quarter of the area, so the 50 hits
        // asked for below stand for about 200 yellow pixels.
        for (int y = int(lock.min.y); y < int(lock.max.y); y += 2)
            for (int x = int(lock.min.x); x < int(lock.max.x); x += 2)
                if (glm::ivec4 p = surface.pixel(x, y); p.r > 200 && p.g > 160 && p.b < 120) ++count;
        return count;
    };
    EXPECT_EQ(padlockYellow("AmateurButton"), 0);
    EXPECT_GT(padlockYellow("ProButton"), 50);
    for (const LogEntry& e : Log::entries()) ADD_FAILURE() << e.text;  // fonts and sprites all found
}

TEST_F(PaintedScreens, TheNamePanelCoversTheMenuOnTheFirstLaunch) {
    // Nothing has been saved, which is what makes this a first launch.
    boot();
    paint();
    glm::ivec2 field = centreOf("Canvas/InputPanel/NameField");
    EXPECT_GT(surface.pixel(field.x + 200, field.y).r, 240) << "the white name field";
    glm::ivec2 rookie = centreOf("Canvas/MainButtons/PlayButtons/RookieButton");
    EXPECT_LT(surface.pixel(rookie.x - 200, rookie.y).g, 60) << "the green button shows only dimmed";
    // Counts pixels that are not pure white in a 520 by 60 box around the field's centre; an empty
    // field would give next to none.
    EXPECT_GT(surface.countDifferent(field.x - 260, field.y - 30, field.x + 260, field.y + 30, glm::ivec4(255)), 100)
        << "the placeholder text";
}

// The gauge is the BOOST button: dim with a bright fill up to the gauge while it refills, all
// bright once full.
TEST_F(PaintedScreens, TheBoostButtonFillsFromTheBottomToItsGauge) {
    raceScreen();
    Slider& gauge = get<Slider>("Canvas/Boost/Gauge");
    Rect r = rectOf("Canvas/Boost");
    // Probes one pixel at 80% of the button's width, with up as the fraction of its height from
    // the bottom edge.
    auto brightAt = [&](float up) {
        glm::ivec4 p = surface.pixel(int(r.center().x + r.width() * 0.3f), int(r.min.y + r.height() * up));
        return p.r > 200 && p.g > 90;
    };
    // Half full puts the fill line between the two probes, so 0.3 must be bright and 0.7 dim; at
    // 1.0 both lie below it.
    gauge.setValue(0.5f);
    engine->frame();  // the button reads its gauge
    paint();
    EXPECT_TRUE(brightAt(0.3f));
    EXPECT_FALSE(brightAt(0.7f));
    gauge.setValue(1.0f);
    engine->frame();
    paint();
    EXPECT_TRUE(brightAt(0.3f));
    EXPECT_TRUE(brightAt(0.7f));
}

}  // namespace
}  // namespace dirtline::test
