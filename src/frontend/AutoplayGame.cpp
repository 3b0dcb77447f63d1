/*
 * Plays whole championships by clicking through the game's own screens and ends with an exit code.
 * Player does the work: play() goes round main menu, shop, race and trophy room, and each step
 * leaves the game on the screen the next one waits for. Engine frames run only through frame(),
 * which click(), await() and race() call, so the driver steps before each of them. Money and
 * places are mostly read from the displayed texts. Whatever goes wrong is thrown, usually as a
 * Failure, and unwinds to run(), which prints the message and gives 1.
 */
#include "frontend/AutoplayGame.h"

#include "frontend/AutoplayRace.h"

#include <cstdio>
#include <functional>
#include <memory>
#include <limits>
#include <sstream>
#include <stdexcept>
#include <vector>

#include <CLI/CLI.hpp>

#include "frontend/Autopilot.h"
#include "frontend/MenuRace.h"
#include "frontend/Preload.h"
#include "frontend/RacePicture.h"
#include "frontend/TrophyRoom.h"
#include "frontend/UpgradeManager.h"
#include "profile/SaveJournal.h"
#include "platform/app/Engine.h"
#include "platform/app/NumberCheck.h"
#include "platform/core/Random.h"
#include "platform/scene/SceneManager.h"
#include "platform/tween/TweenSystem.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiSystem.h"
#include "profile/PlayerStats.h"
#include "race/Championships.h"
#include "race/RaceManager.h"

namespace dirtline {

namespace {

using Championship = PlayerStats::ChampionshipType;

// Ends the whole run: nothing in Player catches it, so the text should say by itself what went
// wrong and where.
struct Failure : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// menuScene serves twice: as the argument that tells one LoadLevel button from another, and as the
// scene name to wait for after the click.
struct ChampionshipInfo {
    std::string name;
    std::string menuScene;
};

// Throws instead of giving an empty entry, so callers can use the scene name without checking it.
ChampionshipInfo info(Championship c) {
    if (const Championships::Championship* entry = Championships::shipped().find(c)) return {entry->name, entry->menuScene};
    throw Failure("championship " + std::to_string(static_cast<int>(c)) + " is not in the championship table");
}

// The first whole number in a text ("Cash : 250$", "$ 1200"), or 0 when it shows none.
int numberIn(const std::string& text) {
    // For "Cash : 250$" start is 7 and end is 10, which cuts out "250". Any other character ends
    // the number, so a text with grouped digits such as "1 200" would read as 1.
    std::size_t start = text.find_first_of("0123456789");
    if (start == std::string::npos) return 0;
    // When the digits run to the end of the text this is npos; the count below is then huge and
    // substr() stops at the end by itself.
    std::size_t end = text.find_first_not_of("0123456789", start);
    return std::stoi(text.substr(start, end - start));
}

// Lives for one run. It keeps references to the engine and the settings, so both must outlive it.
class Player {
public:
    // The driver is made once and kept for all races, seeded with the run's current seed.
    Player(Engine& engine, const AutoplayGame::Settings& settings)
        : _engine(engine),
          _settings(settings),
          _driver(settings.driver.make(engine, Random::currentSeed())),
          _ui(engine.requireSystem<UiSystem>("UI system")) {}

    void play() {
        // Empty in the first round, which makes chooseChampionship() start with Rookie; afterwards
        // it holds the championship just played.
        std::optional<Championship> next;
        for (int played = 0; played < _settings.championships; ++played) {
            awaitScene(Preload::mainMenuScene);
            // Done once, and only after the main menu is up; later rounds keep what the first one
            // set.
            if (played == 0) _settings.driver.applyDifficulty();
            enterName();
            next = chooseChampionship(next);
            playChampionship(*next);
        }
        print("Prizes " + std::to_string(_prizes) + ", purchases " + std::to_string(_purchases) + ", cash " +
              std::to_string(profile().Cash()));
    }

private:
    // --- frames and screens ----------------------------------------------------------------------

