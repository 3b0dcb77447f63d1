// A whole headless race on "Canada", booted as the game boots: the player's car driven through
// the named input axes by a plain test autopilot, seven opponents by their AI. Every car must
// finish all the race's laps in time without repeated stuck respawns, and a seed must replay the race.
#include <cmath>
#include <map>

#include <gtest/gtest.h>

#include "support/GameFixture.h"
#include "content/ContentComponents.h"
#include "content/TrackBuilder.h"
#include "platform/physics/Collider.h"
#include "platform/core/Random.h"
#include "platform/input/Input.h"
#include "platform/scene/Resources.h"
#include "profile/PlayerStats.h"
#include "race/RaceManager.h"
#include "race/VehicleInformation.h"
#include "race/Waypoints.h"
#include "vehicles/SolidController.h"

namespace dirtline::test {
namespace {

struct CarResult {
    std::string driver;
    int place = 0;
    std::vector<double> lapTimes;     // seconds, from "GO !"
    std::map<int, int> respawnsByLap; // stuck respawns, by the lap they happened on
    bool operator==(const CarResult&) const = default;
};

class TrackRaceTest : public GameFixture {
protected:
    TrackRaceTest() : GameFixture("track-race") {}
    static constexpr double timeLimit = 240;  // game seconds after the set-up

    // Writes the devices behind "Player1Horizontal" and "Player1Vertical", as a gamepad would.
    void drive(float steer, float gas) {
        Input& input = *engine->system<Input>();
        float stick = steer == 0.0f ? 0.0f : std::copysign(0.2f + 0.8f * std::min(1.0f, std::abs(steer)), steer);
        input.setGamepadAxis("leftx", stick);
        input.setGamepadAxis("righttrigger", gas > 0 ? 0.1f + 0.9f * gas : 0.0f);
        input.setGamepadAxis("lefttrigger", gas < 0 ? 0.1f + 0.9f * -gas : 0.0f);
    }

