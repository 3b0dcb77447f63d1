/*
 * Turns a track file's look section into a TrackLook by laying the given fields over the defaults.
 * parse walks the keys and hands each value to a small checker (number, color, object or
 * decoration) along with a path that grows on the way down, so an error can name the exact place.
 * The first fault throws and the half-filled look is lost, so a caller gets a complete look or
 * none. Checks that compare two fields wait until the keys have been read, since JSON members may
 * come in either order.
 */
#include "content/TrackLook.h"

#include <nlohmann/json.hpp>

#include "content/TrackDescription.h"

namespace dirtline {

namespace {

using json = nlohmann::json;
using Error = TrackDescription::Error;

float number(const json& j, const std::string& place) {
    if (!j.is_number()) throw Error(place, "expected a number");
    return j.get<float>();
}

// Only three components are read, so alpha keeps the 1 it starts with. A wrong component is named
// by index, as in "look.fog[2]".
Color color(const json& j, const std::string& place) {
    if (!j.is_array() || j.size() != 3) throw Error(place, "expected [r, g, b]");
    Color c(1.0f);
    for (int i = 0; i < 3; ++i) {
        const std::string at = place + "[" + std::to_string(i) + "]";
        c[i] = number(j[static_cast<std::size_t>(i)], at);
        if (c[i] < 0 || c[i] > 1) throw Error(at, "must be from 0 to 1");
    }
    return c;
}

// Call this before walking items(): the library also iterates arrays, giving their indices as
// keys, so a list would otherwise be reported as an unknown field "0".
void object(const json& j, const std::string& place) {
    if (!j.is_object()) throw Error(place, "expected an object");
}

TrackLook::Decoration decoration(const json& j, const std::string& place) {
    object(j, place);
    TrackLook::Decoration d;
    for (const auto& [key, value] : j.items()) {
        const std::string at = place + "." + key;
        if (key == "model") {
            if (!value.is_string() || value.get<std::string>().empty()) throw Error(at, "expected a model name");
            d.model = value.get<std::string>();
        } else if (key == "density") {
            d.density = number(value, at);
            if (d.density < 0) throw Error(at, "must not be negative");
        } else if (key == "minOffset") {
            d.minOffset = number(value, at);
        } else if (key == "maxOffset") {
            d.maxOffset = number(value, at);
        } else if (key == "scale") {
            if (!value.is_array() || value.size() != 2) throw Error(at, "expected [smallest, largest]");
            d.scaleMin = number(value[0], at + "[0]");
            d.scaleMax = number(value[1], at + "[1]");
            // Equal ends are allowed, so [1, 1] gives a fixed size. Zero is refused.
            if (!(d.scaleMin > 0) || d.scaleMax < d.scaleMin) throw Error(at, "expected 0 < smallest <= largest");
        } else if (key == "side") {
            const std::string side = value.is_string() ? value.get<std::string>() : "";
            if (side != "both" && side != "left" && side != "right") throw Error(at, "expected \"left\", \"right\" or \"both\"");
            // Each flag is cleared only by the opposite word: "left" gives left true and right
            // false, while "both" leaves the two true.
            d.left = side != "right";
            d.right = side != "left";
        } else {
            throw Error(at, "unknown field");
        }
    }
    if (d.model.empty()) throw Error(place + ".model", "missing");
    // An offset left out takes part with its default: minOffset 45 alone fails against the default
    // maxOffset of 40.
    if (!(d.minOffset >= 0) || d.maxOffset <= d.minOffset) throw Error(place, "expected 0 <= minOffset < maxOffset");
    return d;
}

}  // namespace

// Offsets run from the centre line, not the road edge. On a straight stretch of 100 units the tree
// band covers 2 * 46 * 100 = 9200 square units, so density 0.12 means about 11 trees.
std::vector<TrackLook::Decoration> TrackLook::defaultDecorations() {
    return {{.model = "tree-broadleaf", .density = 0.12f, .minOffset = 14, .maxOffset = 60, .scaleMin = 0.8f, .scaleMax = 1.3f},
            {.model = "bush", .density = 0.15f, .minOffset = 12, .maxOffset = 40, .scaleMin = 0.7f, .scaleMax = 1.2f},
            {.model = "rock", .density = 0.05f, .minOffset = 12, .maxOffset = 50, .scaleMin = 0.6f, .scaleMax = 1.5f}};
}

TrackLook TrackLook::parse(const json& j) {
    object(j, "look");
    TrackLook look;
    for (const auto& [key, value] : j.items()) {
        const std::string at = "look." + key;
        if (key == "road") look.road = color(value, at);
        else if (key == "roadEdge") look.roadEdge = color(value, at);
        else if (key == "terrain") look.terrain = color(value, at);
        else if (key == "terrainFar") look.terrainFar = color(value, at);
        else if (key == "skyTop") look.skyTop = color(value, at);
        else if (key == "skyHorizon") look.skyHorizon = color(value, at);
        else if (key == "fog") look.fog = color(value, at);
        else if (key == "fogStart") look.fogStart = number(value, at);
        else if (key == "fogEnd") look.fogEnd = number(value, at);
        else if (key == "sun") {
            object(value, at);
            for (const auto& [k, v] : value.items()) {
                if (k == "yaw") look.sun.yaw = number(v, at + ".yaw");
                else if (k == "pitch") look.sun.pitch = number(v, at + ".pitch");
                else if (k == "color") look.sun.color = color(v, at + ".color");
                else throw Error(at + "." + k, "unknown field");
            }
        } else if (key == "water") {
            object(value, at);
            // Starts from Water's own defaults, so an empty "water" object still gives water at
            // height -3, while leaving the member out gives none.
            Water water;
            for (const auto& [k, v] : value.items()) {
                if (k == "height") water.height = number(v, at + ".height");
                else if (k == "color") water.color = color(v, at + ".color");
                else throw Error(at + "." + k, "unknown field");
            }
            look.water = water;
        } else if (key == "decorations") {
            if (!value.is_array()) throw Error(at, "expected a list");
            // A given list replaces the default scatter instead of adding to it, so an empty list
            // means no decorations.
            look.decorations.clear();
            for (std::size_t i = 0; i < value.size(); ++i)
                look.decorations.push_back(decoration(value[i], at + "[" + std::to_string(i) + "]"));
        } else {
            throw Error(at, "unknown field");
        }
    }
    // Compares the final values, defaults included: fogStart 500 without a fogEnd is refused
    // because 480 lies nearer.
    if (!(look.fogEnd > look.fogStart)) throw Error("look.fogEnd", "must be beyond fogStart");
    return look;
}

}  // namespace dirtline
