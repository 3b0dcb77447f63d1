// What the track builder makes for drops (ground taken away beside the road, water below that
// catches a falling car), loop zones and tall checkpoints, from descriptions written here; and
// that the description takes the drawing side's "look" section while still naming bad fields.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "support/TestSupport.h"
#include "content/TrackBuilder.h"
#include "content/TrackDescription.h"
#include "content/TrackGround.h"
#include "content/TrackLook.h"
#include "content/TrackSpline.h"
#include "frontend/GameComponents.h"
#include "platform/app/Engine.h"
#include "platform/core/Log.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "race/DeathGround.h"
#include "race/Waypoints.h"

namespace dirtline::test {
namespace {

// An oval lap of about 380 units heading +z from the origin.
constexpr const char* oval = R"("points": [[0, 0, 0], [0, 0, 100], [60, 0, 130], [120, 0, 100], [120, 0, 0], [60, 0, -30]],
    "roadWidth": 12, "terrain": {"width": 20}, "checkpoints": 8)";

// Gives a test its own Engine over an empty data folder, then lets it build a track from JSON and
// probe the result with rays or by object path. The engine owns what the tests look at, so
// references to builders, transforms and colliders last no longer than the engine or the object
// they came from.
class TrackFeaturesTest : public ::testing::Test {
protected:
    // The log is shared by the whole process, so it is emptied before the engine starts; otherwise
    // entries left by an earlier test would be counted against this one.
    TrackFeaturesTest() {
        Log::clear();
        EngineConfig config;
        config.persistentDataPath = freshFolder("track-features");
        engine = std::make_unique<Engine>(config);
        registerGameComponents(*engine);
    }

    // `extra` is pasted straight after the oval's fields and before the closing brace, so it has
    // to begin with a comma or be empty. The object is created unactivated so that the builder is
    // in place before its Awake runs. Once the log has been cleared, whatever it holds comes from
    // building the description, which lets a test end by failing on any entry.
    TrackBuilder& build(const std::string& extra) {
        GameObject& o = engine->createUnactivated("Track", nullptr, false);
        auto* builder = o.AddComponent<TrackBuilder>();
        engine->activate(o);
        Log::clear();  // its Awake found no file to read: this builder is given a description instead
        builder->build(TrackDescription::parse(nlohmann::json::parse("{" + std::string(oval) + extra + "}")));
        return *builder;
    }

    // The first solid thing, or with `triggers` also the first trigger, straight below `p`.
    GameObject* below(glm::vec3 p, bool triggers = false) {
        // The ray starts 3 above `p` so that a point lying exactly on a surface still hits it, and
        // it is 30 long, so it looks as far as 27 below `p`. Water deeper than that would be
        // reported as nothing.
        RaycastHit hit;
        if (!engine->system<Physics>()->Raycast(p + glm::vec3(0, 3, 0), {0, -1, 0}, 30, hit, AllLayers,
                                                triggers ? QueryTriggers::Collide : QueryTriggers::Ignore))
            return nullptr;
        return &hit.collider->gameObject();
    }

