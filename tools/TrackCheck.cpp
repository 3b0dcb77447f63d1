/*
 * Races one track scene with AI drivers inside a fresh engine, measures laps, respawns, falls and
 * camera visibility, and prints the results as text. A race boots the game, fills in the profile
 * the boot made, loads the scene, hooks handlers onto cars and kill volumes, then steps frames
 * until the race is over. The handlers write into per-car logs and the shared Run while a frame
 * executes, and the frame loop polls laps, ranks and cameras between frames. Only after the loop
 * do the logs become totals and failure reasons, which the two formatters read.
 */
#include "tools/TrackCheck.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>

#include <nlohmann/json.hpp>

#include "ai/VehicleAI.h"
#include "cameras/IsometricCameraController.h"
#include "cameras/ThirdPersonCameraController.h"
#include "frontend/AutoplayRace.h"
#include "frontend/GameComponents.h"
#include "platform/app/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/physics/Collider.h"
#include "platform/scene/SceneLoader.h"
#include "platform/scene/SceneManager.h"
#include "profile/PlayerStats.h"
#include "race/DeathGround.h"
#include "race/RaceManager.h"
#include "vehicles/SolidController.h"

namespace dirtline {

namespace {

// The boot scene hands over to the main menu within this many frames.
constexpr int bootFrames = 2;
// Standing in for the player: not one of any track's opponent names.
constexpr const char* driverName = "Checker";

// Searches depth first: the object's own components, then its children. A missing or non-array
// "components" or "children" counts as empty, and a non-object node as no match.
bool hasComponent(const nlohmann::json& object, const std::string& type) {
    if (!object.is_object()) return false;
    if (auto it = object.find("components"); it != object.end() && it->is_array())
        for (const nlohmann::json& c : *it)
            if (c.is_object() && c.value("type", "") == type) return true;
    if (auto it = object.find("children"); it != object.end() && it->is_array())
        for (const nlohmann::json& child : *it)
            if (hasComponent(child, type)) return true;
    return false;
}

// An empty value prints as "-", so a camera that was not measured cannot be mistaken for one at 0
// %.
std::string visible(const std::optional<double>& percent) {
    if (!percent) return "-";
    char text[32];
    std::snprintf(text, sizeof text, "%.1f %% visible", *percent);
    return text;
}

// Frames in which one race camera showed the player's car, out of the frames counted.
struct CameraLog {
    // Both pointers stay null when the scene offers no usable rig of this kind, and the frame loop
    // then skips the log.
    CameraController* rig = nullptr;
    Transform* car = nullptr;
    // Each counted frame adds either to shown or to one entry of hidden, so shown plus all hidden
    // counts equals frames.
    long shown = 0, frames = 0;
    std::map<CarSight, long> hidden;
    // Empty without a rig or a counted frame, which also avoids dividing by zero. For example,
    // 1170 shown of 1200 frames gives 97.5.
    std::optional<double> percent() const {
        if (!rig || frames == 0) return std::nullopt;
        return 100.0 * static_cast<double>(shown) / static_cast<double>(frames);
    }
};

std::string seconds(const std::optional<double>& s) {
    if (!s) return "-";
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", *s);
    return text;
}

// What one car did, counted while the race runs.
struct CarLog {
    std::string driver;
    int lapsCounted = 0;
    double lapStartedAt = 0;
    std::vector<double> lapTimes;
    // Keyed by the car's CurrentLap at the respawn, which starts at 0 for the first lap; messages
    // add 1.
    std::map<int, int> stuckByLap;
    std::uint64_t caughtAtStep = 0;  // fixed step of its last kill-volume catch, + 1 (0: never)
};

}  // namespace

TrackCheck::TrackCheck(Settings settings) : _settings(std::move(settings)) {}

// A missing scenes folder gives an empty list, since the iterator reports through the error code
// instead of throwing. Files that do not parse to a JSON object are skipped.
std::vector<std::string> TrackCheck::trackScenes(const std::filesystem::path& dataDir) {
    std::vector<std::string> names;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(dataDir / "scenes", error)) {
        if (entry.path().extension() != ".json") continue;
        nlohmann::json scene;
        if (!SceneLoader::parseFile(entry.path(), scene) || !scene.is_object()) continue;
        const nlohmann::json objects =
            SceneLoader::sceneObjects(dataDir, scene, entry.path().string()).value_or(nlohmann::json::array());
        // The two components may sit on different objects, so the flags gather over the whole
        // scene before the test.
        bool race = false, built = false;
        for (const nlohmann::json& o : objects) {
            race = race || hasComponent(o, "RaceManager");
            built = built || hasComponent(o, "TrackBuilder");
        }
        if (race && built) names.push_back(entry.path().stem().string());
    }
    // Directory iteration has no defined order, so sorting is what makes the list repeatable.
    std::sort(names.begin(), names.end());
    return names;
}

