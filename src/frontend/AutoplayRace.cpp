/*
 * Runs one race scene from boot to results and reports it as a table, optionally as JSON, and as
 * an exit code. The options fill the settings, prepare() refuses bad ones with code 2 and points
 * the boot at the scene, and run() then relies on both having happened. race() does the driving:
 * enterRace() sets up the profile while no race frame has run yet, the loop steps driver and
 * engine together, and the finished Result is passed to report() and json(). Problems travel as
 * texts inside Result, which run() turns into code 1. carsStillRacing() also serves the run
 * through the menus.
 */
#include "frontend/AutoplayRace.h"

#include <chrono>
#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>

#include <CLI/CLI.hpp>
#include <nlohmann/json.hpp>

#include "frontend/Autopilot.h"
#include "frontend/UpgradeManager.h"
#include "platform/app/Engine.h"
#include "platform/app/NumberCheck.h"
#include "platform/core/Random.h"
#include "platform/scene/SceneManager.h"
#include "profile/OpponentsStats.h"
#include "profile/SaveStore.h"
#include "race/Championships.h"
#include "race/RaceManager.h"
#include "race/RaceRanking.h"
#include "race/RaceResults.h"
#include "race/VehicleInformation.h"
#include "vehicles/SolidController.h"

namespace dirtline {

namespace {

// Frames allowed for the boot scene to hand over to the race scene.
constexpr int bootFrames = 10;
// A race set up correctly has its cars on the grid in its first frame.
constexpr double gridSeconds = 2.0;

}  // namespace

// An unknown name gives no value. prepare() refuses such a name, so the fallback to Rookie in
// later calls is only a default for a setting that was not checked.
std::optional<PlayerStats::ChampionshipType> AutoplayRace::championshipNamed(const std::string& name) {
    if (name == "rookie") return PlayerStats::ChampionshipType::Rookie;
    if (name == "amateur") return PlayerStats::ChampionshipType::Amateur;
    if (name == "pro") return PlayerStats::ChampionshipType::Professional;
    return std::nullopt;
}

// The parser writes straight into the settings fields, so this object has to outlive the parsing.
void AutoplayRace::addOptions(CLI::App& cli) {
    cli.add_option("--autoplay-race", settings.scene,
                   "Boot, then drive the race scene NAME with the autopilot at full speed and print the results")
        ->option_text("NAME");
    cli.add_option("--championship", settings.championship, "Championship of --autoplay-race (default: rookie)")
        ->option_text("rookie|amateur|pro")
        ->check(CLI::IsMember({"rookie", "amateur", "pro"}));
    cli.add_flag("--json", settings.json, "With --autoplay-race: end with the results as one JSON line");
    // Without the option stopAt stays empty and the race runs to its end. With 0 the run stops
    // after the boot, before the driver's first step.
    cli.add_option("--autoplay-stop", settings.stopAt,
                   "With --autoplay-race: stop after this many seconds of game time, the race still running")
        ->option_text("S")
        ->check(numberCheck(0, 1e7L, "seconds", false));
    cli.add_option("--upgrades", settings.upgrades,
                   "With --autoplay-race: give the car these shop stages first, as if bought: all, none (default), "
                   "or e.g. engine=10,grip=3 (engine, grip, boost, handling, offroad, suspension)")
        ->option_text("STAGES");
}

// Reads "all", "none" or a comma-separated list. A bad part ends the reading with error set, and
// the stages read up to then stay filled in, so check error before using them. A category given
// twice keeps the last count.
AutoplayRace::Upgrades AutoplayRace::upgradesNamed(const std::string& text) {
    // The position in this list is the category number that enterRace() hands to GrantStages(), so
    // the order must match the shop's.
    static constexpr const char* names[] = {"engine", "grip", "boost", "handling", "offroad", "suspension"};
    Upgrades upgrades;
    if (text == "none") return upgrades;
    if (text == "all") {
        for (int& n : upgrades.stages) n = UpgradeManager::stages;
        return upgrades;
    }
    std::size_t from = 0;
    // With "engine=10,grip=3" the first part ends at 9 and from becomes 10; the second ends at the
    // text's end, 16, and from becomes 17, which stops the loop. The <= lets an empty text or a
    // trailing comma yield one empty part, which is then refused.
    while (from <= text.size()) {
        const std::size_t comma = std::min(text.find(',', from), text.size());
        const std::string part = text.substr(from, comma - from);
        const std::size_t equals = part.find('=');
        const std::string name = part.substr(0, equals);
        const auto* found = std::find(std::begin(names), std::end(names), name);
        int count = -1;
        // The length counts the equals sign, so 3 allows at most two digits. Checking digits and
        // length first means that stoi() can neither throw nor overflow; anything else leaves
        // count at -1 and is refused below.
        if (equals != std::string::npos && equals + 1 < part.size() &&
            part.find_first_not_of("0123456789", equals + 1) == std::string::npos && part.size() - equals <= 3)
            count = std::stoi(part.substr(equals + 1));
        if (found == std::end(names) || count < 0 || count > UpgradeManager::stages) {
            upgrades.error = "'" + part + "' is not a category (engine, grip, boost, handling, offroad, suspension) = 0 to " +
                             std::to_string(UpgradeManager::stages);
            return upgrades;
        }
        // The distance from the start of names is the category's index.
        upgrades.stages[found - std::begin(names)] = count;
        from = comma + 1;
    }
    return upgrades;
}

// A scene chosen on the command line is kept. Otherwise the first Rookie track is filled in, which
// switches this mode on, since an empty scene means off everywhere here.
void AutoplayRace::playWithoutDisplay() {
    if (!settings.scene.empty()) return;
    if (const Championships::Championship* first = Championships::shipped().find(PlayerStats::ChampionshipType::Rookie))
        settings.scene = first->tracks.front();
}

// No value means go on, either because the mode is off or because all settings are good.
// Everything is checked before the boot, so a typing mistake costs no race.
std::optional<int> AutoplayRace::prepare(Engine& engine) {
    if (settings.scene.empty()) return std::nullopt;
    if (!engine.scenes().exists(settings.scene)) {
        std::fprintf(stderr, "dirtline: --autoplay-race: no scene named '%s'\n", settings.scene.c_str());
        return 2;
    }
    if (std::string error = upgradesNamed(settings.upgrades).error; !error.empty()) {
        std::fprintf(stderr, "dirtline: --upgrades: %s\n", error.c_str());
        return 2;
    }
    if (!championshipNamed(settings.championship)) {
        std::fprintf(stderr, "dirtline: --championship: '%s' is not one of rookie, amateur, pro\n",
                     settings.championship.c_str());
        return 2;
    }
    // Makes the boot lead to the race scene; enterRace() waits for exactly this name.
    engine.setStartSceneOverride(settings.scene);
    return std::nullopt;
}

std::optional<int> AutoplayRace::run(Engine& engine) {
    if (settings.scene.empty()) return std::nullopt;
    Result result = race(engine);
    // The report comes out even for a failed race, and stdout is flushed before anything goes to
    // stderr, so the reason follows the report.
    std::fputs(report(result).c_str(), stdout);
    if (settings.json) std::printf("%s\n", json(result).c_str());
    std::fflush(stdout);
    // Only the first problem is printed and all of them give 1: a race that failed comes before a
    // result that was not saved, and that before a profile that could not be read.
    if (!result.error.empty()) {
        std::fprintf(stderr, "dirtline: --autoplay-race: %s\n", result.error.c_str());
        return 1;
    }
    if (!result.saveError.empty()) {
        std::fprintf(stderr, "dirtline: --autoplay-race: the result %s: %s\n",
                     result.saveDeferred ? "is in the journal and will be finished at the next start"
                                         : "could not be saved",
                     result.saveError.c_str());
        return 1;
    }
    if (!result.readError.empty()) {
        std::fprintf(stderr, "dirtline: --autoplay-race: the profile could not be read: %s\n", result.readError.c_str());
        return 1;
    }
    return 0;
}

// Gives an empty text on success, else the reason. It runs no frame once the scene is active, so
// name, difficulty, upgrades and championship are all in place before the race reads them.
std::string AutoplayRace::enterRace(Engine& engine) const {
    // The boot scene writes the profile's defaults in its first frame and loads the race at the
    // end of it; the race reads the driver name and the championship when it starts, a frame later.
    for (int i = 0; i < bootFrames && engine.scenes().activeSceneName() != settings.scene; ++i) engine.frame();
    if (engine.scenes().activeSceneName() != settings.scene)
        return "the boot did not reach the scene '" + settings.scene + "'";
    PlayerStats* stats = PlayerStats::Instance;
    if (!stats || !OpponentsStats::Instance) return "the boot made no player profile";
    try {
        // A profile that already has a name keeps it; the settings' name only fills a gap.
        if (!stats->store().Exists("Name") || stats->Name_().empty()) stats->SetName_(settings.driverName);
    } catch (const SaveStoreError& e) {
        return std::string("the driver name could not be saved: ") + e.what();
    }
    try {
        settings.driver.applyDifficulty();
        // Read again from the text; prepare() has already refused a text with errors. A count of 0
        // is skipped, so "none" leaves the profile's stages as they are.
        const Upgrades upgrades = upgradesNamed(settings.upgrades);
        for (int c = 0; c < 6; ++c)
            if (upgrades.stages[c] > 0) UpgradeManager::GrantStages(*stats, c, upgrades.stages[c]);
    } catch (const SaveStoreError& e) {
        return std::string("the difficulty or the upgrades could not be saved: ") + e.what();
    }
    stats->championshipType = championshipNamed(settings.championship).value_or(PlayerStats::ChampionshipType::Rookie);
    return "";
}

namespace {

// Rounded to whole units, which is enough to find the place on the track.
std::string pointText(glm::vec3 p) {
    char text[64];
    std::snprintf(text, sizeof text, "%.0f, %.0f, %.0f", p.x, p.y, p.z);
    return text;
}

}  // namespace

// Lists the cars without a final rank, separated by commas, for example "Car (lap 2, next
// checkpoint 5, at 10, 0, -3)". Empty when every car has finished or there are none.
std::string AutoplayRace::carsStillRacing(const RaceManager& manager) {
    std::string stalled;
    for (const auto& [position, car] : manager.Players())
        if (car && car->FinalRank() == 0)
            stalled += (stalled.empty() ? "" : ", ") + car->gameObject().name() + " (lap " +
                       std::to_string(car->CurrentLap()) + ", next checkpoint " + std::to_string(car->currentWaypoint()) +
                       ", at " + pointText(car->transform().position()) + ")";
    return stalled;
}

AutoplayRace::Result AutoplayRace::race(Engine& engine) const {
    const auto wallStart = std::chrono::steady_clock::now();
    // The limits count from this race's start: one process may run many races.
    const double gameStart = engine.time().time;
    Result result;
    result.track = settings.scene;
    result.seed = Random::currentSeed();
    result.championship = settings.championship;
    const PlayerStats::ChampionshipType championship =
        championshipNamed(settings.championship).value_or(PlayerStats::ChampionshipType::Rookie);
    // Each way out of the race goes through here, so that a failed or stopped result also carries
    // its times. It returns a copy of what result holds at that moment; an empty text means no
    // error.
    auto finish = [&](std::string error) {
        result.error = std::move(error);
        result.gameSeconds = engine.time().time;
        result.wallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
        return result;
    };

    if (std::string error = enterRace(engine); !error.empty()) return finish(error);
    PlayerStats* stats = PlayerStats::Instance;
    RaceManager* manager = engine.FindObjectOfType<RaceManager>();
    if (!manager) return finish("the scene '" + settings.scene + "' has no race");
    // The loop below recognises the end by this panel and uses it without checking again.
    if (!manager->EndGamePanel) return finish("the race of '" + settings.scene + "' has no results panel, so it never runs");

    std::unique_ptr<CarDriver> driver = settings.driver.make(engine, Random::currentSeed());
    // Both maps use the car's address only as a key, to join what was seen during the race with
    // the ranking afterwards.
    std::map<const BaseController*, int> respawns;
    std::map<const BaseController*, double> finishedAt;
    // Declared after respawns, so it is destroyed first; the handlers hold a reference to that
    // map.
    std::vector<Event<>::Subscription> subscriptions;
    bool started = false;
    while (true) {
        // Tested before each frame and before the wanted stop, so when both times have passed the
        // run counts as failed, not as stopped.
        if (engine.time().time - gameStart > settings.gameSecondsLimit) {
            const std::string stalled = carsStillRacing(*manager);
            return finish("the race had not ended after " + std::to_string(static_cast<int>(settings.gameSecondsLimit)) +
                          " s of game time" + (stalled.empty() ? "" : "; still racing: " + stalled));
        }
        if (settings.stopAt && engine.time().time - gameStart >= *settings.stopAt) {
            result.stopped = true;
            return finish("");
        }
        driver->step();
        engine.frame();
        // Must come right after the frame: if the scene was left, manager may no longer exist, and
        // everything below uses it.
        if (engine.scenes().activeSceneName() != settings.scene || engine.FirstOfType<RaceManager>() != manager)
            return finish("the race scene was left before the results");
        // The cars may not be there in the first frame, so this is tried again until something was
        // subscribed. Once the list is filled it is skipped, which keeps a respawn from being
        // counted twice.
        if (subscriptions.empty())
            for (const auto& [position, car] : manager->Players())
                if (auto* solid = dynamic_cast<SolidController*>(car))
                    subscriptions.push_back(solid->OnRespawn.Subscribe([&respawns, car = car] { ++respawns[car]; }));
        // try_emplace() does nothing for a car already in the map, so the time of the first frame
        // with a final rank stays while later frames come by here again.
        for (const auto& [position, car] : manager->Players())
            if (car && car->FinalRank() != 0) finishedAt.try_emplace(car, engine.time().time);
        // Gives up after two seconds on an empty grid instead of driving on to the full time
        // limit.
        if (manager->Players().empty() && engine.time().time - gameStart > gridSeconds)
            return finish("the race of '" + settings.scene + "' put no cars on the grid");
        // Remembers that the race has run. Before the start isPlaying() is false as well, and
        // without this flag that could pass for the end.
        started = started || manager->isPlaying();
        if (started && !manager->isPlaying() && manager->EndGamePanel->activeSelf()) break;
    }

    // Places come from this order: the first car gets 1, the next 2, and so on.
    std::vector<BaseController*> ranked = RaceRanking::Sort(manager->UpdatePlayersList());
    try {
        result.playerName = stats->Name_();
    } catch (const SaveStoreError& e) {
        // A name that cannot be read does not fail the race; the table is still built, and run()
        // reports the problem at the end.
        result.readError = e.what();
    }
    for (std::size_t i = 0; i < ranked.size(); ++i) {
        const BaseController& car = *ranked[i];
        Car entry;
        entry.name = car.gameObject().name();
        entry.place = static_cast<int>(i) + 1;
        if (auto* info = car.gameObject().GetComponent<VehicleInformation>()) entry.points = info->racePoints;
        entry.laps = car.CurrentLap();
        entry.boosts = car.boostsUsed();
        entry.bestLapSeconds = car.bestLapSeconds();
        // A car missing from the map keeps the entry's default, as does the finishing time below
        // for a car that never got a final rank.
        if (auto it = respawns.find(&car); it != respawns.end()) entry.respawns = it->second;
        if (auto it = finishedAt.find(&car); it != finishedAt.end()) entry.raceSeconds = it->second;
        if (entry.name == result.playerName) result.playerPlace = entry.place;
        result.cars.push_back(std::move(entry));
    }
    // The prize is looked up from championship and place, not read from the screen; without a
    // known place, or for a place that has none, the default stays.
    if (result.playerPlace > 0)
        if (std::optional<RaceResults::Prize> prize = RaceResults::PrizeFor(championship, result.playerPlace))
            result.prize = prize->cash;
    try {
        result.standings = RaceResults::OverallStandings(*OpponentsStats::Instance, championship);
    } catch (const SaveStoreError& e) {
        // Keeps the earlier message if reading the name has already failed.
        if (result.readError.empty()) result.readError = e.what();
    }
    result.saveError = manager->saveError();
    result.saveDeferred = manager->saveDeferred();
    result.endedWithoutProgress = manager->endedWithoutProgress();
    return finish("");
}

// Builds the text for people in stages and stops early: a failed race shows only the heading, a
// stopped one adds a single sentence, and the table needs a race that ended.
std::string AutoplayRace::report(const Result& result) {
    std::string out;
    char line[256];
    std::snprintf(line, sizeof line, "Race \"%s\", %s championship, seed %llu: %.2f s of game time, %.2f s of wall time\n",
                  result.track.c_str(), result.championship.c_str(), static_cast<unsigned long long>(result.seed),
                  result.gameSeconds, result.wallSeconds);
    out += line;
    if (!result.error.empty()) return out;
    if (result.stopped) return out + "Stopped with the race still running, as asked\n";
    std::snprintf(line, sizeof line, "%-6s %-20s %6s %5s %9s %9s\n", "Place", "Driver", "Points", "Laps", "Respawns",
                  "Finished");
    out += line;
    for (const Car& car : result.cars) {
        // The dash stays for a car without a finishing time.
        char finished[32] = "-";
        if (car.raceSeconds) std::snprintf(finished, sizeof finished, "%.2f", *car.raceSeconds);
        std::snprintf(line, sizeof line, "%-6d %-20s %6d %5d %9d %9s\n", car.place, car.name.c_str(), car.points,
                      car.laps, car.respawns, finished);
        out += line;
    }
    std::snprintf(line, sizeof line, "Prize for %s (place %d): %d\n", result.playerName.c_str(), result.playerPlace,
                  result.prize);
    out += line;
    if (result.endedWithoutProgress)
        out += "The race was stopped: no car still racing passed a checkpoint for long; they are placed by how far "
               "they got\n";
    // Standings that could not be read would look like an empty championship, so the reason is
    // shown in their place.
    if (!result.readError.empty())
        return out + "The profile could not be read back, so no standings are shown: " + result.readError + "\n";
    out += "Standings of the " + result.championship + " championship:\n";
    for (const auto& [name, points] : result.standings.entries()) {
        std::snprintf(line, sizeof line, "  %-20s %d\n", name.c_str(), points);
        out += line;
    }
    return out;
}

// One line for scripts. A finishing or best lap time that does not exist is written as null, so
// each car has the same keys.
std::string AutoplayRace::json(const Result& result) {
    nlohmann::json cars = nlohmann::json::array();
    for (const Car& car : result.cars)
        cars.push_back({{"name", car.name},
                        {"place", car.place},
                        {"points", car.points},
                        {"laps", car.laps},
                        {"respawns", car.respawns},
                        {"race_seconds", car.raceSeconds ? nlohmann::json(*car.raceSeconds) : nlohmann::json()},
                        {"boosts", car.boosts},
                        {"best_lap_seconds", car.bestLapSeconds ? nlohmann::json(*car.bestLapSeconds) : nlohmann::json()}});
    nlohmann::json out{{"track", result.track},
                       {"seed", result.seed},
                       {"championship", result.championship},
                       {"player", result.playerName},
                       {"player_place", result.playerPlace},
                       {"game_seconds", result.gameSeconds},
                       {"wall_seconds", result.wallSeconds},
                       {"cars", cars}};
    // These keys appear only when there is something to tell, so a reader should test whether they
    // are present and not look for an empty text or false.
    if (!result.error.empty()) out["error"] = result.error;
    if (!result.saveError.empty()) out["saveError"] = result.saveError;
    if (!result.readError.empty()) out["readError"] = result.readError;
    if (result.endedWithoutProgress) out["ended_without_progress"] = true;
    return out.dump();
}

}  // namespace dirtline
