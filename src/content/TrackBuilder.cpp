#include "content/TrackBuilder.h"

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <optional>

#include <nlohmann/json.hpp>

#include "content/TrackDescription.h"
#include "content/TrackDressing.h"
#include "content/TrackGround.h"
#include "content/TrackSpline.h"
#include "platform/anim/Animator.h"
#include "platform/app/Engine.h"
#include "platform/core/Log.h"
#include "platform/physics/Collider.h"
#include "platform/scene/SceneLoader.h"
#include "race/DeathGround.h"
#include "race/RaceManager.h"
#include "race/Waypoints.h"
#include "scenery/FlagGuy.h"
#include "scenery/MobScript.h"
#include "scenery/Train.h"

namespace dirtline {

namespace {

// Heights chosen so a downward ray finds the road before anything beside or under it.
constexpr float terrainDrop = 0.05f;      // the off-road ground sits this far below the road's edge
// A checkpoint's object stands half this above the road (respawned cars are put there); its
// trigger reaches from the road to the description's checkpointReach above it.
constexpr float checkpointHeight = 4.0f;
constexpr float gridLift = 1.0f;          // a car's origin above the road on its slot (rest height 0.85)
constexpr float surfaceSpacing = 2.0f;    // road and terrain mesh resolution along the lap
constexpr float carHalfWidth = 1.5f;      // a car on its start slot, with room to spare
constexpr float carHalfLength = 3.0f;

bool plainFileName(const std::string& name) {
    if (name.empty() || name == "." || name == "..") return false;
    for (char c : name)
        if (c == '/' || c == '\\' || c == ':' || c == '\0') return false;
    return name.front() != '.';
}

constexpr float dropSegment = 10.0f;      // kill volumes under a drop follow its bends in pieces this long

// A strip of quads between two polylines (closed round the lap): left and right seen in driving
// order. Quad i joins point i to point i + 1; `missing`, when given, leaves out the quads it marks.
void addStrip(std::vector<glm::vec3>& vertices, std::vector<int>& triangles, const std::vector<glm::vec3>& left,
              const std::vector<glm::vec3>& right, const std::vector<bool>* missing = nullptr) {
    const int base = static_cast<int>(vertices.size());
    const int n = static_cast<int>(left.size());
    for (int i = 0; i < n; ++i) {
        vertices.push_back(left[static_cast<std::size_t>(i)]);
        vertices.push_back(right[static_cast<std::size_t>(i)]);
    }
    for (int i = 0; i < n; ++i) {
        if (missing && (*missing)[static_cast<std::size_t>(i)]) continue;
        int lb = base + 2 * i, rb = lb + 1;
        int lf = base + 2 * ((i + 1) % n), rf = lf + 1;
        triangles.insert(triangles.end(), {lb, rf, rb, lb, lf, rf});
    }
}

float lengthOf(const TrackDescription::Placement& drop) {
    return drop.length > 0 ? drop.length : TrackGround::dropLength;
}

// The ground plan (across, along) of a placement that pushes or lifts a car standing on it.
std::optional<glm::vec2> pushingFootprint(const TrackDescription::Placement& p, const TrackDescription& d) {
    auto plan = [&](glm::vec2 fallback) { return p.size == glm::vec3(0) ? fallback : glm::vec2(p.size.x, p.size.z); };
    if (p.kind == "speedBoost") return plan({6, 6});
    if (p.kind == "jumpRamp") return plan({5, 8});
    if (p.kind == "lomba") return plan({d.roadWidth, 2.5f});
    return std::nullopt;
}

Animator& addAnimator(GameObject& o, std::vector<std::string> states) {
    auto* a = o.AddComponent<Animator>();
    a->states = std::move(states);
    return *a;
}

}  // namespace

void TrackBuilder::Awake() {
    if (!plainFileName(track)) {
        Log::error("TrackBuilder on " + gameObject().name() + ": field 'track' must be a plain file name, not '" +
                   track + "'");
        return;
    }
    const std::filesystem::path file = engine().config().dataDir / "tracks" / (track + ".json");
    if (!std::filesystem::exists(file)) {
        Log::error("TrackBuilder on " + gameObject().name() + ": field 'track': no track file " + file.string());
        return;
    }
    nlohmann::json j;
    if (!SceneLoader::parseFile(file, j)) return;  // the loader has named the file and the place
    try {
        const TrackDescription description = TrackDescription::parse(j);
        for (const std::string& problem : description.problems) Log::error(file.string() + ": " + problem);
        for (const std::string& problem : build(description)) Log::error(file.string() + ": " + problem);
        TrackDressing::dress(*this, j, file.string());
    } catch (const TrackDescription::Error& e) {
        Log::error(file.string() + ": " + e.what());
    }
}

std::vector<std::string> TrackBuilder::build(const TrackDescription& d) {
    std::unique_ptr<TrackSpline> spline;
    try {
        spline = std::make_unique<TrackSpline>(d.points);
    } catch (const std::invalid_argument& e) {
        throw TrackDescription::Error("points", e.what());
    }
    surface = d.surface;
    terrainStyle = d.terrainStyle;
    buildSurfaces(d, *spline);
    buildCheckpoints(d, *spline);
    buildRacingLines(d, *spline);
    buildGrid(d, *spline);
    std::vector<std::string> problems;
    buildPlacements(d, *spline, problems);
    fillRaceManager();
    return problems;
}

GameObject& TrackBuilder::child(const std::string& name, Transform& parent, const glm::vec3& position, float yaw) {
    GameObject& o = engine().createUnactivated(name, &parent, false);
    o.transform().setPosition(position);
    o.transform().setRotation(eulerDegrees({0, yaw, 0}));
    return o;
}

void TrackBuilder::buildSurfaces(const TrackDescription& d, const TrackSpline& spline) {
    const int ground = engine().layers().NameToLayer("Ground");
    const std::vector<TrackSpline::Frame> frames = spline.evenly(surfaceSpacing);
    const float half = d.roadWidth / 2;
    std::vector<glm::vec3> roadLeft, roadRight;
    for (const TrackSpline::Frame& f : frames) {
        roadLeft.push_back(f.position - f.right * half);
        roadRight.push_back(f.position + f.right * half);
    }

    GameObject& r = child("Road", transform(), glm::vec3(0), 0);
    r.setLayer(ground);
    auto* roadMesh = r.AddComponent<MeshCollider>();
    addStrip(roadMesh->vertices, roadMesh->triangles, roadLeft, roadRight);
    engine().activate(r);
    road = &r;

    // The terrain each side is an outer strip from a cut line out, and an inner one, the verge,
    // from the road's edge to the cut where a drop keeps one (elsewhere the cut is the road's edge
    // and the inner strip has no quads). A drop takes the outer strip away: a quad goes when
    // either of its ends lies in one.
    const std::size_t n = frames.size();
    const TrackGround::Drops drops = TrackGround::drops(d, spline.length(), n);
    const std::vector<float>* cut = drops.verge;
    const std::vector<bool>* outerMissing = drops.gone;
    std::vector<bool> innerMissing[2] = {std::vector<bool>(n, false), std::vector<bool>(n, false)};
    for (int side = 0; side < 2; ++side)
        for (std::size_t i = 0; i < n; ++i) innerMissing[side][i] = cut[side][i] <= 0 && cut[side][(i + 1) % n] <= 0;
    const glm::vec3 down(0, -terrainDrop, 0);
    std::vector<glm::vec3> edge[2], middle[2], outer[2];
    for (int side = 0; side < 2; ++side) {
        const float sign = side == 0 ? -1.0f : 1.0f;
        for (std::size_t i = 0; i < n; ++i) {
            const TrackSpline::Frame& f = frames[i];
            edge[side].push_back(f.position + f.right * (sign * half) + down);
            middle[side].push_back(f.position + f.right * (sign * (half + cut[side][i])) + down);
            outer[side].push_back(f.position + f.right * (sign * (half + d.terrainWidth)) + down);
        }
    }

    GameObject& t = child("Terrain", transform(), glm::vec3(0), 0);
    t.setTag("OffRoad");
    t.setLayer(ground);
    auto* terrainMesh = t.AddComponent<MeshCollider>();
    // Left and right seen in driving order: on the left side the outer line is the strip's left.
    addStrip(terrainMesh->vertices, terrainMesh->triangles, outer[0], middle[0], &outerMissing[0]);
    addStrip(terrainMesh->vertices, terrainMesh->triangles, middle[1], outer[1], &outerMissing[1]);
    addStrip(terrainMesh->vertices, terrainMesh->triangles, middle[0], edge[0], &innerMissing[0]);
    addStrip(terrainMesh->vertices, terrainMesh->triangles, edge[1], middle[1], &innerMissing[1]);
    engine().activate(t);
    terrain = &t;
}

void TrackBuilder::buildCheckpoints(const TrackDescription& d, const TrackSpline& spline) {
    GameObject& group = child("Checkpoints", transform(), glm::vec3(0), 0);
    engine().activate(group);
    checkpoints.clear();
    for (int i = 0; i < d.checkpoints; ++i) {
        // Evenly round the lap, the last one on the finish line at distance 0.
        TrackSpline::Frame f = spline.at(spline.length() * static_cast<float>(i + 1) / d.checkpoints);
        GameObject& c = child("Checkpoint" + std::to_string(i), group.transform(),
                              f.position + glm::vec3(0, checkpointHeight / 2, 0), f.yawDegrees);
        c.setTag("Checkpoint");
        auto* box = c.AddComponent<BoxCollider>();
        box->isTrigger = true;
        // Across the terrain too: a car run wide onto the drivable off-road still passes the line
        // rather than having to come back a whole lap for it.
        box->size = {d.roadWidth + 2 * d.terrainWidth, d.checkpointReach, 1.0f};
        box->center = {0.0f, (d.checkpointReach - checkpointHeight) / 2, 0.0f};
        engine().activate(c);
        checkpoints.push_back(&c);
    }
}

void TrackBuilder::buildRacingLines(const TrackDescription& d, const TrackSpline& spline) {
    racingLines.clear();
    const std::vector<TrackSpline::Frame> frames = spline.evenly(d.waypointSpacing);
    for (std::size_t k = 0; k < d.racingLines.size(); ++k) {
        GameObject& o = child("RacingLine" + std::to_string(k), transform(), glm::vec3(0), 0);
        auto* line = o.AddComponent<Waypoints>();
        // From the first point past the finish line round to the line itself.
        for (std::size_t i = 1; i <= frames.size(); ++i) {
            const TrackSpline::Frame& f = frames[i % frames.size()];
            line->items.push_back(f.position + f.right * d.racingLines[k]);
        }
        engine().activate(o);
        racingLines.push_back(line);
    }
}

void TrackBuilder::buildGrid(const TrackDescription& d, const TrackSpline& spline) {
    startPositions.clear();
    for (int row = 0; row < d.gridRows; ++row) {
        TrackSpline::Frame f = spline.at(-(d.gridFirstRow + d.gridRowSpacing * static_cast<float>(row)));
        for (float side : {-1.0f, 1.0f})
            startPositions.push_back(f.position + f.right * (side * d.roadWidth / 4) + glm::vec3(0, gridLift, 0));
    }
    startAngleDegree = static_cast<int>(std::lround(spline.at(0).yawDegrees));
}

bool TrackBuilder::underGrid(const glm::vec3& at, float yawDegrees, const glm::vec2& footprint) const {
    const float yaw = glm::radians(yawDegrees);
    const glm::vec2 right(std::cos(yaw), -std::sin(yaw)), forward(std::sin(yaw), std::cos(yaw));
    for (const glm::vec3& slot : startPositions) {
        const glm::vec2 offset(slot.x - at.x, slot.z - at.z);
        if (std::abs(glm::dot(offset, right)) < footprint.x / 2 + carHalfWidth &&
            std::abs(glm::dot(offset, forward)) < footprint.y / 2 + carHalfLength)
            return true;
    }
    return false;
}

void TrackBuilder::buildPlacements(const TrackDescription& d, const TrackSpline& spline, std::vector<std::string>& problems) {
    const int ground = engine().layers().NameToLayer("Ground");
    const float lap = spline.length();
    GameObject& scenery = child("Scenery", transform(), glm::vec3(0), 0);
    engine().activate(scenery);
    lombas = nullptr;
    int index = 0;
    for (const TrackDescription::Placement& p : d.placements) {
        TrackSpline::Frame f = spline.at(p.at * spline.length());
        glm::vec3 at = f.position + f.right * p.offset + glm::vec3(0, p.height, 0);
        float yaw = f.yawDegrees + p.yaw;
        auto size = [&](glm::vec3 fallback) { return p.size == glm::vec3(0) ? fallback : p.size; };
        std::string name = p.kind + std::to_string(index++);
        // A pad, ramp or bump under a start slot acts on the car waiting there: a speed pad pushes
        // it on every step of the countdown and shoots it into the cars in front before the start.
        if (const auto footprint = pushingFootprint(p, d); footprint && underGrid(at, yaw, *footprint)) {
            char where[32];
            std::snprintf(where, sizeof where, "%g", p.at);
            problems.push_back("placements: the " + p.kind + " at " + where +
                               " lies under the starting grid; the placement is left out");
            continue;
        }
        if (p.kind == "lomba") {
            if (!lombas) {
                GameObject& g = child("Lombas", transform(), glm::vec3(0), 0);
                engine().activate(g);
                lombas = &g;
            }
            // A low bump across the road: its top stands 0.15 above the road.
            glm::vec3 s = size({d.roadWidth, 0.4f, 2.5f});
            GameObject& o = child(name, lombas->transform(), at + glm::vec3(0, 0.15f - s.y / 2, 0), yaw);
            o.setLayer(ground);
            o.AddComponent<BoxCollider>()->size = s;
            engine().activate(o);
        } else if (p.kind == "jumpRamp") {
            // A tilted slab and, at its top edge, the pad that throws the car up.
            glm::vec3 s = size({5, 1, 8});
            GameObject& o = child(name, scenery.transform(), at + glm::vec3(0, 0.3f, 0), yaw);
            o.setLayer(ground);
            o.transform().setRotation(eulerDegrees({-12, yaw, 0}));
            o.AddComponent<BoxCollider>()->size = s;
            engine().activate(o);
            GameObject& pad = child(name + "Pad", scenery.transform(),
                                    at + f.forward * (s.z / 2 - 1) + glm::vec3(0, 1.5f, 0), yaw);
            pad.setTag("JumpBoost");
            auto* box = pad.AddComponent<BoxCollider>();
            box->isTrigger = true;
            box->size = {s.x, 2, 2};
            engine().activate(pad);
        } else if (p.kind == "speedBoost") {
            GameObject& o = child(name, scenery.transform(), at + glm::vec3(0, 0.5f, 0), yaw);
            o.setTag("SpeedBoost");
            auto* box = o.AddComponent<BoxCollider>();
            box->isTrigger = true;
            box->size = size({6, 1, 6});
            engine().activate(o);
        } else if (p.kind == "killVolume") {
            GameObject& o = child(name, scenery.transform(), at, yaw);
            auto* box = o.AddComponent<BoxCollider>();
            box->isTrigger = true;
            box->size = size({20, 4, 20});
            o.AddComponent<DeathGround>();
            engine().activate(o);
        } else if (p.kind == "respawner") {
            GameObject& o = child(name, scenery.transform(), at + glm::vec3(0, 2, 0), yaw);
            o.setTag("Respawner");
            o.AddComponent<BoxCollider>()->size = size({2, 4, 30});
            engine().activate(o);
        } else if (p.kind == "spectator") {
            GameObject& o = child(name, scenery.transform(), at, yaw);
            Animator& a = addAnimator(o, {"Idle", "Cheer"});
            a.parameters.push_back({.name = "act", .type = "int"});
            o.AddComponent<MobScript>()->anims = {"Idle", "Cheer"};
            engine().activate(o);
        } else if (p.kind == "flagMarshal") {
            GameObject& o = child(name, scenery.transform(), at, yaw);
            Animator& a = addAnimator(o, {"Idle", "Wave"});
            a.parameters.push_back({.name = "EndRace", .type = "trigger"});
            a.transitions.push_back({.from = "Idle", .to = "Wave", .conditions = {{.parameter = "EndRace"}}});
            o.AddComponent<FlagGuy>()->_raceManager = engine().FindObjectOfType<RaceManager>();
            engine().activate(o);
        } else if (p.kind == "loopZone") {
            // The body's drag changes while inside: a trigger over the whole road, up to a car's roof.
            GameObject& o = child(name, scenery.transform(), at + glm::vec3(0, 2, 0), yaw);
            o.setTag("LoopZone");
            auto* box = o.AddComponent<BoxCollider>();
            box->isTrigger = true;
            box->size = size({d.roadWidth, 4, 12});
            engine().activate(o);
        } else if (p.kind == "drop") {
            // Water (or the floor of a gorge) under the missing ground, in short pieces that follow
            // the road's bends; a car that falls in is put back by the kill volume.
            GameObject& o = child(name, scenery.transform(), f.position, f.yawDegrees);
            engine().activate(o);
            const float half = d.roadWidth / 2;
            const float outer = half + d.terrainWidth + 2;
            const float depth = p.height != 0 ? p.height : TrackGround::dropDepth;
            // Across both sides at once for a bridge; otherwise from just under the verge's edge out.
            std::vector<std::pair<float, float>> spans;  // centre to the right, width
            if (p.side == "both") spans.push_back({0.0f, 2 * outer});
            const float inner = half + p.verge - 1;
            for (float sign : {-1.0f, 1.0f})
                if ((sign < 0 && p.side == "left") || (sign > 0 && p.side == "right"))
                    spans.push_back({sign * (inner + outer) / 2, outer - inner});
            const int pieces = std::max(1, static_cast<int>(std::ceil(lengthOf(p) / dropSegment)));
            const float piece = lengthOf(p) / static_cast<float>(pieces);
            int waterIndex = 0;
            for (int k = 0; k < pieces; ++k) {
                TrackSpline::Frame g = spline.at(p.at * lap - lengthOf(p) / 2 + piece * (static_cast<float>(k) + 0.5f));
                for (auto [centre, across] : spans) {
                    GameObject& w = child(name + "Water" + std::to_string(waterIndex++), o.transform(),
                                          g.position + g.right * centre + glm::vec3(0, depth - 2, 0), g.yawDegrees);
                    auto* box = w.AddComponent<BoxCollider>();
                    box->isTrigger = true;
                    box->size = {across, 4, piece + 2};
                    w.AddComponent<DeathGround>();
                    engine().activate(w);
                }
            }
        } else if (p.kind == "train") {
            GameObject& o = child(name, scenery.transform(), at, yaw);
            o.AddComponent<Train>();
            engine().activate(o);
        }
    }
}

void TrackBuilder::fillRaceManager() {
    RaceManager* manager = engine().FindObjectOfType<RaceManager>();
    if (!manager) return;  // a track on its own (viewers, tests) has no race to serve
    manager->Checkpoints = checkpoints;
    manager->AIWaypoints = racingLines;
    manager->StartPositions = startPositions;
    manager->StartAngleDegree = startAngleDegree;
    if (lombas) manager->lombas = lombas;
}

}  // namespace dirtline
