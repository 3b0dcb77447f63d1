// Every shipped track scene raced by eight AI drivers with one seed through the track checker's
// core (the tool runs three): each must let every car finish without repeated stuck respawns and
// without a logged problem. The checkpoints of every track must also cross only their own
// stretch of road, or a car there would pass one out of turn.
#include <algorithm>

#include <gtest/gtest.h>

#include "support/TestSupport.h"
#include "content/TrackBuilder.h"
#include "frontend/GameComponents.h"
#include "platform/app/Engine.h"
#include "platform/core/Log.h"
#include "platform/physics/Collider.h"
#include "race/Waypoints.h"
#include "tools/TrackCheck.h"

namespace dirtline::test {
namespace {

std::vector<std::string> shippedTracks() { return TrackCheck::trackScenes(DIRTLINE_SOURCE_DATA_DIR); }

TEST(TrackCheckTest, TrackCheckFindsTheElevenCountryTracksAndNoOtherScene) {
    EXPECT_EQ(shippedTracks(), (std::vector<std::string>{"Australia", "Brazil", "Canada", "Croatia", "England", "France",
                                                         "Italy", "Japan", "Portugal", "Spain", "USA"}));
}

class EveryTrack : public ::testing::TestWithParam<std::string> {};

TEST_P(EveryTrack, TrackCheckPassesWithSeedOne) {
    TrackCheck::Settings settings;
    settings.scratchDir = freshFolder("track-check");
    TrackCheck::Run run = TrackCheck(settings).race(GetParam(), 1);
    std::string reasons;
    for (const std::string& f : run.failures) reasons += "\n  " + f;
    EXPECT_TRUE(run.passed()) << GetParam() << " failed:" << reasons;
    EXPECT_EQ(run.cars, 8) << GetParam();
    EXPECT_EQ(run.finished, run.cars) << GetParam();
    // Three laps of eight cars, each timed.
    ASSERT_TRUE(run.fastestLap && run.slowestLap) << GetParam();
    EXPECT_GT(*run.fastestLap, 5.0) << GetParam();
    // Both race cameras were measured (a share below the wanted one is a failure above).
    EXPECT_TRUE(run.isometricVisible && run.chaseVisible) << GetParam();
}

TEST_P(EveryTrack, TrackCheckpointsCrossOnlyTheirOwnStretchOfRoad) {
    Log::clear();
    EngineConfig config;
    config.persistentDataPath = freshFolder("track-geometry");
    Engine engine(config);
    registerGameComponents(engine);
    std::string file = GetParam();
    std::transform(file.begin(), file.end(), file.begin(), [](unsigned char c) { return std::tolower(c); });
    GameObject& o = engine.createUnactivated("Track", nullptr, false);
    auto* t = o.AddComponent<TrackBuilder>();
    t->track = file;
    engine.activate(o);
    ASSERT_TRUE(t->built()) << GetParam();
    const std::vector<glm::vec3>& centre = t->racingLines.at(0)->items;
    for (GameObject* c : t->checkpoints) {
        const auto* box = c->GetComponent<BoxCollider>();
        glm::vec3 half = box->size / 2.0f;
        for (const glm::vec3& p : centre) {
            glm::vec3 local = c->transform().InverseTransformPoint(p) - box->center;
            // Within the box across and up, and near it along the road: this stretch of the lap
            // passes through it. Only the road the checkpoint was laid across may, and that one
            // stays within a few units of the box's middle even in the tightest hairpin.
            bool inside = std::abs(local.x) < half.x && std::abs(local.z) < 8 && std::abs(local.y) < half.y + 2;
            EXPECT_FALSE(inside && std::abs(local.x) > 6)
                << GetParam() << ": " << c->name() << " reaches the road at " << p.x << ", " << p.z;
        }
    }
    for (const LogEntry& e : Log::entries()) ADD_FAILURE() << GetParam() << ": " << e.text;
}

INSTANTIATE_TEST_SUITE_P(Shipped, EveryTrack, ::testing::ValuesIn(shippedTracks()),
                         [](const ::testing::TestParamInfo<std::string>& info) { return info.param; });

}  // namespace
}  // namespace dirtline::test
