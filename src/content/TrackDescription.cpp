/*
 * Turns a parsed track file into a TrackDescription, walking its keys one by one and handing
 * values to small readers that check type and range and throw an Error naming the place. How far a
 * fault reaches depends on where it is caught: a setting with a usable default keeps that default,
 * a bad placement is dropped, and both leave a line in `problems`. A fault elsewhere, such as a
 * bad point or an unknown key, leaves parse, and no description results. Checks that compare two
 * fields wait until all keys are read.
 */
#include "content/TrackDescription.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <nlohmann/json.hpp>

namespace dirtline {

namespace {

using json = nlohmann::json;

// A placement's kind has to match one of these exactly, case included, so a new kind must be added
// here before a track file can use it.
const std::array<const char*, 10> kinds = {"speedBoost", "jumpRamp",    "killVolume", "respawner", "lomba",
                                           "spectator",  "flagMarshal", "train",      "loopZone",  "drop"};

// Far beyond any track, and small enough that the physics stays exact: 1e30 makes it crawl.
constexpr double farthest = 1e5;
// The largest road, terrain strip, checkpoint count and grid that still make a race.
constexpr float widestRoad = 100.0f;
constexpr float widestTerrain = 1000.0f;
constexpr int mostCheckpoints = 500;
constexpr int mostGridRows = 16;
constexpr float longestSpacing = 100.0f;
// The racing line is sampled this often at most: finer adds nothing an AI can steer by, and
// a spacing of 1e-9 would sample a lap into billions of waypoints.
constexpr float shortestWaypointSpacing = 0.5f;

const std::array<const char*, 9> surfaces = {"dirt",        "desert-sand", "dry-dirt", "gravel",  "limestone",
                                             "packed-dirt", "red-dirt",    "sandy-dirt", "wet-dirt"};

// The range is tested on the double, before narrowing, so 1e300 is refused instead of becoming an
// infinite float. Being a negated `<=`, the test also refuses NaN, which a plain `> farthest`
// would let through.
float number(const json& j, const std::string& place) {
    if (!j.is_number()) throw TrackDescription::Error(place, "expected a number");
    const double v = j.get<double>();
    if (!(std::abs(v) <= farthest)) throw TrackDescription::Error(place, "must be within -100000 to 100000");
    return static_cast<float>(v);
}

// The sign is tested on the narrowed float, so 1e-60, which becomes 0 there, is refused too. The
// message cuts `most` to a whole number, so keep the limits whole.
float positive(const json& j, const std::string& place, float most = static_cast<float>(farthest)) {
    float v = number(j, place);
    if (!(v > 0)) throw TrackDescription::Error(place, "must be greater than 0");
    if (v > most) throw TrackDescription::Error(place, "must be at most " + std::to_string(static_cast<int>(most)));
    return v;
}

// Whole means written as an integer: 8 passes, 8.0 does not. The limits are compared as doubles,
// so 10000000000 fails the upper one instead of wrapping round in an int.
int count(const json& j, const std::string& place, int least, int most) {
    if (!j.is_number_integer()) throw TrackDescription::Error(place, "expected a whole number");
    const double v = j.get<double>();
    if (v < least) throw TrackDescription::Error(place, "must be at least " + std::to_string(least));
    if (v > most) throw TrackDescription::Error(place, "must be at most " + std::to_string(most));
    return static_cast<int>(v);
}

// The index becomes part of the place, so a bad height in the third point is reported at
// "points[2][1]".
glm::vec3 vec3(const json& j, const std::string& place) {
    if (!j.is_array() || j.size() != 3) throw TrackDescription::Error(place, "expected [x, y, z]");
    return {number(j[0], place + "[0]"), number(j[1], place + "[1]"), number(j[2], place + "[2]")};
}

std::string text(const json& j, const std::string& place) {
    if (!j.is_string()) throw TrackDescription::Error(place, "expected a string");
    return j.get<std::string>();
}

// Fields may come in any order, and those left out keep the struct's defaults. The first fault
// throws, so a placement is taken whole or not at all.
TrackDescription::Placement placement(const json& j, const std::string& place) {
    if (!j.is_object()) throw TrackDescription::Error(place, "expected an object");
    TrackDescription::Placement p;
    for (const auto& [key, value] : j.items()) {
        std::string at = place + "." + key;
        if (key == "kind") {
            p.kind = text(value, at);
            bool known = false;
            for (const char* k : kinds) known = known || p.kind == k;
            if (!known) throw TrackDescription::Error(at, "unknown kind '" + p.kind + "'");
        } else if (key == "at") {
            p.at = number(value, at);
            // 1 is refused because it is the same spot as 0, the finish line; each spot on the lap
            // has one value.
            if (p.at < 0 || p.at >= 1) throw TrackDescription::Error(at, "must be in [0, 1)");
        } else if (key == "offset") {
            p.offset = number(value, at);
        } else if (key == "size") {
            p.size = vec3(value, at);
        } else if (key == "height") {
            p.height = number(value, at);
        } else if (key == "yaw") {
            p.yaw = number(value, at);
        } else if (key == "length") {
            // Zero cannot be written here: leaving the field out is what selects the kind's own
            // length.
            p.length = positive(value, at);
        } else if (key == "verge") {
            p.verge = number(value, at);
            if (p.verge < 0) throw TrackDescription::Error(at, "must not be negative");
        } else if (key == "side") {
            p.side = text(value, at);
            if (p.side != "left" && p.side != "right" && p.side != "both")
                throw TrackDescription::Error(at, "must be \"left\", \"right\" or \"both\"");
        } else {
            throw TrackDescription::Error(at, "unknown field");
        }
    }
    // An empty string in the file has already failed as an unknown kind, so an empty kind here
    // means the key was absent.
    if (p.kind.empty()) throw TrackDescription::Error(place + ".kind", "missing");
    return p;
}

}  // namespace

// The json library hands out keys sorted by name, not in the file's order, so no branch may count
// on another having run before it.
TrackDescription TrackDescription::parse(const json& file) {
    if (!file.is_object()) throw Error("(top)", "expected an object");
    TrackDescription d;
    bool havePoints = false;
    // A field with a default keeps it when its value is refused; the track is still raced.
    auto orDefault = [&d](auto&& read) {
        // The readers passed in assign their member only after every check, so a throw leaves it
        // untouched. A roadWidth of 250 throws "roadWidth: must be at most 100", the width stays
        // 14 and the loop goes on to the next key.
        try {
            read();
        } catch (const Error& e) {
            d.problems.push_back(std::string(e.what()) + "; the default is used");
        }
    };
    // Plain names, not structured bindings: clang 14 does not let the lambdas below capture those.
    for (const auto& item : file.items()) {
        const std::string& key = item.key();
        const json& value = item.value();
        const std::string& at = key;
        if (key == "points") {
            if (!value.is_array()) throw Error(at, "expected a list of [x, y, z]");
            for (std::size_t i = 0; i < value.size(); ++i) d.points.push_back(vec3(value[i], at + "[" + std::to_string(i) + "]"));
            if (d.points.size() < 3) throw Error(at, "a closed centre line needs at least three points");
            havePoints = true;
        } else if (key == "roadWidth") {
            orDefault([&] { d.roadWidth = positive(value, at, widestRoad); });
        } else if (key == "surface") {
            orDefault([&] {
                const std::string name = text(value, at);
                if (std::find_if(surfaces.begin(), surfaces.end(), [&](const char* s) { return name == s; }) ==
                    surfaces.end())
                    throw Error(at, "unknown surface '" + name + "'");
                d.surface = name;
            });
        } else if (key == "terrain") {
            if (!value.is_object()) throw Error(at, "expected an object");
            for (const auto& field : value.items()) {
                const std::string& k = field.key();
                const json& v = field.value();
                // The style is not compared with a list, unlike `surface`. A style that is not a
                // string ends the read, while a refused width falls back to 30.
                if (k == "style") d.terrainStyle = text(v, at + ".style");
                else if (k == "width") orDefault([&] { d.terrainWidth = positive(v, at + ".width", widestTerrain); });
                else throw Error(at + "." + k, "unknown field");
            }
        } else if (key == "checkpoints") {
            orDefault([&] { d.checkpoints = count(value, at, 2, mostCheckpoints); });
        } else if (key == "checkpointReach") {
            orDefault([&] {
                const float reach = positive(value, at, longestSpacing);
                if (reach < 4) throw Error(at, "must be at least 4");
                d.checkpointReach = reach;
            });
        } else if (key == "racingLines") {
            if (!value.is_array() || value.empty()) throw Error(at, "expected a list of lateral offsets");
            // The default centre line has to go first, or a file listing [-3, 3] would get three
            // racing lines.
            d.racingLines.clear();
            for (std::size_t i = 0; i < value.size(); ++i) d.racingLines.push_back(number(value[i], at + "[" + std::to_string(i) + "]"));
        } else if (key == "waypointSpacing") {
            orDefault([&] {
                const float spacing = positive(value, at, longestSpacing);
                if (spacing < shortestWaypointSpacing) throw Error(at, "must be at least 0.5");
                d.waypointSpacing = spacing;
            });
        } else if (key == "grid") {
            if (!value.is_object()) throw Error(at, "expected an object");
            for (const auto& field : value.items()) {
                const std::string& k = field.key();
                const json& v = field.value();
                if (k == "rows") orDefault([&] { d.gridRows = count(v, at + ".rows", 1, mostGridRows); });
                else if (k == "firstRow") orDefault([&] { d.gridFirstRow = positive(v, at + ".firstRow", longestSpacing); });
                else if (k == "rowSpacing")
                    orDefault([&] { d.gridRowSpacing = positive(v, at + ".rowSpacing", longestSpacing); });
                else throw Error(at + "." + k, "unknown field");
            }
        } else if (key == "look") {
            if (!value.is_object()) throw Error(at, "expected an object");
        } else if (key == "placements") {
            if (!value.is_array()) throw Error(at, "expected a list");
            for (std::size_t i = 0; i < value.size(); ++i) {
                // Caught per element, so one bad placement does not cost the others. The index is
                // the position in the file, and stays right after earlier placements were left
                // out.
                try {
                    d.placements.push_back(placement(value[i], at + "[" + std::to_string(i) + "]"));
                } catch (const Error& e) {
                    d.problems.push_back(std::string(e.what()) + "; the placement is left out");
                }
            }
        } else if (key == "look") {
            // How the track looks: TrackDressing reads it.
        } else {
            throw Error(at, "unknown field");
        }
    }
    if (!havePoints) throw Error("points", "missing");
    // Here and not in the branch, since "racingLines" sorts before "roadWidth" and the width would
    // still be the default. A width of 14 allows offsets from -7 to 7; 7.5 throws. If the width
    // was refused, the offsets are measured against the default width, so they can still end the
    // read.
    for (float offset : d.racingLines)
        if (std::abs(offset) > d.roadWidth / 2) throw Error("racingLines", "an offset lies off the road");
    // A verge as wide as the terrain leaves nothing to fall from.
    std::erase_if(d.placements, [&d](const Placement& p) {
        // This needs the final terrain width, hence its place after the loop. With 30 of terrain a
        // verge of 30 is left out and one of 29 stays. A drop without a verge passes, as the width
        // is above 0.
        if (p.kind != "drop" || p.verge < d.terrainWidth) return false;
        char widths[64];
        std::snprintf(widths, sizeof widths, "(%g) must be narrower than the terrain (%g)", p.verge, d.terrainWidth);
        d.problems.push_back(std::string("placements: a drop's verge ") + widths + "; the placement is left out");
        return true;
    });
    return d;
}

}  // namespace dirtline
