/*
 * Turns the championship data file into a checked table in memory and answers lookups on it. The
 * small helpers fetch a JSON field, check its kind and throw a Fault carrying the field's path;
 * load runs them inside one try block, so the first fault ends the reading, is logged and leaves
 * an empty table. Order matters in load: track names come first because later fields are looked up
 * in them, progress keys gather in one list as the championships are read, and reset counters are
 * checked once the table is complete.
 */
#include "race/Championships.h"

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "platform/core/Log.h"
#include "platform/scene/SceneLoader.h"

namespace dirtline {

namespace {

using nlohmann::json;

// A fault in the file, named by the path of the field it is in ("championships[1].tracks").
struct Fault : std::runtime_error {
    Fault(const std::string& field, const std::string& what) : std::runtime_error(field + ": " + what) {}
};

// The returned reference points into the parsed document, so it must not outlive the root object
// in load. A field that is present but null is returned like any other; an absent one is a fault.
const json& member(const json& object, const std::string& path, const char* name) {
    if (!object.is_object()) throw Fault(path, "is not an object");
    auto it = object.find(name);
    // At the root the path is empty, so the fault names just "trackNames" and not ".trackNames".
    if (it == object.end()) throw Fault(path.empty() ? name : path + "." + name, "is missing");
    return *it;
}

// Builds the path a fault reports: "championships[0].trophy" and "unlocks" give
// "championships[0].trophy.unlocks".
std::string join(const std::string& path, const char* name) { return path.empty() ? name : path + "." + name; }

std::string text(const json& object, const std::string& path, const char* name) {
    const json& value = member(object, path, name);
    if (!value.is_string()) throw Fault(join(path, name), "is not a text");
    return value.get<std::string>();
}

// A whole number within [low, high]; one beyond an int is reported as written, not wrapped round.
int number(const json& object, const std::string& path, const char* name, long long low = INT32_MIN,
           long long high = INT32_MAX) {
    const json& value = member(object, path, name);
    // The JSON library keeps 10.0 as a floating-point number, so it is refused here although its
    // value is whole.
    if (!value.is_number_integer()) throw Fault(join(path, name), "is not a whole number");
    // The parser stores a number without a minus sign as unsigned, and comparing it as unsigned
    // keeps one above the signed range from turning negative and passing. That branch does not
    // test low, so low must not be above 0; the callers use 0 or the smallest int.
    const bool fits = value.is_number_unsigned() ? value.get<unsigned long long>() <= static_cast<unsigned long long>(high)
                                                 : value.get<long long>() >= low && value.get<long long>() <= high;
    if (!fits)
        throw Fault(join(path, name),
                    "is " + value.dump() + "; it must be from " + std::to_string(low) + " to " + std::to_string(high));
    // The narrowing keeps the value because it has just been found within low and high, which must
    // themselves fit an int.
    return static_cast<int>(value.get<long long>());
}

// A prize this size pays every race and trophy of all three championships many times over and
// keeps any sum of them far inside the profile's cash.
constexpr long long maxPrize = 10'000'000;

// Keys of the profile that a championship's progress must never be written over.
bool isProfileValueKey(std::string_view key) {
    static const char* const keys[] = {"Cash",      "Name",      "TrackName",  "CameraType", "UseAA",
                                       "Difficulty", "GraphicsQuality", "Engine", "Grip",   "OffRoad",
                                       "BoostTime", "Handling",  "Suspension"};
    for (const char* k : keys)
        if (key == k) return true;
    // Two families of keys are reserved by pattern, whatever stands after "BestLap" or before
    // "UpgradeCount". An empty key matches nothing here, which lets the optional keys stay empty.
    return key.starts_with("BestLap") || key.ends_with("UpgradeCount");
}

const json& list(const json& object, const std::string& path, const char* name) {
    const json& value = member(object, path, name);
    if (!value.is_array()) throw Fault(join(path, name), "is not a list");
    return value;
}

// Copies the texts out of the document, so the result outlives it. A wrong element is named by its
// index, as in "trackNames[3]"; an empty list is accepted and any required count is left to the
// caller.
std::vector<std::string> texts(const json& object, const std::string& path, const char* name) {
    std::vector<std::string> out;
    const json& values = list(object, path, name);
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (!values[i].is_string()) throw Fault(join(path, name) + "[" + std::to_string(i) + "]", "is not a text");
        out.push_back(values[i].get<std::string>());
    }
    return out;
}

// The braces follow the order of Prize's fields and are evaluated left to right, so a row with
// several faults is reported by its first: place, then money, then cash.
Championships::Prize prize(const json& row, const std::string& path) {
    return Championships::Prize{text(row, path, "place"), text(row, path, "money"), number(row, path, "cash", 0, maxPrize)};
}

}  // namespace

