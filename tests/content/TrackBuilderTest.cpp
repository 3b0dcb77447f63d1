// The track builder on a small loop from tests/data/tracks: what it lays down, where, in which
// order, what it hands the race manager, and how it refuses bad names and files.
#include <gtest/gtest.h>

#include "support/TestSupport.h"
#include "content/ContentComponents.h"
#include "content/TrackBuilder.h"
#include "content/TrackDescription.h"

#include <nlohmann/json.hpp>
#include "frontend/GameComponents.h"
#include "platform/app/Engine.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "race/DeathGround.h"
#include "race/RaceManager.h"
#include "race/Waypoints.h"
#include "scenery/FlagGuy.h"
#include "scenery/MobScript.h"
#include "scenery/Train.h"
#include "platform/anim/Animator.h"

namespace dirtline::test {
namespace {

class TrackBuilderTest : public ::testing::Test {
protected:
    TrackBuilderTest() {
        Log::clear();
        EngineConfig config;
        config.dataDir = DIRTLINE_TEST_DATA_DIR;
        config.persistentDataPath = freshFolder("track-builder");
        engine = std::make_unique<Engine>(config);
        registerGameComponents(*engine);
        if (!engine->system<Physics>()) engine->addSystem(std::make_unique<Physics>(*engine));
    }

    // A builder and, after it as in a scene file, a race manager; both activated in that order.
    TrackBuilder& build(const std::string& track) {
        GameObject& b = engine->createUnactivated("Track", nullptr, false);
        GameObject& m = engine->createUnactivated("RaceManager", nullptr, false);
        manager = m.AddComponent<RaceManager>();
        auto* builder = b.AddComponent<TrackBuilder>();
        builder->track = track;
        engine->activate(b);
        engine->activate(m);
        return *builder;
    }

    // What a ray straight down from 5 above `p` lands on, or null.
    GameObject* below(glm::vec3 p) {
        RaycastHit hit;
        if (!engine->system<Physics>()->Raycast(p + glm::vec3(0, 5, 0), {0, -1, 0}, 20, hit)) return nullptr;
        return &hit.collider->gameObject();
    }