    std::unique_ptr<Engine> engine;
};

TEST_F(TrackFeaturesTest, TrackDropTakesTheGroundAwayOnItsSideAndPutsWaterUnderIt) {
    // The drop is centred 50 along the straight, 40 long, on the left (negative x).
    TrackBuilder& t = build(R"(, "placements": [{"kind": "drop", "at": 0.1, "length": 40, "side": "left"}])");
    ASSERT_TRUE(t.built());
    // The drop's object stands on the centre line at its middle, facing down the road.
    const Transform& middle = engine->FindIncludingInactive("Track/Scenery/drop0")->transform();
    // Measures in the drop's own frame: `across` is negative to the left and positive to the
    // right, `along` is positive down the road. The offsets in the cases therefore hold whichever
    // way the road runs there.
    auto at = [&](float across, float along) {
        return middle.position() + middle.right() * across + middle.forward() * along;
    };
    struct Case {
        float across, along;
        bool ground;  // solid terrain or road below
    };
    // The road is 12 wide, so its edge is 6 out, and the terrain strip covers 6 to 26. The drop is
    // 40 long and spans 20 either way from its middle: 15 along is still inside it, while -30 is
    // 10 before it begins and keeps its ground. The point at 12 across shows that the other side
    // is untouched.
    for (const Case& c : {Case{-12, 0, false}, Case{-20, 15, false}, Case{-12, -30, true}, Case{12, 0, true},
                          Case{0, 0, true}}) {
        SCOPED_TRACE(std::to_string(c.across) + " across, " + std::to_string(c.along) + " along");
        GameObject* solid = below(at(c.across, c.along));
        EXPECT_EQ(solid != nullptr, c.ground);
        if (solid) {
            EXPECT_EQ(solid, c.across == 0 ? t.road : t.terrain);
        }
        // The same ray with triggers counted. Its nearest hit has to be the water, so another
        // trigger hanging over the drop would fail this as well.
        GameObject* any = below(at(c.across, c.along), true);
        if (!c.ground) {
            EXPECT_TRUE(any && any->GetComponent<DeathGround>());
        }
    }
    for (const LogEntry& e : Log::entries()) ADD_FAILURE() << e.text;
}

TEST_F(TrackFeaturesTest, TrackBridgeCatchesACarFallingOffEitherSide) {
    TrackBuilder& t = build(R"(, "placements": [{"kind": "drop", "at": 0.1, "length": 30, "side": "both"}])");
    ASSERT_TRUE(t.built());
    const Transform& middle = engine->FindIncludingInactive("Track/Scenery/drop0")->transform();
    // 10 across is 4 past the road's edge, where terrain would lie if the drop had not removed it
    // on both sides.
    for (float across : {-10.0f, 10.0f}) {
        SCOPED_TRACE(across);
        glm::vec3 p = middle.position() + middle.right() * across;
        EXPECT_EQ(below(p), nullptr);
        GameObject* any = below(p, true);
        ASSERT_NE(any, nullptr);
        EXPECT_NE(any->GetComponent<DeathGround>(), nullptr);
    }
    EXPECT_EQ(below(middle.position()), t.road);  // the bridge itself
}

TEST_F(TrackFeaturesTest, TrackDropWithAVergeKeepsGroundBesideTheRoadAndWaterOnlyBeyondIt) {
    // Road 12 wide, so the edge stands 6 from the centre; the verge reaches 4 further.
    for (const char* side : {"left", "both"}) {
        SCOPED_TRACE(side);
        TrackBuilder& t = build(std::string(R"(, "placements": [{"kind": "drop", "at": 0.1, "length": 40, "side": ")") +
                                side + R"(", "verge": 4}])");
        ASSERT_TRUE(t.built());
        const Transform& middle = engine->FindIncludingInactive("Track/Scenery/drop0")->transform();
        // With the verge's edge at 10, the probes at 9 and 11 pin it to within one unit either
        // way. The three distances along the road stay inside the 20 that the drop reaches from
        // its middle, so its ends don't blur the result.
        for (float along : {-15.0f, 0.0f, 15.0f}) {
            auto at = [&](float across) { return middle.position() + middle.right() * across + middle.forward() * along; };
            EXPECT_EQ(below(at(-9)), t.terrain) << along;  // on the verge
            EXPECT_EQ(below(at(-11)), nullptr) << along;   // past its edge
            GameObject* water = below(at(-11), true);
            EXPECT_TRUE(water && water->GetComponent<DeathGround>()) << along;
            // Nothing catches a car on the verge itself.
            GameObject* onVerge = below(at(-9), true);
            EXPECT_FALSE(onVerge && onVerge->GetComponent<DeathGround>()) << along;
            // At 11 on the right the ground is gone for "both" and still there for "left".
            EXPECT_EQ(below(at(11)) == nullptr, std::string(side) == "both") << along;
        }
        // The next side builds another object called "Track" and finds its drop by path, so this
        // one must be gone first or the lookup could return the old drop. The frame lets the
        // engine finish the removal; `t` and `middle` must not be used after this.
        engine->Destroy(t.gameObject());
        engine->runFrames(1);
    }
    for (const LogEntry& e : Log::entries()) ADD_FAILURE() << e.text;
}