    void frame() {
        // The driver sets its devices first so that the frame that follows reads them. It steps in
        // the menus as well, where there may be no car to drive.
        _driver->step();
        _engine.frame();
    }

    // Runs frames until ready() holds. The condition is tested before the clock, so one that
    // already holds costs no frame, and one that comes true in the very frame that passes the
    // limit still counts. The limit is game time: called at 50 s with 10 seconds, it gives up once
    // the clock is past 60.
    void await(const std::function<bool()>& ready, double seconds, const std::string& what) {
        const double giveUp = _engine.time().time + seconds;
        while (!ready()) {
            if (_engine.time().time > giveUp) throw Failure("waited in vain for " + what + " (scene \"" +
                                                            _engine.scenes().activeSceneName() + "\")");
            frame();
        }
    }

    // Then one frame more, so that the scene's behaviours have set it up.
    void awaitScene(const std::string& name) {
        await([&] { return _engine.scenes().activeSceneName() == name; }, _settings.screenSecondsLimit,
              "the scene \"" + name + "\"");
        frame();
    }

    // A press and release at the centre of the widget, then one frame.
    void click(const GameObject& widget) {
        // The position is asked for at each click because widgets move and scenes change; a widget
        // without a screen position is a failure, not a silent miss.
        std::optional<glm::vec2> centre = _ui.screenCenter(widget);
        if (!centre) throw Failure("'" + widget.path() + "' is not on the screen");
        // The three events are only queued here, and the frame below handles them. That frame may
        // already change the scene, so callers should not count on the widget afterwards.
        _ui.queuePointerMove(UiSystem::mousePointerId, *centre);
        _ui.queuePointerDown(UiSystem::mousePointerId, *centre);
        _ui.queuePointerUp(UiSystem::mousePointerId, *centre);
        frame();
    }

    // The shown button that does `operation` (with `argument`, when given) when clicked: what a
    // player looks for on the screen, whatever the layout of the scene.
    Button* findButton(const std::string& operation, const std::string& argument = "") const {
        // The first match wins. An empty argument matches any call of the operation, so pass one
        // wherever several buttons share an operation, as with LoadLevel.
        for (Button* button : _engine.FindObjectsOfType<Button>())
            for (const PersistentCall& call : button->onClick.persistentCalls)
                if (call.operation == operation && (argument.empty() || call.stringArgument == argument)) return button;
        return nullptr;
    }

    // For buttons the run cannot go on without; use findButton() where a missing button is an
    // answer in itself.
    Button& requireButton(const std::string& operation, const std::string& argument = "") const {
        if (Button* b = findButton(operation, argument)) return *b;
        throw Failure("the scene \"" + _engine.scenes().activeSceneName() + "\" shows no button for " + operation +
                      (argument.empty() ? "" : " \"" + argument + "\""));
    }

    static void print(const std::string& line) {
        // Flushed line by line so that progress shows at once, even when the output goes to a file
        // or a pipe.
        std::fputs((line + "\n").c_str(), stdout);
        std::fflush(stdout);
    }

    PlayerStats& profile() const {
        if (!PlayerStats::Instance) throw Failure("the game has no player profile");
        return *PlayerStats::Instance;
    }

    // --- main menu --------------------------------------------------------------------------------

    void enterName() {
        // The name entry shows on the first launch only.
        InputField* field = _engine.FindObjectOfType<InputField>();
        // No field, or one whose canvas groups make it fully transparent, means that the game is
        // not asking for a name.
        if (!field || CanvasGroup::combinedAlpha(field->gameObject()) <= 0.0f) return;
        click(field->gameObject());
        // Selecting everything first makes the typed name replace any text already in the field
        // instead of being added to it.
        _ui.queueKey(UiKey::SelectAll);
        _ui.queueText(_settings.driverName);
        frame();
        click(requireButton("BtnInputName").gameObject());
        checkSaved("the driver name");
        print("Name entered: " + _settings.driverName);
    }