const Championships& Championships::shipped() {
    // A local static is initialised once, on the first call, even if several threads arrive
    // together. A failed load is kept as well: the empty table stays and the file is not tried
    // again until the program restarts.
    static const Championships table = load(std::filesystem::path(DIRTLINE_SOURCE_DATA_DIR) / "championships.json");
    return table;
}

// The table is filled piece by piece, so a fault may strike when it is half built. The catch
// therefore returns a fresh, empty object and drops the partial one.
Championships Championships::load(const std::filesystem::path& file) {
    Championships table;
    try {
        std::ifstream in(file);
        if (!in) throw Fault("the file", "cannot be opened");
        std::error_code sizeError;
        // On failure file_size returns the largest possible number, which would look like a file
        // that is too big; the error code is tested so that an unknown size does not stop the
        // reading.
        if (std::filesystem::file_size(file, sizeError) > SceneLoader::maxDataFileBytes && !sizeError)
            throw Fault("the file", "holds more than the " + std::to_string(SceneLoader::maxDataFileBytes) +
                                        " bytes a data file may be");
        json root;
        try {
            // The arguments after the stream mean no callback, exceptions on bad syntax, and
            // comments in the file skipped like blanks.
            root = json::parse(in, nullptr, true, true);
        } catch (const json::parse_error& e) {
            throw Fault("the file", std::string("is not JSON (") + e.what() + ")");
        }
        // Must be read before anything that names a track: trackValue searches this list, and
        // while it is empty each name would be refused.
        table._trackNames = texts(root, "", "trackNames");
        // Reads a track by name and gives its stored number, with the fault placed on the field
        // that holds the unknown name.
        auto track = [&](const json& object, const std::string& path, const char* name) {
            const std::string value = text(object, path, name);
            std::optional<PlayerStats::TrackName> number = table.trackValue(value);
            if (!number) throw Fault(join(path, name), "\"" + value + "\" is not in trackNames");
            return *number;
        };
        // Without the list every level plays the speed tables as written.
        const json& difficulties = root.contains("difficulties") ? list(root, "", "difficulties") : json::array();
        // An empty list counts as no list. Otherwise exactly three are needed, because
        // difficulty() finds a level by its position.
        if (!difficulties.empty() && difficulties.size() != 3) throw Fault("difficulties", "holds " + std::to_string(difficulties.size()) + " levels, not 3");
        for (std::size_t d = 0; d < difficulties.size(); ++d) {
            const std::string path = "difficulties[" + std::to_string(d) + "]";
            const json& catchUp = member(difficulties[d], path, "catchUp");
            const std::string catchUpPath = path + ".catchUp";
            // The order of the initialisers must match the order of Difficulty's fields. number()
            // runs here with its default range, the whole int, so the narrower limits are tested
            // below.
            Difficulty level{text(difficulties[d], path, "name"), number(difficulties[d], path, "speedPercent"),
                             number(catchUp, catchUpPath, "checkpointsAhead"), number(catchUp, catchUpPath, "throttlePercent")};
            if (level.speedPercent < 10 || level.speedPercent > 200)
                throw Fault(path + ".speedPercent", "is not between 10 and 200");
            // Zero is accepted and turns the holding back off.
            if (level.catchUpCheckpoints < 0) throw Fault(catchUpPath + ".checkpointsAhead", "is below 0");
            // The ceiling of 100 means catch-up can take gas from a leading opponent but not add
            // to it; the floor of 10 leaves it some.
            if (level.catchUpThrottlePercent < 10 || level.catchUpThrottlePercent > 100)
                throw Fault(catchUpPath + ".throttlePercent", "is not between 10 and 100");
            table._difficulties.push_back(std::move(level));
        }
        const json& championships = list(root, "", "championships");
        // The profile numbers its championships 0 to 2; the table must give each of them.
        if (championships.size() != 3) throw Fault("championships", "holds " + std::to_string(championships.size()) + " championships, not 3");
        std::vector<std::string> ownKeys;  // counters and standings of every championship so far
        for (std::size_t c = 0; c < championships.size(); ++c) {
            const json& j = championships[c];
            const std::string path = "championships[" + std::to_string(c) + "]";
            Championship ch;
            ch.name = text(j, path, "name");
            ch.menuScene = text(j, path, "menuScene");
            ch.title = text(j, path, "title");
            ch.tracks = texts(j, path, "tracks");
            if (ch.tracks.size() != racesPerChampionship)
                throw Fault(path + ".tracks", "holds " + std::to_string(ch.tracks.size()) + " tracks, not " +
                                                  std::to_string(racesPerChampionship));
            // The championship keeps its tracks as names; the lookup only proves that each one can
            // be turned into a number later.
            for (std::size_t t = 0; t < ch.tracks.size(); ++t)
                if (!table.trackValue(ch.tracks[t]))
                    throw Fault(path + ".tracks[" + std::to_string(t) + "]", "\"" + ch.tracks[t] + "\" is not in trackNames");
            const std::string speedPath = path + ".opponentSpeed";
            const json& speed = member(j, path, "opponentSpeed");
            ch.opponentSpeedFrom = number(speed, speedPath, "from");
            ch.opponentSpeedTo = number(speed, speedPath, "to");
            // Speeds are drawn from a range that excludes its upper end, so equal bounds would
            // leave nothing to draw: from 5 to 5 holds no number.
            if (ch.opponentSpeedTo <= ch.opponentSpeedFrom) throw Fault(speedPath, "\"to\" is not above \"from\"");
            const std::string keysPath = path + ".keys";
            const json& keys = member(j, path, "keys");
            // All five key fields must be present in the file, but raceProgress and unlockedBy may
            // be empty texts. The loop over the required fields below refuses an empty one for the
            // other three.
            ch.raceCounterKey = text(keys, keysPath, "raceCounter");
            ch.raceStandingsKey = text(keys, keysPath, "raceStandings");
            ch.overallStandingsKey = text(keys, keysPath, "overallStandings");
            ch.raceProgressKey = text(keys, keysPath, "raceProgress");
            ch.unlockedByKey = text(keys, keysPath, "unlockedBy");
            const std::pair<const char*, const std::string*> required[] = {
                {"raceCounter", &ch.raceCounterKey},
                {"raceStandings", &ch.raceStandingsKey},
                {"overallStandings", &ch.overallStandingsKey}};
            for (const auto& field : required)
                if (field.second->empty()) throw Fault(keysPath + "." + field.first, "is empty");
            // The unlock key stands last so that it is compared with this championship's four
            // progress keys as well as those of the championships before it.
            const std::pair<const char*, const std::string*> progress[] = {
                {"raceCounter", &ch.raceCounterKey},       {"raceStandings", &ch.raceStandingsKey},
                {"overallStandings", &ch.overallStandingsKey}, {"raceProgress", &ch.raceProgressKey},
                {"unlockedBy", &ch.unlockedByKey}};
            for (const auto& [field, key] : progress) {
                if (isProfileValueKey(*key) || key->find_first_of("/\\") != std::string::npos || key->starts_with("."))
                    throw Fault(keysPath + "." + field, "\"" + *key + "\" is a key the profile keeps for something else");
                // Each championship's progress lives under keys of its own; only the unlock is shared
                // with the championship that grants it.
                if (key->empty()) continue;
                // The list already holds this championship's earlier keys too, so using one key
                // for both raceCounter and raceStandings is a fault at raceStandings.
                if (std::find(ownKeys.begin(), ownKeys.end(), *key) != ownKeys.end())
                    throw Fault(keysPath + "." + field, "\"" + *key + "\" is already another progress key");
                // The pointer comparison tells which field this is, not which text it holds.
                // Leaving the unlock key out of the list lets two championships be opened by the
                // same key.
                if (key != &ch.unlockedByKey) ownKeys.push_back(*key);
            }
            const json& prizes = list(j, path, "racePrizes");
            // The number of race prizes is free, and an empty list is accepted.
            for (std::size_t p = 0; p < prizes.size(); ++p)
                ch.racePrizes.push_back(prize(prizes[p], path + ".racePrizes[" + std::to_string(p) + "]"));
            const std::string trophyPath = path + ".trophy";
            const json& trophy = member(j, path, "trophy");
            const json& podium = list(trophy, trophyPath, "podium");
            // The podium is a fixed array, so this count must be checked before the loop writes
            // into it; a fourth row would land past its end.
            if (podium.size() != podiumPlaces)
                throw Fault(trophyPath + ".podium", "holds " + std::to_string(podium.size()) + " places, not 3");
            for (std::size_t p = 0; p < podium.size(); ++p)
                ch.podium[p] = prize(podium[p], trophyPath + ".podium[" + std::to_string(p) + "]");
            ch.outsidePodiumText = text(trophy, trophyPath, "outsidePodium");
            ch.unlocksKey = text(trophy, trophyPath, "unlocks");
            // The list of progress keys holds no empty text, so an empty unlocks key passes both
            // tests and means that nothing is unlocked.
            if (isProfileValueKey(ch.unlocksKey) ||
                std::find(ownKeys.begin(), ownKeys.end(), ch.unlocksKey) != ownKeys.end())
                throw Fault(trophyPath + ".unlocks", "\"" + ch.unlocksKey + "\" is a key the profile keeps for something else");
            // The field must be present, and null is how the file says that the profile's track
            // stays. Any other value has to be a track name.
            if (!member(trophy, trophyPath, "podiumTrack").is_null()) ch.podiumTrack = track(trophy, trophyPath, "podiumTrack");
            ch.outsideTrack = track(trophy, trophyPath, "outsideTrack");
            ch.resetCounterKeys = texts(trophy, trophyPath, "resetCounters");
            table._championships.push_back(std::move(ch));
        }
        // A reset sets a value to 0: only a race counter may be one.
        for (std::size_t c = 0; c < table._championships.size(); ++c)
            for (std::size_t k = 0; k < table._championships[c].resetCounterKeys.size(); ++k) {
                const std::string& key = table._championships[c].resetCounterKeys[k];
                // An empty reset key is refused by this comparison too, since a race counter key
                // was required not to be empty. The search runs after the loop above because a
                // championship may reset the counter of one listed after it.
                auto counts = [&](const Championship& other) { return other.raceCounterKey == key; };
                if (std::none_of(table._championships.begin(), table._championships.end(), counts))
                    throw Fault("championships[" + std::to_string(c) + "].trophy.resetCounters[" + std::to_string(k) + "]",
                                "\"" + key + "\" is not a championship's race counter");
            }
    } catch (const std::exception& e) {
        // Faults, JSON library errors and file system errors all end here, giving one log line
        // with the file and the reason.
        Log::error("Championships " + file.string() + ": " + e.what() + "; the game has no championship");
        return Championships{};
    }
    return table;
}