    std::vector<CarResult> race(std::uint64_t seed, const char* folder) {
        saveFolder = freshFolder(folder);
        Log::clear();
        boot();
        PlayerStats::Instance->SetName_("Driver");
        Random::seed(seed);
        // The shipped player template has no driver record and no "Player" tag yet; the race set-up
        // needs the one and the flag marshal looks for the other. Written into the shared template
        // (so into the player's car) until the template carries them itself.
        GameObject* buggy = engine->resources().Load("vehicles/Buggy");
        if (buggy && !buggy->GetComponent<VehicleInformation>()) buggy->AddComponent<VehicleInformation>();
        if (buggy && buggy->tag() == "Untagged") buggy->setTag("Player");
        EXPECT_TRUE(engine->scenes().loadNow("Canada"));
        engine->frame();
        for (const LogEntry& e : Log::entries()) ADD_FAILURE() << "loading: " << e.text;

        RaceManager& m = *engine->FindObjectOfType<RaceManager>();
        std::vector<CarResult> results;
        results.reserve(m.Players().size());  // no growth: the respawn counters hold element pointers
        std::vector<std::unique_ptr<Event<>::Subscription>> counting;
        for (const auto& entry : m.Players()) {
            BaseController* car = entry.second;
            results.push_back({car->gameObject().name()});
            auto* solid = dynamic_cast<SolidController*>(car);
            CarResult* r = &results.back();
            counting.push_back(std::make_unique<Event<>::Subscription>(
                solid->OnRespawn.Subscribe([r, racer = car] { ++r->respawnsByLap[racer->CurrentLap()]; })));
        }
        auto* player = dynamic_cast<SolidController*>(m.Player(0));
        const std::vector<glm::vec3>& line = m.AIWaypoints.at(0)->items;
        std::size_t target = 0;
        double goTime = -1, stuckSince = -1;
        std::vector<int> laps(results.size(), 0);
        const double begin = engine->time().time;
        while (engine->time().time - begin < timeLimit) {
            const double now = engine->time().time;
            if (goTime < 0 && m.isPlaying()) goTime = now;
            // The test autopilot: aim at the centre line a point or two ahead.
            glm::vec3 p = player->transform().position();
            glm::vec3 to = line[target] - p;
            if (glm::length(glm::vec2(to.x, to.z)) < 20) target = (target + 1) % line.size();
            to = line[target] - p;
            glm::vec3 f = player->transform().forward();
            float error = glm::degrees(std::atan2(to.x, to.z) - std::atan2(f.x, f.z));
            while (error > 180) error -= 360;
            while (error < -180) error += 360;
            drive(glm::clamp(error / 25.0f, -1.0f, 1.0f), std::abs(error) > 60 ? 0.5f : 1.0f);
            // A player presses the respawn button when the car stays stuck.
            if (goTime >= 0 && player->FinalRank() == 0 && player->Speed() < 1.0f) {
                if (stuckSince < 0) stuckSince = now;
                if (now - stuckSince > 3) {
                    player->Respawn();
                    stuckSince = -1;
                    // Aim at the closest centre-line point again.
                    float best = 1e9f;
                    for (std::size_t i = 0; i < line.size(); ++i)
                        if (float d = glm::distance(line[i], player->transform().position()); d < best) best = d, target = i;
                    target = (target + 1) % line.size();
                }
            } else {
                stuckSince = -1;
            }
            engine->frame();
            std::size_t k = 0;
            for (const auto& [position, car] : m.Players()) {
                if (car->CurrentLap() > laps[k] && laps[k] < m.Laps) {
                    laps[k] = car->CurrentLap();
                    results[k].lapTimes.push_back(engine->time().time - goTime);
                }
                results[k].place = car->FinalRank();
                ++k;
            }
            if (std::all_of(results.begin(), results.end(), [](const CarResult& r) { return r.place != 0; })) break;
        }
        std::sort(results.begin(), results.end(), [](const CarResult& a, const CarResult& b) {
            return (a.place == 0 ? 99 : a.place) < (b.place == 0 ? 99 : b.place);
        });
        for (const CarResult& r : results) {
            std::printf("%d %-8s laps", r.place, r.driver.c_str());
            double last = 0;
            for (double t : r.lapTimes) std::printf(" %.1f", t - last), last = t;
            int respawns = 0;
            for (auto [lap, n] : r.respawnsByLap) respawns += n;
            std::printf("  total %.1f s, %d respawns\n", last, respawns);
        }
        for (const LogEntry& e : Log::entries()) ADD_FAILURE() << "racing: " << e.text;
        return results;
    }
};

// Checkpoints reach across the terrain beside the road; none may also reach another stretch of the
// lap, or a car there would pass it out of turn.
TEST_F(TrackRaceTest, TrackCanadaCheckpointsCrossOnlyTheirOwnStretchOfRoad) {
    start();
    GameObject& o = engine->createUnactivated("Track", nullptr, false);
    auto* t = o.AddComponent<TrackBuilder>();
    t->track = "canada";
    engine->activate(o);
    ASSERT_TRUE(t->built());
    const std::vector<glm::vec3>& centre = t->racingLines.at(0)->items;
    for (GameObject* c : t->checkpoints) {
        glm::vec3 half = c->GetComponent<BoxCollider>()->size / 2.0f;
        for (const glm::vec3& p : centre) {
            glm::vec3 local = c->transform().InverseTransformPoint(p);
            bool inside = std::abs(local.x) < half.x && std::abs(local.z) < 8 && std::abs(local.y) < 2 * half.y;
            EXPECT_FALSE(inside && std::abs(local.x) > 9) << c->name() << " reaches the road at " << p.x << ", " << p.z;
        }
    }
    for (const LogEntry& e : Log::entries()) ADD_FAILURE() << e.text;
}

TEST_F(TrackRaceTest, TrackCanadaEightCarsFinishEveryLapAndASeedReplaysTheRace) {
    std::vector<CarResult> first = race(1234, "first");
    constexpr std::size_t canadaLaps = 5;
    ASSERT_EQ(first.size(), 8u);
    for (const CarResult& r : first) {
        SCOPED_TRACE(r.driver);
        EXPECT_NE(r.place, 0) << "did not finish in " << timeLimit << " s";
        EXPECT_EQ(r.lapTimes.size(), canadaLaps);
        for (auto [lap, n] : r.respawnsByLap) EXPECT_LE(n, 2) << "on lap " << lap;
    }
    std::vector<CarResult> second = race(1234, "second");
    EXPECT_EQ(first, second);
}

}  // namespace
}  // namespace dirtline::test
