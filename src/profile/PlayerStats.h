#pragma once
// The player's profile: a typed front over the save store. Every property getter reads the store
// and every setter writes it at once, so the store is the one source of truth and there is no
// save step. There is one live profile, reached through Instance; it survives scene loads.
#include <cstdint>
#include <optional>
#include <string>

#include "platform/scene/Component.h"
#include "profile/SaveStore.h"

namespace dirtline {

class PlayerStats : public Behaviour {
    DIRTLINE_COMPONENT(PlayerStats)
public:
    enum class ChampionshipType : std::int32_t { Rookie = 0, Amateur = 1, Professional = 2 };
    // A track as the save stores it: its place in the championship table's track list (the
    // first one is where the Rookie championship starts).
    using TrackName = std::int32_t;

    // The live profile; set by the first profile created, never replaced.
    static PlayerStats* Instance;

    // In memory only: at every application start Rookie and the first track.
    ChampionshipType championshipType = ChampionshipType::Rookie;
    TrackName trackName = 0;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;
    void operations(OperationTable& ops) override;

    // Loads every stored value of the profile, writing the default of each key the store lacks.
    void PopulateValues();
    void SaveRaceEnum();
    void LoadRaceEnum();

#define DIRTLINE_PROFILE_PROPERTY(Type, StoreType, Name, field, key)               \
    Type Name() const { return static_cast<Type>(store().Load<StoreType>(key)); } \
    void Set##Name(Type value) {                                                  \
        field = value;                                                            \
        store().Save(static_cast<StoreType>(value), key);                         \
    }
    DIRTLINE_PROFILE_PROPERTY(int, std::int32_t, UseAA, useAA, "UseAA")
    DIRTLINE_PROFILE_PROPERTY(int, std::int32_t, CameraType, cameraType, "CameraType")
    DIRTLINE_PROFILE_PROPERTY(int, std::int32_t, AmateurChampStat, amateurChampStat, "AmateurChampStat")
    DIRTLINE_PROFILE_PROPERTY(int, std::int32_t, ProChampStat, proChampStat, "ProChampStat")
    DIRTLINE_PROFILE_PROPERTY(int, std::int32_t, CurrentRaceRookie, currentRaceRookie, "CurrentRaceRookie")
    DIRTLINE_PROFILE_PROPERTY(int, std::int32_t, CurrentRaceAmateur, currentRaceAmateur, "CurrentRaceAmateur")
    DIRTLINE_PROFILE_PROPERTY(int, std::int32_t, CurrentRacePro, currentRacePro, "CurrentRacePro")
    DIRTLINE_PROFILE_PROPERTY(int, std::int32_t, CashUpgradeCount, cashUpgradeCount, "CashUpgradeCount")
    DIRTLINE_PROFILE_PROPERTY(int, std::int32_t, Cash, cash, "Cash")
    DIRTLINE_PROFILE_PROPERTY(int, std::int32_t, EngineUpgradeCount, engineUpgradeCount, "EngineUpgradeCount")
    DIRTLINE_PROFILE_PROPERTY(int, std::int32_t, Engine, _engine, "Engine")
    DIRTLINE_PROFILE_PROPERTY(int, std::int32_t, GripUpgradeCount, gripUpgradeCount, "GripUpgradeCount")
    DIRTLINE_PROFILE_PROPERTY(float, float, Grip, grip, "Grip")
    DIRTLINE_PROFILE_PROPERTY(int, std::int32_t, OffRoadUpgradeCount, offRoadUpgradeCount, "OffRoadUpgradeCount")
    DIRTLINE_PROFILE_PROPERTY(float, float, OffRoad, offRoad, "OffRoad")
    DIRTLINE_PROFILE_PROPERTY(int, std::int32_t, BoostTimeUpgradeCount, boostTimeUpgradeCount, "BoostTimeUpgradeCount")
    DIRTLINE_PROFILE_PROPERTY(float, float, BoostTime, boostTime, "BoostTime")
    DIRTLINE_PROFILE_PROPERTY(int, std::int32_t, HandlingUpgradeCount, handlingUpgradeCount, "HandlingUpgradeCount")
    DIRTLINE_PROFILE_PROPERTY(int, std::int32_t, Handling, handling, "Handling")
    DIRTLINE_PROFILE_PROPERTY(int, std::int32_t, SuspensionUpgradeCount, suspensionUpgradeCount, "SuspensionUpgradeCount")
    DIRTLINE_PROFILE_PROPERTY(int, std::int32_t, Suspension, suspension, "Suspension")
#undef DIRTLINE_PROFILE_PROPERTY

