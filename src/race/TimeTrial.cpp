/*
 * Carries a time trial from the choice of track to the stored ghost. Begin sets up one persistent
 * trial object, picks the rival and loads the track; RaceSetUp then puts the clock in lockstep and
 * attaches either a recorder or a replay to the player's car, with the rival's car beside it when
 * there is one. During the race FixedUpdate collects the split times that GapToRival compares, and
 * RaceFinished turns the recording into a ghost and keeps it if it is the best. The object
 * outlives each scene, so its car pointers and splits are valid for one race only and RaceSetUp
 * must renew them.
 */
#include "race/TimeTrial.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include "platform/app/Engine.h"
#include "platform/core/Log.h"
#include "platform/physics/Physics.h"
#include "platform/render/MeshRenderer.h"
#include "platform/scene/SceneManager.h"
#include "profile/PlayerStats.h"
#include "race/CarTuning.h"
#include "race/Championships.h"
#include "race/GhostRecorder.h"
#include "race/GhostReplay.h"
#include "race/RaceManager.h"
#include "race/VehicleInformation.h"
#include "vehicles/IAutoDriver.h"
#include "vehicles/SolidController.h"

namespace dirtline {

namespace {

constexpr const char* ghostLayerName = "Ghost";
constexpr float ghostAlpha = 0.4f;

std::string lowerCase(std::string s) {
    // The parameter is unsigned char because tolower is undefined for negative values, which a
    // plain char can hold.
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

// Folds the file's bytes into h, FNV-1a style, so successive calls chain several files into one
// digest. An unreadable file throws; skipping it would yield a digest that looks valid but
// describes other data.
void fnv64(std::uint64_t& h, const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) throw std::runtime_error("TimeTrial: cannot read '" + file.string() + "'");
    for (std::istreambuf_iterator<char> it(in), end; it != end; ++it)
        h = (h ^ static_cast<unsigned char>(*it)) * 1099511628211ull;
}

// The whole tree on the ghost layer and drawn see-through, without shadows.
void makeSeeThrough(GameObject& object, int layer) {
    object.setLayer(layer);
    for (MeshRenderer* r : object.GetComponents<MeshRenderer>()) {
        r->transparent = true;
        r->castShadows = false;
        r->color.a = ghostAlpha;
    }
    for (Transform* child : object.transform().children()) makeSeeThrough(child->gameObject(), layer);
}

}  // namespace

// Clears any replay, so a caller who wants one must set it on the returned trial, before the
// loaded race calls RaceSetUp. Without a live profile there is simply no rival.
TimeTrial& TimeTrial::Begin(Engine& engine, const std::string& track) {
    TimeTrial* trial = Find(engine);
    if (!trial) {
        GameObject& object = engine.CreateGameObject("TimeTrial");
        engine.DontDestroyOnLoad(object);
        trial = object.AddComponent<TimeTrial>();
    }
    trial->track = track;
    trial->replay.reset();
    trial->lastRun.reset();
    trial->rival = PlayerStats::Instance ? StoredGhost(*PlayerStats::Instance, track) : std::nullopt;
    // A ghost of another version of the game or the track would drive off the road: the next
    // run replaces it, and until then there is none to race.
    if (trial->rival && (trial->rival->version != gameVersion || trial->rival->trackDigest != TrackDigest(engine, track)))
        trial->rival.reset();
    engine.scenes().LoadScene(track);
    return *trial;
}

TimeTrial* TimeTrial::Find(Engine& engine) {
    TimeTrial* trial = engine.FindObjectOfType<TimeTrial>();
    // A destroyed object stays findable until the end of the frame. Filtering it out lets a Begin
    // right after End make a new trial instead of reusing one about to vanish.
    return trial && !trial->gameObject().markedForDestroy() ? trial : nullptr;
}

void TimeTrial::End(Engine& engine) {
    if (TimeTrial* trial = Find(engine)) engine.Destroy(trial->gameObject());
    engine.time().lockstep = false;
}

// Repeats what End does, for a trial whose object is destroyed some other way; otherwise the clock
// would stay in lockstep after it.
void TimeTrial::OnDestroy() { engine().time().lockstep = false; }

// A missing key, text that does not parse and a store error all give no ghost, the last two with a
// warning. Version and track digest are not checked here; Begin and KeepIfBest compare them.
std::optional<Ghost> TimeTrial::StoredGhost(const PlayerStats& stats, const std::string& track) {
    const std::string key = ghostKeyPrefix + track;
    try {
        if (!stats.store().Exists(key)) return std::nullopt;
        std::string error;
        std::optional<Ghost> ghost = Ghost::fromText(stats.store().Load<std::string>(key), error);
        if (!ghost) Log::warning("TimeTrial: the stored ghost \"" + key + "\" is not used: " + error);
        return ghost;
    } catch (const SaveStoreError& e) {
        Log::warning(std::string("TimeTrial: the stored ghost \"") + key + "\" cannot be read: " + e.what());
        return std::nullopt;
    }
}

bool TimeTrial::KeepIfBest(PlayerStats& stats, const Ghost& run) {
    std::optional<Ghost> stored = StoredGhost(stats, run.track);
    // A ghost of another version of the track can no longer be raced: any run replaces it.
    if (stored && stored->trackDigest == run.trackDigest && stored->version == run.version &&
        stored->totalSeconds() <= run.totalSeconds())
        return false;
    stats.store().Save(std::string_view(run.toText()), ghostKeyPrefix + run.track);
    return true;
}

// The scene file must exist, while the track description is optional and looked up by the
// lower-case name. Changing the files, their order or the hash gives new digests, which makes
// stored ghosts unusable.
std::uint64_t TimeTrial::TrackDigest(const Engine& engine, const std::string& track) {
    std::uint64_t h = 14695981039346656037ull;
    const std::filesystem::path data = engine.config().dataDir;
    fnv64(h, data / "scenes" / (track + ".json"));
    const std::filesystem::path description = data / "tracks" / (lowerCase(track) + ".json");
    if (std::filesystem::exists(description)) fnv64(h, description);
    return h;
}

std::vector<std::string> TimeTrial::OpenTracks(const PlayerStats& stats) {
    std::vector<std::string> tracks;
    for (const Championships::Championship& c : Championships::shipped().all()) {
        // An empty key marks a championship that needs no unlocking; otherwise the stored value
        // must be exactly 1.
        if (!c.unlockedByKey.empty() && stats.StoredInt(c.unlockedByKey) != 1) continue;
        for (const std::string& t : c.tracks)
            if (std::find(tracks.begin(), tracks.end(), t) == tracks.end()) tracks.push_back(t);
    }
    return tracks;
}

Ghost::Tuning TimeTrial::TuningOf(const PlayerStats& stats) {
    // Filled by position, so the order must match the members of Ghost::Tuning.
    return {stats.Engine(), stats.Grip(), stats.Handling(), stats.OffRoad(), stats.Suspension()};
}

void TimeTrial::RaceSetUp(RaceManager& race, BaseController& player) {
    _player = &player;
    _rivalCar = nullptr;
    _playerSplits.clear();
    _rivalSplits.clear();
    _startTime = -1.0;
    newBestTime = false;
    saveError.clear();
    lastRun.reset();
    // From here on every frame is the same length, and the fixed steps start on this frame, so
    // the run's steps fall on the same frames in a window, headless and in a replay.
    Time& time = engine().time();
    time.lockstep = true;
    time.fixedTime = time.time;

    // A replay takes the place of the player's input: nothing is recorded and no rival is put on
    // the grid.
    if (replay) {
        player.gameObject().AddComponent<GhostReplay>()->ghost = *replay;
        return;
    }
    // Added before the rival is considered, so the first run on a track without a ghost is
    // recorded too.
    player.gameObject().AddComponent<GhostRecorder>();
    if (!rival || race.TestHumanPlayers.empty()) return;

    const int ghostLayer = engine().layers().NameToLayer(ghostLayerName);
    if (ghostLayer < 0) {
        Log::error("TimeTrial: the layer table has no \"Ghost\" layer; the ghost does not race");
        return;
    }
    auto& physics = engine().requireSystem<Physics>("physics");
    // Keeps the rival from pushing cars on the Actors layer or other ghosts; only these two layer
    // pairs are changed.
    physics.IgnoreLayerCollision(ghostLayer, engine().layers().NameToLayer("Actors"), true);
    physics.IgnoreLayerCollision(ghostLayer, ghostLayer, true);

    GameObject& model = *race.TestHumanPlayers.front();
    auto* modelController = model.GetComponent<BaseController>();
    // Written into the template around the copy, as the race manager does: the copy decides when
    // it wakes whether it listens to the player's buttons.
    modelController->ListensToButtons = false;
    GameObject& car = engine().Instantiate(model, player.transform().position(), player.transform().rotation());
    // The template is shared, so the flag is set again at once for later copies.
    modelController->ListensToButtons = true;
    car.setName("Ghost");
    makeSeeThrough(car, ghostLayer);
    if (auto* info = car.GetComponent<VehicleInformation>()) info->LobbyName = rival->driver;
    // Uses the tuning stored with the ghost, not the profile's present one: the recorded inputs
    // fit only the car they were driven with.
    if (auto* solid = car.GetComponent<SolidController>()) CarTuning::Apply(*solid, rival->tuning, false);
    auto* replayer = car.AddComponent<GhostReplay>();
    replayer->ghost = *rival;
    replayer->startWith = &race;
    _rivalCar = car.GetComponent<BaseController>();
}

void TimeTrial::FixedUpdate() {
    if (!_player || !_player->IsPlaying()) return;
    const Time& time = engine().time();
    // Set one step back so that the first driven step already counts as one step of race time:
    // with steps of 0.02, a first step at 5.00 gives a start of 4.98 and a race time of 0.02.
    if (_startTime < 0.0) _startTime = time.fixedTime - time.fixedDeltaTime;
    const auto race = static_cast<float>(time.fixedTime - _startTime);
    auto split = [&](const BaseController* car, std::vector<float>& splits) {
        // Keeps one split per point of Score, so the same index means the same checkpoint for both
        // cars. If the score rises by two within a step, both splits get the same time.
        if (!car) return;
        while (static_cast<int>(splits.size()) < car->Score()) splits.push_back(race);
    };
    split(_player, _playerSplits);
    split(_rivalCar, _rivalSplits);
}

std::optional<float> TimeTrial::GapToRival() const {
    // The shorter list decides: with 5 player splits and 7 rival splits the fifth of each is
    // compared, and 31.2 against 30.5 gives 0.7 behind.
    const std::size_t both = std::min(_playerSplits.size(), _rivalSplits.size());
    if (both == 0) return std::nullopt;
    return _playerSplits[both - 1] - _rivalSplits[both - 1];
}

// Takes the run from whichever component RaceSetUp added to the player's car. Version, track and
// digest are stamped afresh, but a replayed ghost keeps its own driver and tuning.
void TimeTrial::RaceFinished(PlayerStats& stats, BaseController& player) {
    Ghost run;
    if (auto* recorder = player.gameObject().GetComponent<GhostRecorder>()) run = recorder->run;
    if (auto* replayer = player.gameObject().GetComponent<GhostReplay>()) run = replayer->ghost;
    run.version = gameVersion;
    run.track = track;
    run.trackDigest = TrackDigest(engine(), track);
    if (!replay) {
        run.driver = stats.Name_();
        run.tuning = TuningOf(stats);
    }
    run.laps = player.lapTimes();
    // Set before the early returns below, so replays and overlong runs are still reported.
    lastRun = run;
    // A replay only checks a run; it keeps nothing.
    if (replay) return;
    // A run longer than a ghost holds could not be raced again to its end.
    if (run.inputs.size() >= static_cast<std::size_t>(Ghost::maxSteps)) {
        Log::warning("TimeTrial: a run of more than " + std::to_string(Ghost::maxSteps / 50 / 60) +
                     " minutes is kept as no ghost");
        return;
    }
    newBestTime = KeepIfBest(stats, run);
    // The trial survives a restart without passing through Begin, so the new best has to become
    // the rival here for the next race to use it.
    if (newBestTime) rival = run;
}

}  // namespace dirtline