    std::unique_ptr<Engine> engine;
    RaceManager* manager = nullptr;
    static constexpr float roadWidth = 12;  // loop.json's
};

TEST_F(TrackBuilderTest, TrackCheckpointsCrossTheRoadInDrivingOrder) {
    TrackBuilder& t = build("loop");
    ASSERT_TRUE(t.built());
    ASSERT_EQ(t.checkpoints.size(), 6u);
    for (std::size_t i = 0; i < t.checkpoints.size(); ++i) {
        SCOPED_TRACE(i);
        GameObject& c = *t.checkpoints[i];
        EXPECT_EQ(c.tag(), "Checkpoint");
        auto* box = c.GetComponent<BoxCollider>();
        ASSERT_NE(box, nullptr);
        EXPECT_TRUE(box->isTrigger);
        // Facing down the road toward the next one, and wider than the road across it: both road
        // edges lie inside the box and on the road.
        glm::vec3 p = c.transform().position();
        glm::vec3 next = t.checkpoints[(i + 1) % t.checkpoints.size()]->transform().position();
        EXPECT_GT(glm::dot(c.transform().forward(), glm::normalize(next - p)), 0.5f);
        EXPECT_GT(box->size.x, roadWidth);
        for (float side : {-1.0f, 1.0f}) EXPECT_EQ(below(p + c.transform().right() * side * (roadWidth / 2 - 0.5f)), t.road);
        EXPECT_EQ(below(p + c.transform().right() * (roadWidth / 2 + 3)), t.terrain);
    }
    // The last one is the finish line, where the centre line starts (the first control point).
    EXPECT_NEAR(t.checkpoints.back()->transform().position().x, 0, 0.01f);
    EXPECT_NEAR(t.checkpoints.back()->transform().position().z, -20, 0.01f);
    EXPECT_EQ(t.terrain->tag(), "OffRoad");
    EXPECT_EQ(t.surface, "gravel");
    EXPECT_EQ(t.terrainStyle, "meadow");
}

TEST_F(TrackBuilderTest, TrackRoadLiesUnderEveryWaypointOfEveryRacingLine) {
    TrackBuilder& t = build("loop");
    ASSERT_EQ(t.racingLines.size(), 3u);
    t.lombas->SetActive(false);  // the bumps lie across the road, as in a Rookie race they are off
    for (std::size_t k = 0; k < t.racingLines.size(); ++k) {
        const auto& items = t.racingLines[k]->items;
        ASSERT_GT(items.size(), 40u);  // about 6 apart round ~300 units
        for (std::size_t i = 0; i < items.size(); ++i)
            ASSERT_EQ(below(items[i]), t.road) << "line " << k << " point " << i;
    }
    // The side lines keep their offsets from the centre line: 3 to either side.
    EXPECT_NEAR(glm::distance(t.racingLines[1]->items[5], t.racingLines[0]->items[5]), 3, 0.05f);
    EXPECT_NEAR(glm::distance(t.racingLines[2]->items[5], t.racingLines[1]->items[5]), 6, 0.05f);
    // The rise on the far side is followed: the road is not flat.
    float highest = 0;
    for (const glm::vec3& p : t.racingLines[0]->items) highest = std::max(highest, p.y);
    EXPECT_GT(highest, 2.0f);
}

TEST_F(TrackBuilderTest, TrackStartSlotsLieBehindTheFinishLineTwoARow) {
    TrackBuilder& t = build("loop");
    ASSERT_EQ(t.startPositions.size(), 4u);  // two rows
    const Transform& finish = t.checkpoints.back()->transform();
    auto behind = [&](glm::vec3 p) { return -glm::dot(p - finish.position(), finish.forward()); };
    for (std::size_t k = 0; k < t.startPositions.size(); ++k) {
        SCOPED_TRACE(k);
        EXPECT_GT(behind(t.startPositions[k]), 4.0f);
        EXPECT_EQ(below(t.startPositions[k]), t.road);
    }
    // The grid follows the road, which bends a little behind the line: rows are only nearly square to it.
    EXPECT_NEAR(behind(t.startPositions[0]), behind(t.startPositions[1]), 0.5f);
    EXPECT_NEAR(behind(t.startPositions[2]) - behind(t.startPositions[0]), 6, 0.5f);
    EXPECT_NEAR(glm::distance(t.startPositions[0], t.startPositions[1]), roadWidth / 2, 0.01f);
    EXPECT_EQ(t.startAngleDegree, 0);  // the loop starts heading +z
}

TEST_F(TrackBuilderTest, TrackPlacementsAreCreatedAndTagged) {
    build("loop");
    auto find = [&](const std::string& path) { return engine->FindIncludingInactive("Track/" + path); };
    struct Case {
        const char* path;
        const char* tag;
        bool trigger;
    };
    for (const Case& c : {Case{"Scenery/speedBoost0", "SpeedBoost", true}, Case{"Scenery/jumpRamp1Pad", "JumpBoost", true},
                          Case{"Scenery/jumpRamp1", "Untagged", false}, Case{"Scenery/killVolume2", "Untagged", true},
                          Case{"Scenery/respawner3", "Respawner", false}, Case{"Lombas/lomba4", "Untagged", false},
                          Case{"Lombas/lomba5", "Untagged", false}}) {
        SCOPED_TRACE(c.path);
        GameObject* o = find(c.path);
        ASSERT_NE(o, nullptr);
        EXPECT_EQ(o->tag(), c.tag);
        ASSERT_NE(o->GetComponent<BoxCollider>(), nullptr);
        EXPECT_EQ(o->GetComponent<BoxCollider>()->isTrigger, c.trigger);
    }
    EXPECT_NE(find("Scenery/killVolume2")->GetComponent<DeathGround>(), nullptr);
    GameObject* spectator = find("Scenery/spectator6");
    ASSERT_NE(spectator, nullptr);
    EXPECT_NE(spectator->GetComponent<MobScript>()->animator, nullptr);
    GameObject* marshal = find("Scenery/flagMarshal7");
    ASSERT_NE(marshal, nullptr);
    EXPECT_EQ(marshal->GetComponent<FlagGuy>()->_raceManager, manager);
    EXPECT_NE(marshal->GetComponent<Animator>(), nullptr);
    EXPECT_NE(find("Scenery/train8")->GetComponent<Train>(), nullptr);
    // The bumps stand on the road, proud of it.
    glm::vec3 bump = find("Lombas/lomba4")->transform().position();
    RaycastHit hit;
    ASSERT_TRUE(engine->system<Physics>()->Raycast(bump + glm::vec3(0, 5, 0), {0, -1, 0}, 20, hit));
    EXPECT_EQ(&hit.collider->gameObject(), find("Lombas/lomba4"));
    // A second of scene time: the scenery starts without complaint.
    engine->runFrames(60);
    for (const LogEntry& e : Log::entries()) ADD_FAILURE() << e.text;
}

TEST_F(TrackBuilderTest, TrackFillsTheRaceManagerBeforeItAwakes) {
    TrackBuilder& t = build("loop");
    EXPECT_EQ(manager->Checkpoints, t.checkpoints);
    EXPECT_EQ(manager->AIWaypoints, t.racingLines);
    EXPECT_EQ(manager->StartPositions, t.startPositions);
    EXPECT_EQ(manager->StartAngleDegree, t.startAngleDegree);
    EXPECT_EQ(manager->lombas, t.lombas);
    EXPECT_FALSE(Log::contains(LogLevel::Warning, ""));
    EXPECT_FALSE(Log::contains(LogLevel::Error, ""));
}

TEST_F(TrackBuilderTest, TrackRefusesBadNamesAndFilesWithOneErrorAndBuildsNothing) {
    struct Case {
        const char* track;
        const char* error;
    };
    for (const Case& c : {Case{"../scenes/RaceTrack", "field 'track' must be a plain file name"},
                          Case{"", "field 'track' must be a plain file name"},
                          Case{"missing", "field 'track': no track file"},
                          Case{"bad_syntax", "bad_syntax.json: not valid JSON"},
                          Case{"bad_points", "bad_points.json: points: a closed centre line needs at least three points"},
                          Case{"bad_repeat", "bad_repeat.json: points: points 1 and 2 coincide"}}) {
        SCOPED_TRACE(c.track);
        Log::clear();
        TrackBuilder& t = build(c.track);
        EXPECT_FALSE(t.built());
        EXPECT_EQ(t.transform().childCount(), 0u);
        EXPECT_TRUE(manager->Checkpoints.empty());
        ASSERT_EQ(Log::entries().size(), 1u);
        EXPECT_NE(Log::entries()[0].text.find(c.error), std::string::npos) << Log::entries()[0].text;
    }
    // A field with a default, or one placement, at fault: named once, and the track is raced.
    for (const Case& c : {Case{"bad_kind", "bad_kind.json: placements[1].kind: unknown kind 'volcano'; the placement is left out"},
                          Case{"bad_width", "bad_width.json: roadWidth: expected a number; the default is used"}}) {
        SCOPED_TRACE(c.track);
        Log::clear();
        TrackBuilder& t = build(c.track);
        EXPECT_TRUE(t.built());
        EXPECT_FALSE(t.checkpoints.empty());
        ASSERT_EQ(Log::entries().size(), 1u);
        EXPECT_NE(Log::entries()[0].text.find(c.error), std::string::npos) << Log::entries()[0].text;
    }
}

}  // namespace
}  // namespace dirtline::test