// Problems that stop the race return at once through fail, with whatever the Run holds so far.
// Problems found in a race that ran are collected at the end, so one Run can carry several
// failures.
TrackCheck::Run TrackCheck::race(const std::string& scene, std::uint64_t seed) const {
    const auto wallStart = std::chrono::steady_clock::now();
    Run run;
    run.track = scene;
    run.seed = seed;
    // Stamps the elapsed real time and returns a copy of run, so both the early and the normal
    // exits report wallSeconds.
    auto done = [&] {
        run.wallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
        return run;
    };
    auto fail = [&](std::string why) {
        run.failures.push_back(std::move(why));
        return done();
    };

    // Scene and seed together name the folder, so runs that differ in either keep separate saves.
    // It is emptied first so that nothing saved by an earlier run of the same pair carries over.
    const std::filesystem::path folder = _settings.scratchDir / (scene + "-" + std::to_string(seed));
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
    std::filesystem::create_directories(folder, ignored);
    // Cleared before the engine exists, so warnings from the boot and the scene load also count
    // against this run.
    Log::clear();

    EngineConfig config;
    if (!_settings.dataDir.empty()) config.dataDir = _settings.dataDir;
    config.persistentDataPath = folder;
    if (_settings.screen)
        config.screenSize = {static_cast<float>(_settings.screen->first), static_cast<float>(_settings.screen->second)};
    // Declared before the logs and subscriptions, so on every return those are destroyed first and
    // the engine last.
    Engine engine(config);
    registerGameComponents(engine);
    if (!engine.scenes().loadNow("Preload")) return fail("the boot scene did not load");
    engine.runFrames(bootFrames);
    PlayerStats* stats = PlayerStats::Instance;
    if (!stats) return fail("the boot made no player profile");
    stats->SetName_(driverName);
    // A championship name that is not recognised falls back to Professional.
    stats->championshipType =
        AutoplayRace::championshipNamed(_settings.championship).value_or(PlayerStats::ChampionshipType::Professional);

    // Seeded after the boot and right before the load, so random numbers drawn during the boot do
    // not shift the sequence the race gets.
    Random::seed(seed);
    if (!engine.scenes().exists(scene) || !engine.scenes().loadNow(scene)) return fail("the scene did not load");
    // One frame runs before the race is looked up, because the grid is read from Players() just
    // below and the cars must be there by then.
    engine.frame();
    RaceManager* manager = engine.FindObjectOfType<RaceManager>();
    if (!manager) return fail("the scene has no race");
    if (!manager->EndGamePanel) return fail("the race has no results panel, so it never starts");
    if (manager->Players().empty()) return fail("the race put no cars on the grid");
    // Every car's laps are wanted, so the race runs until the last car is home.
    manager->FirstFinisherEndsRace = false;
    // An open track is driven once from start to end, so it counts as one lap whatever Laps says.
    run.laps = manager->ClosedLoopTrack ? manager->Laps : 1;

    // Held by pointer so that a CarLog keeps its address while the vector grows; byCar and the
    // handlers store raw pointers to them. The order is that of Players(), and the later loops
    // that walk cars with k depend on it staying the same.
    std::vector<std::unique_ptr<CarLog>> cars;
    std::map<const SolidController*, CarLog*> byCar;
    std::vector<Event<>::Subscription> respawns;
    std::vector<Event<const Collision&>::Subscription> contacts;
    std::vector<Event<SolidController&>::Subscription> catches;
    const Time& time = engine.time();
    for (const auto& [position, controller] : manager->Players()) {
        auto* car = dynamic_cast<SolidController*>(controller);
        if (!car) return fail("a car without a SolidController: " + controller->gameObject().name());
        if (auto* ai = car->gameObject().GetComponent<VehicleAI>()) ai->Active = true;
        cars.push_back(std::make_unique<CarLog>());
        CarLog* log = cars.back().get();
        log->driver = car->gameObject().name();
        byCar[car] = log;
        // A respawn in the fixed step of a catch is the kill volume's; any other is the stuck test's.
        respawns.push_back(car->OnRespawn.Subscribe([log, car, &time, &run] {
            // The stored step is one higher than the counter, so a catch in step 41 stores 42 and
            // a respawn in that same step matches and is skipped, while one in step 60 counts as
            // stuck. The catch must be signalled before the respawn for this to work. Outside a
            // fixed step the counter may still hold the old value, hence the inFixedStep test.
            if (time.inFixedStep && log->caughtAtStep == time.fixedStepCount + 1) return;
            ++log->stuckByLap[car->CurrentLap()];
            ++run.stuckRespawns;
        }));
        contacts.push_back(car->OnContactWithOther.Subscribe([&run](const Collision& c) {
            // The collider's object is preferred, with the collision's own object as fallback when
            // there is no collider.
            GameObject* other = c.collider ? &c.collider->gameObject() : c.gameObject;
            if (other && other->CompareTag("Respawner")) ++run.respawnerEvents;
        }));
    }
    run.cars = static_cast<int>(cars.size());
    for (DeathGround* volume : engine.FindObjectsOfType<DeathGround>())
        catches.push_back(volume->OnCarCaught.Subscribe([&byCar, &time, &run](SolidController& car) {
            // Cars that were not on the grid when the logs were made have no entry and are
            // ignored.
            auto it = byCar.find(&car);
            if (it == byCar.end()) return;
            // Overlapping volumes may catch a car twice in one step: one fall.
            if (it->second->caughtAtStep == time.fixedStepCount + 1) return;
            it->second->caughtAtStep = time.fixedStepCount + 1;
            ++run.killVolumeEvents;
        }));

    CameraLog isometric, chase;
    for (CameraController* rig : manager->cameraControllersAvailable()) {
        // Rigs of other kinds get no log. If two rigs of one kind qualify, the later one replaces
        // the earlier in the log.
        CameraLog* log = dynamic_cast<IsometricCameraController*>(rig)      ? &isometric
                         : dynamic_cast<ThirdPersonCameraController*>(rig) ? &chase
                                                                           : nullptr;
        if (!log || rig->HumanPlayers.empty() || !rig->HumanPlayers[0]) continue;
        log->rig = rig;
        log->car = rig->HumanPlayers[0];
        rig->gameObject().SetActive(true);
    }
    // Either rig will do for finding the player's car. It stays null when neither was usable, and
    // the sampling below then has nothing to count.
    const BaseController* playerCar = isometric.car   ? isometric.car->gameObject().GetComponent<BaseController>()
                                      : chase.car     ? chase.car->gameObject().GetComponent<BaseController>()
                                                      : nullptr;

    std::optional<double> goTime;
    while (true) {
        // The frame runs first, so the handlers have already updated the logs when the polling
        // below reads the race.
        engine.frame();
        // Compared before manager is used again, because leaving the scene would leave the pointer
        // stale.
        if (engine.FindObjectOfType<RaceManager>() != manager) return fail("the race scene was left before the results");
        // Lap clocks start on the first frame seen playing, and that same frame already goes on to
        // the counting below.
        if (!goTime && manager->isPlaying()) {
            goTime = time.time;
            for (auto& log : cars) log->lapStartedAt = time.time;
        }
        if (!goTime) {
            // The race limit further down only applies once goTime is set, so this check is what
            // ends a race that never starts.
            if (time.time > 30) return fail("the start lights never turned green");
            continue;
        }
        // FinalRank stays 0 until a car finishes, so sampling stops with the player's finish even
        // while others still race.
        if (!playerCar || playerCar->FinalRank() == 0)
            for (CameraLog* log : {&isometric, &chase})
                if (log->rig && log->car) {
                    ++log->frames;
                    const CarSight sight = log->rig->SightOf(*log->car);
                    if (sight == CarSight::Shown)
                        ++log->shown;
                    else
                        ++log->hidden[sight];
                }
        std::size_t k = 0;
        int finished = 0;
        for (const auto& [position, controller] : manager->Players()) {
            CarLog& log = *cars[k++];
            // A loop rather than a test, in case the lap rises by more than one in a frame: going
            // from 1 to 3 records the elapsed time for the first lap and 0 for the second. The cap
            // at run.laps keeps any rise after the finish out of the times. Times are read once
            // per frame, so they are no finer than a frame.
            while (log.lapsCounted < std::min(controller->CurrentLap(), run.laps)) {
                ++log.lapsCounted;
                log.lapTimes.push_back(time.time - log.lapStartedAt);
                log.lapStartedAt = time.time;
            }
            if (controller->FinalRank() != 0) ++finished;
        }
        // Stored before the exits below, so the count is right whichever of them ends the loop.
        run.finished = finished;
        // The race may also stop playing by itself before everyone is home; the cars still out are
        // then reported below.
        if (finished == run.cars || !manager->isPlaying()) break;
        if (time.time - *goTime > _settings.raceSecondsLimit) break;
    }

    std::size_t k = 0;
    for (const auto& [position, controller] : manager->Players()) {
        const CarLog& log = *cars[k++];
        for (double lap : log.lapTimes) {
            // value_or makes the first lap its own minimum and maximum. Laps of cars that never
            // finished count here too.
            run.fastestLap = std::min(run.fastestLap.value_or(lap), lap);
            run.slowestLap = std::max(run.slowestLap.value_or(lap), lap);
        }
        // Laps follow one another without gaps from the start, so their sum is the race time:
        // 31.5, 30.0 and 30.5 make 92.0 seconds.
        if (controller->FinalRank() != 0 && !log.lapTimes.empty()) {
            double total = 0;
            for (double lap : log.lapTimes) total += lap;
            run.winnerSeconds = std::min(run.winnerSeconds.value_or(total), total);
            run.lastSeconds = std::max(run.lastSeconds.value_or(total), total);
        } else {
            run.failures.push_back(log.driver + " did not finish within " +
                                   std::to_string(static_cast<int>(_settings.raceSecondsLimit)) + " s (lap " +
                                   std::to_string(controller->CurrentLap() + 1) + ", next checkpoint " +
                                   std::to_string(controller->currentWaypoint()) + ")");
        }
        for (auto [lap, count] : log.stuckByLap) {
            run.mostStuckRespawnsInALap = std::max(run.mostStuckRespawnsInALap, count);
            // The limit itself is still allowed: with 2, a second stuck respawn on a lap passes
            // and a third fails.
            if (count > _settings.stuckRespawnsPerLap)
                run.failures.push_back(log.driver + " needed " + std::to_string(count) + " stuck respawns on lap " +
                                       std::to_string(lap + 1));
        }
    }
    run.isometricVisible = isometric.percent();
    run.chaseVisible = chase.percent();
    for (auto [name, log] : {std::pair{"isometric", &isometric}, std::pair{"chase", &chase}}) {
        const std::optional<double> percent = log->percent();
        // A camera without a measurement is not a failure. At a minimum of 98, exactly 98.0 passes
        // and 97.5 fails.
        if (!percent || *percent >= _settings.minimumVisiblePercent) continue;
        std::string why;
        for (auto [sight, frames] : log->hidden) {
            // Every CarSight other than Shown that SightOf can return needs a name here, because
            // at() throws on a missing key.
            static const std::map<CarSight, const char*> names{
                {CarSight::OutOfFrame, "out of frame"},     {CarSight::ScreenFaded, "screen faded"},
                {CarSight::BehindSurface, "behind ground"}, {CarSight::BehindScenery, "behind scenery"}};
            // Joins the reasons with commas, such as "20 out of frame, 10 behind scenery", in the
            // order of the CarSight values.
            why += (why.empty() ? "" : ", ") + std::to_string(frames) + " " + names.at(sight);
        }
        run.failures.push_back(std::string("the ") + name + " camera: " + visible(percent) + ", below " +
                               std::to_string(static_cast<int>(_settings.minimumVisiblePercent)) + " % (frames hidden: " +
                               why + ")");
    }
    // Every entry fails the run, and any level other than Error is labelled a warning. These come
    // last, so a car or camera failure is the one the table shows first.
    for (const LogEntry& e : Log::entries())
        run.failures.push_back(std::string(e.level == LogLevel::Error ? "error" : "warning") + " logged: " + e.text);
    // The handlers hold references to run, time and the car logs, so they are dropped while all of
    // those still exist.
    respawns.clear();
    contacts.clear();
    catches.clear();
    return done();
}