// Needs no engine: the drawn ground is computed from the description, the spline and the look
// alone. Both parsers read the same JSON, so the drop and the water height belong to one track.
TEST(TrackGroundTest, TheDrawnGroundEndsAtADropsVergeAndLiesUnderTheWaterBeyond) {
    const nlohmann::json file = nlohmann::json::parse(
        "{" + std::string(oval) + R"(, "placements": [{"kind": "drop", "at": 0.1, "length": 40, "side": "left", "verge": 4}],
        "look": {"water": {"height": -3, "color": [0, 0, 1]}}})");
    const TrackDescription d = TrackDescription::parse(file);
    const TrackSpline spline(d.points);
    const TrackLook look = TrackLook::parse(file["look"]);
    const TrackGround ground(d, spline, look);
    // Across the road (negative: left) and along it from the drop's middle; the road's edge is 6 out.
    auto at = [&](float across, float along) {
        // Starts from the same 0.1 of the lap as the drop's "at", so `along` counts from the
        // drop's middle.
        const TrackSpline::Frame f = spline.at(spline.length() * 0.1f + along);
        return f.position + f.right * across;
    };
    struct Case {
        float across, along;
        bool underWater;
    };
    // The verge ends at 10 across, so -8 is on it and -12 is 2 beyond. At 45 along, the point is
    // 25 past the drop's end, and the ground is back above the water even at -12.
    for (const Case& c : {Case{-8, 0, false}, Case{-12, 0, true}, Case{-20, -12, true}, Case{12, 0, false},
                          Case{-12, 45, false}, Case{0, 0, false}}) {
        SCOPED_TRACE(std::to_string(c.across) + " across, " + std::to_string(c.along) + " along");
        const float h = ground.height(at(c.across, c.along));
        EXPECT_EQ(h < look.water->height, c.underWater) << h;
    }
    // Nothing of the drawn terrain stands over the drop past the verge.
    const std::shared_ptr<Mesh> terrain = ground.terrainMesh();
    for (const glm::vec3& v : terrain->vertices)
        for (float along = -15; along <= 15; along += 5) {
            const glm::vec3 past = at(-14, along);
            // Distance is taken in plan, since height is what is being checked. A circle of 3
            // around 14 across reaches from 11 to 17, which stays clear of the verge's edge at 10;
            // along the road it reaches 18 at most, short of the drop's end at 20. Vertices that
            // may rightly stand higher are thus left out.
            if (glm::distance(glm::vec2(v.x, v.z), glm::vec2(past.x, past.z)) < 3) {
                EXPECT_LT(v.y, look.water->height) << v.x << ", " << v.z;
            }
        }
}

TEST_F(TrackFeaturesTest, TrackLeavesOutAPadOrBumpUnderTheStartingGridAndSaysSo) {
    // The grid's first row stands 6 behind the line (at 0), its last 27 behind; the lap is about 380.
    struct Case {
        const char* placement;
        bool underGrid;
    };
    // An "at" of 0.97 is 3% of the lap behind the line, among the grid rows, while 0.9 is behind
    // the last row on any lap longer than 270. An offset of 5 is still on the road, whose edge is
    // at 6; the pad at -12, 4 wide, covers 10 to 14 and misses it. The spectator is at a grid
    // distance too, but is neither pad nor bump, so it stays.
    for (const Case& c : {Case{R"({"kind": "speedBoost", "at": 0.97, "size": [8, 1, 2]})", true},
                          Case{R"({"kind": "lomba", "at": 0.99})", true},
                          Case{R"({"kind": "jumpRamp", "at": 0.95, "offset": 5})", true},
                          Case{R"({"kind": "speedBoost", "at": 0.9, "size": [8, 1, 2]})", false},
                          Case{R"({"kind": "speedBoost", "at": 0.97, "offset": -12, "size": [4, 1, 2]})", false},
                          Case{R"({"kind": "spectator", "at": 0.97})", false}}) {
        SCOPED_TRACE(c.placement);
        GameObject& o = engine->createUnactivated("Track", nullptr, false);
        auto* builder = o.AddComponent<TrackBuilder>();
        engine->activate(o);
        // Calls the builder directly instead of through the fixture's helper because the returned
        // problems are needed here.
        const std::vector<std::string> problems = builder->build(TrackDescription::parse(
            nlohmann::json::parse("{" + std::string(oval) + R"(, "placements": [)" + c.placement + "]}")));
        // Objects are named after their kind with a running number from 0, under Scenery, except
        // that a lomba goes under Lombas; finding either path counts as built.
        const bool built = engine->FindIncludingInactive("Track/Scenery/" + nlohmann::json::parse(c.placement)["kind"].get<std::string>() + "0") ||
                           engine->FindIncludingInactive("Track/Lombas/lomba0");
        EXPECT_EQ(built, !c.underGrid);
        if (c.underGrid) {
            // Has to stop the test on a mismatch, as the next line indexes the first problem.
            ASSERT_EQ(problems.size(), 1u);
            EXPECT_NE(problems[0].find("lies under the starting grid; the placement is left out"), std::string::npos)
                << problems[0];
        } else {
            EXPECT_TRUE(problems.empty());
        }
        engine->Destroy(o);
        engine->runFrames(1);
    }
}