    // A whole-number value of the profile by its store key, for the keys the championship table
    // names (race counters, unlocks); the same store reads and writes as the named properties.
    int StoredInt(std::string_view key) const { return store().Load<std::int32_t>(key); }
    void SetStoredInt(std::string_view key, int value) { store().Save(static_cast<std::int32_t>(value), key); }

    // How fast the opponents drive, under "Difficulty". Not a default of PopulateValues: a profile
    // that never chose has no such key and plays Normal, and so does a value outside the three
    // (a damaged or newer store). Points, prizes and unlocks are the same at every level.
    enum class DifficultyLevel : std::int32_t { Easy = 0, Normal = 1, Hard = 2 };
    static constexpr const char* difficultyKey = "Difficulty";
    DifficultyLevel Difficulty() const;
    void SetDifficulty(DifficultyLevel level);

    // The player's music and sound levels in percent, under "MusicVolume" and "SoundVolume": a
    // profile that never chose (or a damaged value) plays at full volume, and a stored value
    // outside 0..100 is clamped. They scale the scene's own mix (SoundManager).
    static constexpr const char* musicVolumeKey = "MusicVolume";
    static constexpr const char* soundVolumeKey = "SoundVolume";
    int VolumePercent(std::string_view key) const;
    void SetVolumePercent(std::string_view key, int percent);

    // Renames the driver, carrying the player's points in every championship's race, overall
    // and in-race standings to the new name (each driver keeps their place), all in one save
    // group. Throws std::invalid_argument when another driver of those standings already has
    // the new name; nothing is written then.
    void RenameDriver(const std::string& newName);
    // The first race's hints (steering, GAS, BOOST) are due until a race of this profile has
    // finished. A profile without the key had them due only if it never raced: players from
    // before the hints are not shown them.
    static constexpr const char* raceHintsKey = "RaceHintsShown";
    bool RaceHintsDue() const;
    void SetRaceHintsShown();

    std::string Name_() const { return store().Load<std::string>("Name"); }
    void SetName_(const std::string& value) {
        _name = value;
        store().Save(std::string_view(value), "Name");
    }

    // The player's best lap in seconds on the track scene `track` (store key "BestLap" + track),
    // or nothing before a lap there was timed. Only the race screen reads them.
    std::optional<float> BestLap(std::string_view track) const;
    void SetBestLap(std::string_view track, float seconds);

    SaveStore store() const;

private:
    // The last value loaded or written for each key; the getters never read these.
    int useAA = 0;
    int cameraType = 0;
    int amateurChampStat = 0;
    int proChampStat = 0;
    int currentRaceRookie = 0;
    int currentRaceAmateur = 0;
    int currentRacePro = 0;
    int cashUpgradeCount = 0;
    int cash = 0;
    std::string _name;
    int engineUpgradeCount = 0;
    int _engine = 0;  // the store key is "Engine"; engine() is the component's engine
    int gripUpgradeCount = 0;
    float grip = 0.0f;
    int offRoadUpgradeCount = 0;
    float offRoad = 0.0f;
    int boostTimeUpgradeCount = 0;
    float boostTime = 0.0f;
    int handlingUpgradeCount = 0;
    int handling = 0;
    int suspensionUpgradeCount = 0;
    int suspension = 0;
};

// Loads a key into `out`, or writes `fallback` when the store lacks it. A stored file that cannot
// be read is moved aside as "<key>.corrupt" and replaced by `fallback`, so that one damaged file
// never keeps the game from starting; failures are logged and the next key goes on.
template <class T>
void loadOrCreate(SaveStore& store, std::string_view key, const T& fallback, T& out, std::string_view owner);

}  // namespace dirtline