// One row per run, with only the first failure spelled out: three failures print the first and
// "(and 2 more)".
std::string TrackCheck::table(const std::vector<Run>& runs) {
    std::string out;
    char line[2048];
    std::snprintf(line, sizeof line, "%-10s %4s %4s %8s %8s %7s %8s %8s %6s %5s %9s %8s %15s %15s  %s\n", "Track", "Seed",
                  "Laps", "Fastest", "Slowest", "Spread", "Winner", "Last", "Stuck", "Kill", "Respawner", "Finished",
                  "Isometric", "Chase", "Result");
    out += line;
    for (const Run& r : runs) {
        std::string result = r.passed() ? "pass" : "FAIL: " + r.failures.front();
        if (r.failures.size() > 1) result += " (and " + std::to_string(r.failures.size() - 1) + " more)";
        // Widths must match the header row: "%5d/%-2d" takes 5 + 1 + 2 = 8 characters, the same as
        // the "%8s" above "Finished".
        std::snprintf(line, sizeof line, "%-10s %4llu %4d %8s %8s %7.2f %8s %8s %6d %5d %9d %5d/%-2d %15s %15s  %s\n",
                      r.track.c_str(), static_cast<unsigned long long>(r.seed), r.laps, seconds(r.fastestLap).c_str(),
                      seconds(r.slowestLap).c_str(), r.spread(), seconds(r.winnerSeconds).c_str(),
                      seconds(r.lastSeconds).c_str(), r.stuckRespawns, r.killVolumeEvents, r.respawnerEvents,
                      r.finished, r.cars, visible(r.isometricVisible).c_str(), visible(r.chaseVisible).c_str(),
                      result.c_str());
        out += line;
    }
    return out;
}