const Championships::Championship* Championships::find(PlayerStats::ChampionshipType type) const {
    // A negative number becomes a huge index in this cast, so the single comparison below covers
    // both ends. The pointer returned leads into the table and is valid as long as the table is.
    const auto index = static_cast<std::size_t>(type);
    return index < _championships.size() ? &_championships[index] : nullptr;
}

const Championships::Difficulty& Championships::difficulty(PlayerStats::DifficultyLevel level) const {
    // Only the name is given; the defaults supply 100 percent speed, no holding back and full gas.
    // Being static, it can be returned by reference.
    static const Difficulty asWritten{"Hard"};
    const auto index = static_cast<std::size_t>(level);
    return index < _difficulties.size() ? _difficulties[index] : asWritten;
}

// The comparison is exact, including case, and the first match in table order wins.
const Championships::Championship* Championships::findByMenuScene(std::string_view scene) const {
    for (const Championship& c : _championships)
        if (c.menuScene == scene) return &c;
    return nullptr;
}

const Championships::Championship* Championships::findByName(std::string_view name) const {
    for (const Championship& c : _championships)
        if (c.name == name) return &c;
    return nullptr;
}

// A track's stored number is its position in trackNames: the third name gives 2. Reordering the
// list or inserting into it therefore changes what numbers already saved in a profile mean. A name
// listed twice gets the first position.
std::optional<PlayerStats::TrackName> Championships::trackValue(std::string_view name) const {
    auto it = std::find(_trackNames.begin(), _trackNames.end(), name);
    if (it == _trackNames.end()) return std::nullopt;
    return static_cast<PlayerStats::TrackName>(it - _trackNames.begin());
}

std::optional<std::string> Championships::trackNameOf(PlayerStats::TrackName value) const {
    // The sign is tested before the cast, and a number beyond the list gives an empty result, so a
    // value from an old or edited profile is answered and not used as an index.
    if (value < 0 || static_cast<std::size_t>(value) >= _trackNames.size()) return std::nullopt;
    return _trackNames[static_cast<std::size_t>(value)];
}

}  // namespace dirtline