TEST_F(TrackFeaturesTest, TrackLoopZoneAndTallCheckpointsAreTriggersOverTheRoad) {
    TrackBuilder& t = build(R"(, "checkpointReach": 20, "placements": [{"kind": "loopZone", "at": 0.1}])");
    ASSERT_TRUE(t.built());
    GameObject* loop = engine->FindIncludingInactive("Track/Scenery/loopZone0");
    ASSERT_NE(loop, nullptr);
    EXPECT_EQ(loop->tag(), "LoopZone");
    ASSERT_NE(loop->GetComponent<BoxCollider>(), nullptr);
    EXPECT_TRUE(loop->GetComponent<BoxCollider>()->isTrigger);
    // At least as wide as the road, so a car can't drive past the zone while staying on the road.
    EXPECT_GE(loop->GetComponent<BoxCollider>()->size.x, 12.0f);
    // A checkpoint still stands 2 above the road (respawns put cars there), but its trigger
    // reaches from the road to 20 above it.
    GameObject& c = *t.checkpoints.front();
    const auto& box = *c.GetComponent<BoxCollider>();
    // The oval is flat, so the height of the racing line's first point serves as the road's height
    // at the checkpoint.
    const float road = t.racingLines.at(0)->items.front().y;
    EXPECT_NEAR(c.transform().position().y - road, 2.0f, 1e-4f);
    // The box's centre is relative to the checkpoint, which stands at 2. To cover 0 to 20 it must
    // be 20 tall with its centre at 8: 2 + 8 - 10 = 0 at the bottom and 2 + 8 + 10 = 20 at the
    // top.
    EXPECT_NEAR(c.transform().position().y + box.center.y - box.size.y / 2 - road, 0.0f, 1e-4f);
    EXPECT_NEAR(c.transform().position().y + box.center.y + box.size.y / 2 - road, 20.0f, 1e-4f);
}

TEST(TrackDescriptionFeaturesTest, TrackDescriptionTakesALookAndNamesBadDropsAndReaches) {
    // Left without its closing brace so that each case can add its own fields and close it.
    const std::string base = std::string("{") + oval;
    EXPECT_NO_THROW(TrackDescription::parse(nlohmann::json::parse(
        base + R"(, "look": {"road": [0.5, 0.4, 0.3], "decorations": [{"model": "rock"}]}})")));
    // A look of the wrong type rejects the whole description by throwing, unlike the bad fields
    // below, which are listed as problems while parsing goes on.
    EXPECT_THROW(TrackDescription::parse(nlohmann::json::parse(base + R"(, "look": [1, 2]})")), TrackDescription::Error);
    struct Case {
        const char* extra;
        const char* problem;
    };
    // A bad reach falls back to the default, whereas a bad drop loses its placement. The verge of
    // 20 equals the terrain's width, so the case sits right on the limit: equal is already too
    // wide.
    for (const Case& c : {Case{R"("checkpointReach": 2)", "checkpointReach: must be at least 4; the default is used"},
                          Case{R"("placements": [{"kind": "drop", "at": 0.2, "side": "up"}])",
                               "placements[0].side: must be \"left\", \"right\" or \"both\"; the placement is left out"},
                          Case{R"("placements": [{"kind": "drop", "at": 0.2, "length": -5}])",
                               "placements[0].length: must be greater than 0; the placement is left out"},
                          Case{R"("placements": [{"kind": "drop", "at": 0.2, "verge": -1}])",
                               "placements[0].verge: must not be negative; the placement is left out"},
                          Case{R"("placements": [{"kind": "drop", "at": 0.2, "verge": 20}])",
                               "placements: a drop's verge (20) must be narrower than the terrain (20); the placement is "
                               "left out"}}) {
        SCOPED_TRACE(c.extra);
        const TrackDescription d = TrackDescription::parse(nlohmann::json::parse(base + ", " + c.extra + "}"));
        // Compares the whole list, so a second complaint caused by the same bad field would fail
        // too.
        EXPECT_EQ(d.problems, std::vector<std::string>{c.problem});
    }
}

}  // namespace
}  // namespace dirtline::test