    // With nothing finished the pick is Rookie. After Rookie it is the next one if its button can
    // be pressed, else Rookie again; after Professional there is no next one, so Professional
    // repeats. The step of 1 relies on the enumerators standing in the order of play.
    Championship chooseChampionship(std::optional<Championship> finished) {
        Championship pick = Championship::Rookie;
        if (finished) {
            pick = *finished;
            if (*finished != Championship::Professional) {
                const auto following = static_cast<Championship>(static_cast<int>(*finished) + 1);
                Button* button = findButton("LoadLevel", info(following).menuScene);
                if (button && button->IsInteractable()) pick = following;
            }
        }
        click(requireButton("LoadLevel", info(pick).menuScene).gameObject());
        awaitScene(info(pick).menuScene);
        return pick;
    }

    // --- a championship ---------------------------------------------------------------------------

    void playChampionship(Championship championship) {
        const ChampionshipInfo c = info(championship);
        // The number of races is not counted here. After each race the active scene decides: back
        // in the menu means another race, anything else ends the loop and must turn out to be the
        // trophy room within the time limit.
        while (_engine.scenes().activeSceneName() == c.menuScene) {
            // The strip slides to the next race first; its play button can be pressed once it stops.
            TweenSystem& tweens = _engine.requireSystem<TweenSystem>("tween system");
            await([&] { return !tweens.IsTweening(); }, _settings.screenSecondsLimit, "the track strip to stop");
            shop();
            // The play button shown on a race's picture (the menu's way back loads a scene too).
            const RacePicture* picture = nullptr;
            // If several pictures show an active play button, the last one found is taken.
            for (const RacePicture* p : _engine.FindObjectsOfType<RacePicture>())
                if (p->playButton && p->playButton->gameObject().activeInHierarchy()) picture = p;
            if (!picture) throw Failure("the championship menu shows no play button");
            // Track and race number are read before the click, because the picture belongs to the
            // menu scene that the click leaves.
            const std::string track = RacePicture::TrackSceneOf(*picture->playButton);
            const int raceNumber = picture->raceNumber;
            click(picture->playButton->gameObject());
            awaitScene(track);
            race(c.name, raceNumber, track);
        }
        awaitScene(MenuRace::trophyRoomScene);
        trophyRoom(c.name);
    }

