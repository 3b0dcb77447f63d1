#include "profile/PlayerStats.h"

#include <variant>

#include "platform/app/Engine.h"
#include "profile/OpponentsStats.h"
#include "profile/PersistentInstance.h"
#include "profile/SaveGroup.h"
#include "profile/SaveJournal.h"
#include "profile/StandingsMap.h"

namespace dirtline {

PlayerStats* PlayerStats::Instance = nullptr;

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

// "Name" and "TrackName" have no defaults, but an unreadable one would fail every later read of
// it (the main menu, every race): it is moved aside like any other damaged file and counts as
// absent, so the main menu asks for a name again.
template <class T>
void setAsideIfUnreadable(SaveStore& store, const std::string& key) {
    try {
        if (!store.Exists(key)) return;
        try {
            store.Load<T>(key);
        } catch (const SaveStoreError& e) {
            if (e.kind() != SaveStoreError::Kind::Damage) throw;
            std::string kept = store.Quarantine(key);
            Log::error("Profile: the stored value of \"" + key + "\" cannot be read (" + e.what() +
                       "); the file is kept as \"" + kept + "\" and the key counts as absent");
        }
    } catch (const SaveStoreError& e) {
        Log::error("Profile: \"" + key + "\" could not be checked (" + e.what() + "); the file is left as it is");
    }
}

}  // namespace

std::optional<float> PlayerStats::BestLap(std::string_view track) const {
    const std::string key = "BestLap" + std::string(track);
    SaveStore s = store();
    if (!s.Exists(key)) return std::nullopt;
    return s.Load<float>(key);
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
        {"Cash", &PlayerStats::cash, 1000},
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
}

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
// first moves such a file aside; until then it is left for the player to find.
void PlayerStats::SetDifficulty(DifficultyLevel level) {
    SaveStore s = store();
    setAsideIfUnreadable<std::int32_t>(s, difficultyKey);
    s.Save(static_cast<std::int32_t>(level), difficultyKey);
}

void PlayerStats::SaveRaceEnum() { store().Save(static_cast<std::int32_t>(trackName), "TrackName"); }

void PlayerStats::LoadRaceEnum() {
    SaveStore s = store();
    if (s.Exists("TrackName")) trackName = s.Load<std::int32_t>("TrackName");
}

}  // namespace dirtline
