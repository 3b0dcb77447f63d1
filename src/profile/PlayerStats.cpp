#include "profile/PlayerStats.h"

#include <algorithm>
#include <iterator>
#include <stdexcept>
#include <variant>

#include "platform/app/Engine.h"
#include "profile/OpponentsStats.h"
#include "profile/PersistentInstance.h"
#include "profile/SaveGroup.h"
#include "profile/SaveJournal.h"
#include "profile/StandingsMap.h"
#include "race/Championships.h"

namespace dirtline {

PlayerStats* PlayerStats::Instance = nullptr;

namespace {
constexpr int startingCash = 1000;
}  // namespace

template <class T>
void loadOrCreate(SaveStore& store, std::string_view key, const T& fallback, T& out, std::string_view owner) {
    std::string k(key);
    try {
        if (store.Exists(key)) {
            try {
                out = store.Load<T>(key);
                return;
            } catch (const SaveStoreError& e) {
                if (e.kind() != SaveStoreError::Kind::Damage) throw;
                std::string kept = store.Quarantine(key);
                Log::error(std::string(owner) + ": the stored value of \"" + k + "\" cannot be read (" + e.what() +
                           "); the file is kept as \"" + kept + "\" and the default is written");
            }
        }
        out = fallback;
        store.Save(fallback, key);
    } catch (const SaveStoreError& e) {
        // Not damage (a permission, an I/O error, not a regular file), or the damaged file could
        // not be moved aside: the file may hold the player's real value, so it is left alone.
        out = fallback;
        store.Hold(key, fallback, e.what());
        Log::error(std::string(owner) + ": \"" + k + "\" cannot be read (" + e.what() +
                   "); the game goes on with the default in memory and leaves the file as it is");
    }
}

template void loadOrCreate<std::int32_t>(SaveStore&, std::string_view, const std::int32_t&, std::int32_t&,
                                         std::string_view);
template void loadOrCreate<float>(SaveStore&, std::string_view, const float&, float&, std::string_view);
template void loadOrCreate<StandingsMap>(SaveStore&, std::string_view, const StandingsMap&, StandingsMap&,
                                         std::string_view);

namespace {

// A key whose file does not decode is moved aside and counts as absent, so that one damaged file
// never fails every later read or save of it (the main menu, a race's result). `check` throws
// SaveStoreError as a load does. Returns whether the key is still there and whole.
template <class Check>
bool setAsideIfUnreadable(SaveStore& store, const std::string& key, const Check& check) {
    try {
        if (!store.Exists(key)) return false;
        try {
            check();
            return true;
        } catch (const SaveStoreError& e) {
            if (e.kind() != SaveStoreError::Kind::Damage) throw;
            std::string kept = store.Quarantine(key);
            Log::error("Profile: the stored value of \"" + key + "\" cannot be read (" + e.what() +
                       "); the file is kept as \"" + kept + "\" and the key counts as absent");
            return false;
        }
    } catch (const SaveStoreError& e) {
        Log::error("Profile: \"" + key + "\" could not be checked (" + e.what() + "); the file is left as it is");
        return false;
    }
}

template <class T>
void setAsideIfUnreadable(SaveStore& store, const std::string& key) {
    setAsideIfUnreadable(store, key, [&] { store.Load<T>(key); });
}

}  // namespace

std::optional<float> PlayerStats::BestLap(std::string_view track) const {
    const std::string key = "BestLap" + std::string(track);
    SaveStore s = store();
    std::optional<float> lap;
    setAsideIfUnreadable(s, key, [&] { lap = s.Load<float>(key); });
    return lap;
}

void PlayerStats::SetBestLap(std::string_view track, float seconds) { store().Save(seconds, "BestLap" + std::string(track)); }

SaveStore PlayerStats::store() const { return SaveStore(SaveJournal::of(engine())); }

void PlayerStats::Awake() { claimInstance(*this, Instance); }

void PlayerStats::Start() {
    if (Instance != this) return;
    // The first boot writes every default as one group that does not wait for the disk: a default
    // a power cut takes back is written again by the next boot.
    SaveGroup defaults(store());
    PopulateValues();
    if (OpponentsStats::Instance) OpponentsStats::Instance->LoadStandings();
    try {
        defaults.commitDefaults();
    } catch (const SaveStoreError& e) {
        Log::error(std::string("Profile: the defaults could not be saved (") + e.what() +
                   "); the game goes on with them in memory");
    }
}

void PlayerStats::OnDestroy() { releaseInstance(*this, Instance); }

void PlayerStats::operations(OperationTable& ops) {
    ops.add("SaveRaceEnum", this, &PlayerStats::SaveRaceEnum);
    ops.add("LoadRaceEnum", this, &PlayerStats::LoadRaceEnum);
    ops.add("PopulateValues", this, &PlayerStats::PopulateValues);
}

void PlayerStats::PopulateValues() {
    struct Key {
        const char* key;
        std::variant<int PlayerStats::*, float PlayerStats::*> field;
        float fallback;
    };
    // In the order the profile has always created them; "Name" and "TrackName" are not defaults.
    static const Key keys[] = {
        {"CameraType", &PlayerStats::cameraType, 0},
        {"UseAA", &PlayerStats::useAA, 0},
        {"AmateurChampStat", &PlayerStats::amateurChampStat, 0},
        {"ProChampStat", &PlayerStats::proChampStat, 0},
        {"CurrentRaceRookie", &PlayerStats::currentRaceRookie, 0},
        {"CurrentRaceAmateur", &PlayerStats::currentRaceAmateur, 0},
        {"CurrentRacePro", &PlayerStats::currentRacePro, 0},
        {"CashUpgradeCount", &PlayerStats::cashUpgradeCount, 0},
        {"EngineUpgradeCount", &PlayerStats::engineUpgradeCount, 0},
        {"GripUpgradeCount", &PlayerStats::gripUpgradeCount, 0},
        {"HandlingUpgradeCount", &PlayerStats::handlingUpgradeCount, 0},
        {"BoostTimeUpgradeCount", &PlayerStats::boostTimeUpgradeCount, 0},
        {"OffRoadUpgradeCount", &PlayerStats::offRoadUpgradeCount, 0},
        {"SuspensionUpgradeCount", &PlayerStats::suspensionUpgradeCount, 0},
        {"Cash", &PlayerStats::cash, startingCash},
        {"Engine", &PlayerStats::_engine, 600},
        {"Grip", &PlayerStats::grip, 2.65f},
        {"OffRoad", &PlayerStats::offRoad, 2.5f},
        {"BoostTime", &PlayerStats::boostTime, 64},
        {"Handling", &PlayerStats::handling, 2750},
        {"Suspension", &PlayerStats::suspension, 1350},
    };
    SaveStore s = store();
    for (const Key& k : keys) {
        if (auto* intField = std::get_if<int PlayerStats::*>(&k.field)) {
            std::int32_t value = 0;
            loadOrCreate<std::int32_t>(s, k.key, static_cast<std::int32_t>(k.fallback), value, "Profile");
            this->*(*intField) = value;
        } else {
            loadOrCreate<float>(s, k.key, k.fallback, this->*std::get<float PlayerStats::*>(k.field), "Profile");
        }
    }
    setAsideIfUnreadable<std::string>(s, "Name");
    setAsideIfUnreadable<std::int32_t>(s, "TrackName");
    // Every other key (best laps, settings, the standings) is read only when a screen needs it:
    // checked here, a damaged one is set aside before anything depends on it.
    // Hidden files (a file manager's, a sync tool's) are no key of the game's and are left alone.
    for (const std::string& key : s.KeyFiles()) {
        auto known = [&](const Key& k) { return key == k.key; };
        if (key.starts_with('.') || key == "Name" || key == "TrackName" ||
            std::any_of(std::begin(keys), std::end(keys), known))
            continue;
        setAsideIfUnreadable(s, key, [&] { s.Verify(key); });
    }
}

bool PlayerStats::RaceHintsDue() const {
    try {
        SaveStore s = store();
        if (s.Exists(raceHintsKey)) return s.Load<std::int32_t>(raceHintsKey) == 0;
        // Any trace of a race: a race counter, an unlock, an upgrade, prize money earned or spent.
        const int counters[] = {CurrentRaceRookie(),   CurrentRaceAmateur(),    CurrentRacePro(),      AmateurChampStat(),
                                ProChampStat(),        EngineUpgradeCount(),    GripUpgradeCount(),    OffRoadUpgradeCount(),
                                BoostTimeUpgradeCount(), HandlingUpgradeCount(), SuspensionUpgradeCount(), CashUpgradeCount()};
        return std::all_of(std::begin(counters), std::end(counters), [](int c) { return c == 0; }) && Cash() == startingCash;
    } catch (const SaveStoreError& e) {
        Log::error(std::string("Profile: ") + e.what() + "; the first race's hints are not shown");
        return false;
    }
}

void PlayerStats::SetRaceHintsShown() { store().Save(static_cast<std::int32_t>(1), raceHintsKey); }

PlayerStats::DifficultyLevel PlayerStats::Difficulty() const {
    SaveStore s = store();
    if (!s.Exists(difficultyKey)) return DifficultyLevel::Normal;
    std::int32_t value = 1;
    try {
        value = s.Load<std::int32_t>(difficultyKey);
    } catch (const SaveStoreError& e) {
        Log::error(std::string("Profile: ") + e.what() + "; the race plays Normal");
    }
    return value >= 0 && value <= 2 ? static_cast<DifficultyLevel>(value) : DifficultyLevel::Normal;
}

// A save over a damaged file fails (it keeps the file's other records), so the player's choice
// first moves such a file aside (the boot already set aside one it found damaged).
void PlayerStats::SetDifficulty(DifficultyLevel level) {
    SaveStore s = store();
    setAsideIfUnreadable<std::int32_t>(s, difficultyKey);
    s.Save(static_cast<std::int32_t>(level), difficultyKey);
}

int PlayerStats::VolumePercent(std::string_view key) const {
    SaveStore s = store();
    if (!s.Exists(key)) return 100;
    try {
        return std::clamp<std::int32_t>(s.Load<std::int32_t>(key), 0, 100);
    } catch (const SaveStoreError& e) {
        Log::error(std::string("Profile: ") + e.what() + "; the sound plays at full volume");
        return 100;
    }
}

void PlayerStats::SetVolumePercent(std::string_view key, int percent) {
    SaveStore s = store();
    setAsideIfUnreadable<std::int32_t>(s, std::string(key));
    s.Save(static_cast<std::int32_t>(std::clamp(percent, 0, 100)), key);
}

void PlayerStats::RenameDriver(const std::string& newName) {
    const std::string oldName = Name_();
    SaveStore s = store();
    SaveGroup group(s);
    if (oldName != newName) {
        for (const Championships::Championship& c : Championships::shipped().all()) {
            for (const std::string* key : {&c.raceStandingsKey, &c.overallStandingsKey, &c.raceProgressKey}) {
                if (key->empty() || !s.Exists(*key)) continue;
                StandingsMap map = s.Load<StandingsMap>(*key);
                if (!map.contains(oldName)) continue;
                if (map.contains(newName))
                    throw std::invalid_argument("\"" + newName + "\" already has points: choose another name");
                map.rename(oldName, newName);
                s.Save(map, *key);
            }
        }
    }
    SetName_(newName);
    group.commitOrUndo();
}

void PlayerStats::SaveRaceEnum() { store().Save(static_cast<std::int32_t>(trackName), "TrackName"); }

void PlayerStats::LoadRaceEnum() {
    SaveStore s = store();
    if (s.Exists("TrackName")) trackName = s.Load<std::int32_t>("TrackName");
}

}  // namespace dirtline