    // Buys the stage that does the most for its price among those it can afford, again and again,
    // then goes back to the standings. What a category's ten stages do, as a share of race time,
    // is what the balance report measured (docs/balance.md); a category measured as doing nothing
    // still counts a little, so that it is bought once the others are done.
    void shop() {
        click(requireButton("UpgradesBtn").gameObject());
        UpgradeManager* manager = _engine.FindObjectOfType<UpgradeManager>();
        if (!manager) throw Failure("the championship menu has no upgrade shop");
        struct Shelf {
            const char* name;
            const char* operation;
            Text* price;
            const std::vector<Image*>* images;
            float effect;  // the ten stages' gain, percent of race time
        };
        // Each shelf points at the shop's own price text and stage pictures, so the loop below
        // sees new values after every purchase without building the table again.
        const Shelf shelves[] = {
            {"engine", "UpgradeEngine", manager->engineMoneyTxt, &manager->engineUpgradeImg, 7.0f},
            {"grip", "UpgradeGrip", manager->gripMoneyTxt, &manager->gripUpgradeImg, 0.3f},
            {"boost time", "UpgradeBoostTime", manager->boosterMoneyTxt, &manager->boostUpgradeImg, 0.5f},
            {"handling", "UpgradeHandling", manager->handlingMoneyTxt, &manager->handlingUpgradeImg, 5.0f},
            {"off-road", "OffRoad", manager->offroadMoneyTxt, &manager->offroadUpgradeImg, 4.5f},
            {"suspension", "UpgradeSuspension", manager->suspensionMoneyTxt, &manager->suspensionUpgradeImg, 0.2f}};
        // A stage counts as bought when its picture is partly transparent, with alpha below 0.99;
        // the purchase itself is not asked of the profile.
        auto bought = [](const Shelf& s) {
            int n = 0;
            for (const Image* image : *s.images) n += image && image->color.a < 0.99f;
            return n;
        };
        // Each round buys one stage and reads cash and prices afresh. It ends when no shelf is
        // both unfinished and affordable; a click that leaves the cash unchanged throws, so the
        // loop cannot spin on a purchase that does not happen.
        while (true) {
            const int cash = numberIn(manager->moneyTxt ? manager->moneyTxt->text : "");
            const Shelf* best = nullptr;
            float bestValue = 0.0f;
            for (const Shelf& s : shelves) {
                if (!s.price || bought(s) >= UpgradeManager::stages) continue;
                const int price = numberIn(s.price->text);
                // Gain per unit of money. An engine stage at 500 gives 7.0 / 500 = 0.014 and an
                // off-road stage at 300 gives 4.5 / 300 = 0.015, so off-road goes first. The lower
                // bound of 1 avoids dividing by zero when a price text shows no number.
                const float value = s.effect / static_cast<float>(std::max(1, price));
                if (price <= cash && value > bestValue) best = &s, bestValue = value;
            }
            if (!best) break;
            // Counted before the click, since the purchase changes the pictures it is counted
            // from.
            const int stage = bought(*best) + 1;
            Button* buy = findButton(best->operation);
            // The suspension shelf may be bound to the smaller step instead.
            if (!buy && std::string(best->operation) == "UpgradeSuspension") buy = findButton("Suspension");
            if (!buy) throw Failure(std::string("the shop shows no button for ") + best->operation);
            click(buy->gameObject());
            // Checked before the cash, so that a refused save is reported as such and not as a
            // shop that did not sell.
            checkSaved(std::string("the ") + best->name + " stage");
            const int after = numberIn(manager->moneyTxt->text);
            if (after == cash) throw Failure(std::string("the shop did not sell the ") + best->name + " stage");
            _purchases += cash - after;
            print("  bought " + std::string(best->name) + " stage " + std::to_string(stage) + " for " +
                  std::to_string(cash - after) + ", cash " + std::to_string(after));
        }
        click(requireButton("StandingsBtn").gameObject());
    }

    void race(const std::string& championship, int raceNumber, const std::string& track) {
        RaceManager* manager = _engine.FindObjectOfType<RaceManager>();
        if (!manager || !manager->EndGamePanel || !manager->BackButton)
            throw Failure("the scene \"" + track + "\" has no race with a results panel and a back button");
        const double giveUp = _engine.time().time + _settings.raceSecondsLimit;
        // Before the start isPlaying() is false too, so the race counts as over only after it has
        // been seen running.
        bool started = false;
        while (!(started && !manager->isPlaying() && manager->EndGamePanel->activeInHierarchy())) {
            if (_engine.time().time > giveUp)
                throw Failure("the race on \"" + track + "\" did not end; still racing: " +
                              AutoplayRace::carsStillRacing(*manager));
            frame();
            // The next lines and the loop condition use the manager again, so a scene change must
            // be caught right after the frame that made it.
            if (_engine.FirstOfType<RaceManager>() != manager) throw Failure("the race on \"" + track + "\" was left");
            started = started || manager->isPlaying();
        }
        // The results panel lists the drivers in finishing order, one a line.
        const std::string name = profile().Name_();
        // Stays 0 when the driver's name is not in the list, and then no prize is read. Blank
        // lines do not count: "A", an empty line and "Autopilot" give place 2.
        int place = 0;
        if (manager->EndGameRanking) {
            std::istringstream lines(manager->EndGameRanking->text);
            std::string line;
            int row = 0;
            while (std::getline(lines, line)) {
                // getline() removes only the line feed, and a carriage return left behind would
                // keep the name from matching.
                if (!line.empty() && line.back() == '\r') line.pop_back();
                if (line.empty()) continue;
                ++row;
                if (line == name) place = row;
            }
        }
        const int prize = place >= 1 && place <= 4 && manager->moneyEarned ? numberIn(manager->moneyEarned->text) : 0;
        _prizes += prize;
        print(std::string(championship) + " race " + std::to_string(raceNumber) + ", " + track + ": place " +
              std::to_string(place) + ", prize " + std::to_string(prize) + ", cash " + std::to_string(profile().Cash()));
        // Checked after the result line is printed, so the output still shows the race whose
        // saving failed.
        if (!manager->saveError().empty())
            throw Failure("the result of the race on \"" + track + "\" " +
                          (manager->saveDeferred() ? "is in the journal and will be finished at the next start: "
                                                   : "could not be saved: ") +
                          manager->saveError());
        click(manager->BackButton->gameObject());
        // Waits for the race to be gone and not for a named scene, because either the menu or the
        // trophy room may follow.
        await([&] { return _engine.FirstOfType<RaceManager>() == nullptr; }, _settings.screenSecondsLimit,
              "the way back from the race");
    }

