// The showcase cars behind the menus: the spawner's alternation, waits and orientation, the
// driver's path following, and the backdrop of the real menus taking its cars away.
#include <gtest/gtest.h>

#include <set>

#include "support/GameFixture.h"
#include "ai/AIMenuCars.h"
#include "ai/MenuCarManager.h"
#include "platform/core/Random.h"
#include "race/Waypoints.h"
#include "vehicles/BaseController.h"

namespace dirtline::test {
namespace {

// The first test builds a bare spawner by hand and records the time and place of each car it
// creates. The other two boot the game and look at the menu backdrop: one moves a car from point
// to point along its path, the other lets the traffic run for half a minute. Everything advances
// by engine frames, so waits are measured in game time.
class ShowcaseCarsTest : public GameFixture {
protected:
    ShowcaseCarsTest() : GameFixture("showcase") {}
};

TEST_F(ShowcaseCarsTest, TheSpawnerAlternatesItsPointsWithWaitsOfOneAndThreeToFiveSeconds) {
    for (std::uint64_t seed : {1u, 2u, 3u}) {
        // Seeded before the engine starts, so each of the three runs draws a repeatable series of
        // waits.
        Random::seed(seed);
        Engine& e = start();
        GameObject& original = e.CreateGameObject("ShowcaseTemplate");
        original.transform().setPosition({0, -100, 0});
        GameObject& first = e.CreateGameObject("First");
        first.transform().setPosition({10, 1, 0});
        // Both spawn points are turned, 90 and -135 degrees, so the check for an identity rotation
        // proves that cars take only the position of their point.
        first.transform().setEulerAngles({0, 90, 0});
        GameObject& second = e.CreateGameObject("Second");
        second.transform().setPosition({-10, 1, 0});
        second.transform().setEulerAngles({0, -135, 0});
        auto* spawner = e.CreateGameObject("Spawner").AddComponent<MenuCarManager>();
        spawner->TestBotPlayers = {&original};
        spawner->spawnPoint = &first;
        spawner->spawnPoint2 = &second;

        struct Spawn {
            double time;
            GameObject* car;
        };
        std::vector<Spawn> spawns;
        // Holds the objects made by the test, so that any root not yet in the set is a newly
        // spawned car.
        std::set<const GameObject*> seen{&original, &first, &second, &spawner->gameObject()};
        // The loop is capped at 150 seconds. A pair of waits takes at most 1 + 5 = 6 seconds, so
        // even the slowest series gives about 50 cars, above the 40 required below.
        for (int frame = 0; frame < 60 * 150 && spawns.size() < 60; ++frame) {
            e.frame();
            for (GameObject* root : e.rootObjects())
                if (seen.insert(root).second) spawns.push_back({e.time().time, root});
        }
        ASSERT_EQ(static_cast<int>(spawns.size()), spawner->spawnedCount());
        ASSERT_GE(spawns.size(), 40u) << seed;
        EXPECT_NEAR(spawns[0].time, 1.0 / 60, 1e-9);  // at once, in the first frame
        std::set<int> longWaits;
        for (std::size_t i = 0; i < spawns.size(); ++i) {
            GameObject& car = *spawns[i].car;
            EXPECT_EQ(car.name(), "ShowcaseTemplate");  // the one template there is
            EXPECT_EQ(car.transform().position(), (i % 2 == 0 ? first : second).transform().position()) << i;
            EXPECT_EQ(car.transform().rotation(), glm::quat(1, 0, 0, 0)) << i;
            if (i == 0) continue;
            const double wait = spawns[i].time - spawns[i - 1].time;
            // An odd index is a car at the second point, one second after its partner; an even one
            // starts a new pair after the long wait.
            if (i % 2 == 1) {
                EXPECT_NEAR(wait, 1.0, 1e-6) << i;
            } else {
                const int whole = static_cast<int>(std::lround(wait));
                EXPECT_NEAR(wait, whole, 1e-6) << i;
                longWaits.insert(whole);
            }
        }
        // Forty cars already give 19 long waits, enough for 3, 4 and 5 each to turn up with these
        // seeds.
        EXPECT_EQ(longWaits, (std::set<int>{3, 4, 5})) << seed;
    }
}

TEST_F(ShowcaseCarsTest, AShowcaseCarAimsAtTheFirstPointAfterReachingTheLast) {
    boot();
    MenuCarManager* spawner = engine->FindObjectOfType<MenuCarManager>();
    ASSERT_NE(spawner, nullptr);
    const std::vector<glm::vec3>& path = spawner->AIWaypoints.at(0)->GetComponent<Waypoints>()->items;
    ASSERT_GE(path.size(), 3u);
    engine->frame();
    AIMenuCars* car = engine->FindObjectOfType<AIMenuCars>();
    ASSERT_NE(car, nullptr);
    for (std::size_t i = 0; i < path.size(); ++i) {
        // Within 10 units on the ground, whatever the height.
        car->transform().setPosition(path[i] + glm::vec3(6, 30, 7));
        // Called directly, without a frame, so that driving cannot move the car off the position
        // just set.
        car->EvaluateNextWaypoint();
        EXPECT_EQ(car->currentWaypoint(), static_cast<int>((i + 1) % path.size())) << i;
    }
    EXPECT_EQ(car->targetWaypoint(), path.front());
    car->transform().setPosition(path.front() + glm::vec3(8, 0, 6.1f));  // 10.05 away: not reached
    car->EvaluateNextWaypoint();
    EXPECT_EQ(car->currentWaypoint(), 0);
}

TEST_F(ShowcaseCarsTest, TheMenuBackdropsCarsDriveTheirPathIntoTheExit) {
    store().Save(std::string_view("Ann"), "Name");
    boot();
    MenuCarManager* spawner = engine->FindObjectOfType<MenuCarManager>();
    ASSERT_NE(spawner, nullptr);
    engine->runSeconds(30);
    const std::vector<AIMenuCars*> alive = engine->FindObjectsOfType<AIMenuCars>();
    // At the longest waits cars come at 0, 1, 6, 7, 12, 13, 18, 19, 24 and 25 seconds, which makes
    // ten.
    EXPECT_GE(spawner->spawnedCount(), 10);
    // Cars leave at the wall: only the last few spawned are still on their way.
    EXPECT_LE(static_cast<int>(alive.size()), 6);
    // Without at least one living car the loop below would check nothing.
    EXPECT_GE(static_cast<int>(alive.size()), 1);
    for (const AIMenuCars* car : alive) {
        EXPECT_TRUE(car->CompareTag("CarMenu"));
        EXPECT_EQ(car->gameObject().GetComponent<BaseController>()->controllerId(), -1);
    }
    // Any log entry, whatever its level, fails the test and shows its text.
    for (const LogEntry& entry : Log::entries()) ADD_FAILURE() << entry.text;
}

}  // namespace
}  // namespace dirtline::test