// Unlike the terminal table, this lists every failure and adds the most stuck respawns in a lap.
// The heading is copied as it is, so it must bring its own line break before the table.
std::string TrackCheck::markdown(const std::vector<Run>& runs, const std::string& heading) {
    std::string out = heading;
    out += "| Track | Seed | Laps | Fastest lap (s) | Slowest lap (s) | Spread (s) | Winner (s) | Last (s) | "
           "Stuck respawns (most in a lap) | Kill volume | Respawner | Finished | Isometric camera | Chase camera | "
           "Result |\n";
    out += "|---|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|---|\n";
    char line[2048];
    for (const Run& r : runs) {
        std::string result = "pass";
        if (!r.passed()) {
            result = "**fail**:";
            for (const std::string& f : r.failures) result += " " + f + ";";
        }
        // The cells must keep the number and order of the header's columns.
        std::snprintf(line, sizeof line, "| %s | %llu | %d | %s | %s | %.2f | %s | %s | %d (%d) | %d | %d | %d/%d | %s | %s | %s |\n",
                      r.track.c_str(), static_cast<unsigned long long>(r.seed), r.laps, seconds(r.fastestLap).c_str(),
                      seconds(r.slowestLap).c_str(), r.spread(), seconds(r.winnerSeconds).c_str(),
                      seconds(r.lastSeconds).c_str(), r.stuckRespawns, r.mostStuckRespawnsInALap, r.killVolumeEvents,
                      r.respawnerEvents, r.finished, r.cars, visible(r.isometricVisible).c_str(),
                      visible(r.chaseVisible).c_str(), result.c_str());
        out += line;
    }
    return out;
}

}  // namespace dirtline