    void trophyRoom(const std::string& championship) {
        TrophyRoom* room = _engine.FindObjectOfType<TrophyRoom>();
        if (!room || !room->finishPosTxt || !room->moneyTxt) throw Failure("the trophy room shows no result");
        // The prize text shows an amount only when a prize was paid.
        const int prize = numberIn(room->moneyTxt->text);
        print(std::string(championship) + " championship: " + room->finishPosTxt->text + "; prize " +
              std::to_string(prize) + ", cash " + std::to_string(profile().Cash()));
        _prizes += prize;
        checkSaved("the end of the championship");
        // The main menu is not awaited here; play() does that at the start of its next round, and
        // after the last championship nobody needs to.
        click(requireButton("ReturnToMenu").gameObject());
    }

    // A save the disk refused ends the run: replaying on a profile that cannot be saved would
    // pay the same prizes again and again.
    void checkSaved(const std::string& what) {
        // Reads the journal's last failure, so call it after the frame in which the save happened;
        // click() has run that frame.
        const std::string& failure = SaveJournal::of(_engine).lastFailure();
        if (!failure.empty()) throw Failure(what + " could not be saved: " + failure);
    }

    Engine& _engine;
    const AutoplayGame::Settings& _settings;
    std::unique_ptr<CarDriver> _driver;
    UiSystem& _ui;
    // Both are sums of money, not counts: _prizes adds up race and championship prizes, _purchases
    // the cash that left the shop display.
    int _prizes = 0;
    int _purchases = 0;
};

}  // namespace

// The parser keeps references to the settings fields and fills them while parsing, so this object
// must stay in place until then.
void AutoplayGame::addOptions(CLI::App& cli) {
    cli.add_flag("--autoplay", settings.enabled,
                 "Play the championships through the menus with a scripted player and print every race");
    cli.add_option("--championships", settings.championships, "With --autoplay: stop after N championships (default 3)")
        ->option_text("N")
        ->check(numberCheck(1, 100, "championships", true));
}

// No value means that the mode is off and the caller should carry on; 0 is a finished run and 1 a
// failed one.
std::optional<int> AutoplayGame::run(Engine& engine) {
    if (!settings.enabled) return std::nullopt;
    try {
        Player(engine, settings).play();
    } catch (const std::exception& e) {
        // Pushes out what was printed before the error message, so the two streams appear in order
        // on a shared terminal.
        std::fflush(stdout);
        std::fprintf(stderr, "dirtline: --autoplay: %s\n", e.what());
        return 1;
    }
    return 0;
}

}  // namespace dirtline