namespace dirtline::test {
namespace {

// Faults the parser must name by place, each in a description that is otherwise sound. A fault in
// the centre line or the racing lines refuses the track; a field with a default keeps the default
// and a bad placement is left out, each named, and the track is still raced.
TEST(TrackDescriptionTest, TrackDescriptionNamesThePlaceOfEachFault) {
    struct Case {
        std::string extra;
        std::string error;
        bool refused;
    };
    for (const Case& c : {Case{R"("bends": 3)", "bends: unknown field", true},
                          Case{R"("racingLines": [0, 9])", "racingLines: an offset lies off the road", true},
                          Case{R"("terrain": {"style": 4})", "terrain.style: expected a string", true},
                          Case{R"("points": [[0, 0, 0], [0, 0, 50], [40, 0]])", "points[2]: expected [x, y, z]", true},
                          Case{R"("points": [[0, 0, 0], [1e30, 0, 50], [40, 0, 25]])",
                               "points[1][0]: must be within -100000 to 100000", true},
                          Case{R"("checkpoints": 1)", "checkpoints: must be at least 2; the default is used", false},
                          Case{R"("checkpoints": 1000000000)", "checkpoints: must be at most 500; the default is used", false},
                          Case{R"("roadWidth": 1e30)", "roadWidth: must be within -100000 to 100000; the default is used", false},
                          Case{R"("roadWidth": 0)", "roadWidth: must be greater than 0; the default is used", false},
                          Case{R"("terrain": {"width": 1e7})", "terrain.width: must be within -100000 to 100000; the default is used", false},
                          Case{R"("terrain": {"width": 5000})", "terrain.width: must be at most 1000; the default is used", false},
                          Case{R"("surface": "lava")", "surface: unknown surface 'lava'; the default is used", false},
                          Case{R"("grid": {"rows": 0})", "grid.rows: must be at least 1; the default is used", false},
                          // A lap sampled into billions of waypoints would never finish loading.
                          Case{R"("waypointSpacing": 1e-9)", "waypointSpacing: must be at least 0.5; the default is used", false},
                          Case{R"("placements": [{"kind": "train", "at": 1.0}])",
                               "placements[0].at: must be in [0, 1); the placement is left out", false},
                          Case{R"("placements": [{"kind": "drop", "at": 0.5, "length": -20}])",
                               "placements[0].length: must be greater than 0; the placement is left out", false},
                          Case{R"("placements": [{"at": 0.5}])", "placements[0].kind: missing; the placement is left out", false}}) {
        SCOPED_TRACE(c.extra);
        std::string text = std::string(R"({"points": [[0, 0, 0], [0, 0, 50], [40, 0, 25]], )") + c.extra + "}";
        // A later duplicate key replaces the earlier one, so "points" can be overridden too.
        nlohmann::json j = nlohmann::json::parse(text);
        try {
            const TrackDescription d = TrackDescription::parse(j);
            EXPECT_FALSE(c.refused) << "accepted";
            EXPECT_EQ(d.problems, std::vector<std::string>{c.error});
            const TrackDescription defaults;
            EXPECT_EQ(d.checkpoints, defaults.checkpoints);
            EXPECT_EQ(d.roadWidth, defaults.roadWidth);
            EXPECT_EQ(d.terrainWidth, defaults.terrainWidth);
            EXPECT_EQ(d.surface, defaults.surface);
            EXPECT_EQ(d.waypointSpacing, defaults.waypointSpacing);
            EXPECT_TRUE(d.placements.empty());
        } catch (const TrackDescription::Error& e) {
            EXPECT_TRUE(c.refused) << e.what();
            EXPECT_EQ(e.what(), c.error);
        }
    }
}

}  // namespace
}  // namespace dirtline::test
