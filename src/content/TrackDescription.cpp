#include "content/TrackDescription.h"

#include <array>
#include <nlohmann/json.hpp>

namespace dirtline {

namespace {

using json = nlohmann::json;

const std::array<const char*, 10> kinds = {"speedBoost", "jumpRamp",    "killVolume", "respawner", "lomba",
                                           "spectator",  "flagMarshal", "train",      "loopZone",  "drop"};

float number(const json& j, const std::string& place) {
    if (!j.is_number()) throw TrackDescription::Error(place, "expected a number");
    return j.get<float>();
}

float positive(const json& j, const std::string& place) {
    float v = number(j, place);
    if (!(v > 0)) throw TrackDescription::Error(place, "must be greater than 0");
    return v;
}

int count(const json& j, const std::string& place, int least) {
    if (!j.is_number_integer()) throw TrackDescription::Error(place, "expected a whole number");
    int v = j.get<int>();
    if (v < least) throw TrackDescription::Error(place, "must be at least " + std::to_string(least));
    return v;
}

glm::vec3 vec3(const json& j, const std::string& place) {
    if (!j.is_array() || j.size() != 3) throw TrackDescription::Error(place, "expected [x, y, z]");
    return {number(j[0], place + "[0]"), number(j[1], place + "[1]"), number(j[2], place + "[2]")};
}

std::string text(const json& j, const std::string& place) {
    if (!j.is_string()) throw TrackDescription::Error(place, "expected a string");
    return j.get<std::string>();
}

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
            p.length = positive(value, at);
        } else if (key == "side") {
            p.side = text(value, at);
            if (p.side != "left" && p.side != "right" && p.side != "both")
                throw TrackDescription::Error(at, "must be \"left\", \"right\" or \"both\"");
        } else {
            throw TrackDescription::Error(at, "unknown field");
        }
    }
    if (p.kind.empty()) throw TrackDescription::Error(place + ".kind", "missing");
    return p;
}

}  // namespace

TrackDescription TrackDescription::parse(const json& file) {
    if (!file.is_object()) throw Error("(top)", "expected an object");
    TrackDescription d;
    bool havePoints = false;
    for (const auto& [key, value] : file.items()) {
        const std::string& at = key;
        if (key == "points") {
            if (!value.is_array()) throw Error(at, "expected a list of [x, y, z]");
            for (std::size_t i = 0; i < value.size(); ++i) d.points.push_back(vec3(value[i], at + "[" + std::to_string(i) + "]"));
            if (d.points.size() < 3) throw Error(at, "a closed centre line needs at least three points");
            havePoints = true;
        } else if (key == "roadWidth") {
            d.roadWidth = positive(value, at);
        } else if (key == "surface") {
            d.surface = text(value, at);
        } else if (key == "terrain") {
            if (!value.is_object()) throw Error(at, "expected an object");
            for (const auto& [k, v] : value.items()) {
                if (k == "style") d.terrainStyle = text(v, at + ".style");
                else if (k == "width") d.terrainWidth = positive(v, at + ".width");
                else throw Error(at + "." + k, "unknown field");
            }
        } else if (key == "checkpoints") {
            d.checkpoints = count(value, at, 2);
        } else if (key == "checkpointReach") {
            d.checkpointReach = number(value, at);
            if (d.checkpointReach < 4) throw Error(at, "must be at least 4");
        } else if (key == "racingLines") {
            if (!value.is_array() || value.empty()) throw Error(at, "expected a list of lateral offsets");
            d.racingLines.clear();
            for (std::size_t i = 0; i < value.size(); ++i) d.racingLines.push_back(number(value[i], at + "[" + std::to_string(i) + "]"));
        } else if (key == "waypointSpacing") {
            d.waypointSpacing = positive(value, at);
        } else if (key == "grid") {
            if (!value.is_object()) throw Error(at, "expected an object");
            for (const auto& [k, v] : value.items()) {
                if (k == "rows") d.gridRows = count(v, at + ".rows", 1);
                else if (k == "firstRow") d.gridFirstRow = positive(v, at + ".firstRow");
                else if (k == "rowSpacing") d.gridRowSpacing = positive(v, at + ".rowSpacing");
                else throw Error(at + "." + k, "unknown field");
            }
        } else if (key == "look") {
            if (!value.is_object()) throw Error(at, "expected an object");
        } else if (key == "placements") {
            if (!value.is_array()) throw Error(at, "expected a list");
            for (std::size_t i = 0; i < value.size(); ++i)
                d.placements.push_back(placement(value[i], at + "[" + std::to_string(i) + "]"));
        } else if (key == "look") {
            // How the track looks: TrackDressing reads it.
        } else {
            throw Error(at, "unknown field");
        }
    }
    if (!havePoints) throw Error("points", "missing");
    for (float offset : d.racingLines)
        if (std::abs(offset) > d.roadWidth / 2) throw Error("racingLines", "an offset lies off the road");
    return d;
}

}  // namespace dirtline
