// The AI driver on cars built in code: its throttle and steering rule, how it walks its racing
// line, the stuck rule and the re-aim after a respawn, the player's car's lap counter and profile
// values, and the silence of a car that is not playing.
#include <cmath>

#include <gtest/gtest.h>

#include "platform/ui/Text.h"
#include "profile/PlayerStats.h"
#include "profile/SaveStore.h"
#include "race/Waypoints.h"
#include "support/VehicleScene.h"

namespace dirtline::test {
namespace {

glm::quat yaw(float degrees) { return glm::angleAxis(glm::radians(degrees), glm::vec3(0, 1, 0)); }

// Lets a test set the angle and side the decision works from.
class ProbeAI : public VehicleAI {
public:
    void aim(float angle, int side) {
        _targetAngleAbsolute = angle;
        _newDirection = side;
    }
    void target(glm::vec3 point) { _targetWaypoint = point; }
};

class VehicleAITest : public VehicleScene {
protected:
    VehicleAITest() : VehicleScene("ai") { ground(); }

    // A race manager with one checkpoint far away and one racing line; created before the cars.
    RaceManager& track(std::vector<glm::vec3> line, int laps = 3) {
        RaceManager& manager = raceManager({{0, 0, 1000}}, laps);
        GameObject& o = engine->createUnactivated("RacingLine", nullptr, false);
        o.AddComponent<Waypoints>()->items = std::move(line);
        engine->activate(o);
        manager.AIWaypoints.push_back(o.GetComponent<Waypoints>());
        return manager;
    }

    // A wheelless car held in place (no gravity, no drive), with an AI; one frame runs its set-up.
    SolidController& aiCar(bool active = true, glm::vec3 position = {0, fullLengthHeight, 0}, float yawDegrees = 0,
                           std::function<void(VehicleAI&)> tune = {}) {
        SolidController& c = solidCar({.position = position, .rotation = yaw(yawDegrees), .wheels = 0,
                                       .tune = [&](BaseController& controller) {
                                           auto* ai = controller.gameObject().AddComponent<ProbeAI>();
                                           ai->Active = active;
                                           if (tune) tune(*ai);
                                       }});
        engine->frame();
        return c;
    }
    static ProbeAI& ai(BaseController& car) { return *static_cast<ProbeAI*>(car.gameObject().GetComponent<VehicleAI>()); }
};

// --- the decision -------------------------------------------------------------------------------

TEST_F(VehicleAITest, VehicleAIDecisionTableAtItsBoundaries) {
    track({{0, 0, 100}});
    SolidController& car = aiCar(true, {0, fullLengthHeight, 0}, 0, [](VehicleAI& a) {
        a.FullThrottle = 0.9f;
        a.SmallThrottle = 0.25f;
    });
    struct Case {
        float angle;
        int side;
        float speed;
        float direction, acceleration;
    };
    const Case cases[] = {
        {0.0f, 1, 10.0f, 0, 0.9f},     {5.0f, -1, 10.0f, 0, 0.9f},      // straight ahead, at the limit
        {5.01f, 1, 10.0f, 1, 0.25f},   {5.01f, -1, 10.0f, -1, 0.25f},   // turning toward the target
        {90.0f, 1, 10.0f, 1, 0.25f},   {90.0f, -1, 0.0f, -1, 0.25f},
        {90.01f, 1, 0.6f, -1, -0.9f},  {90.01f, -1, 0.6f, 1, -0.9f},    // behind and moving: reverse
        {180.0f, 1, 0.5f, -1, 0.25f},  {135.0f, -1, 0.0f, 1, 0.25f},    // behind and slow: creep on
    };
    for (const Case& c : cases) {
        car.rigidbody().setVelocity({0, 0, c.speed});
        ai(car).aim(c.angle, c.side);
        ai(car).CalculateValues();
        EXPECT_EQ(ai(car).direction(), c.direction) << c.angle << " side " << c.side << " speed " << c.speed;
        EXPECT_FLOAT_EQ(ai(car).acceleration(), c.acceleration) << c.angle << " side " << c.side << " speed " << c.speed;
    }
}

TEST_F(VehicleAITest, VehicleAIDirectionMeasuresTheGroundPlaneAngleAndSide) {
    track({{0, 0, 100}});
    SolidController& car = aiCar(true, {0, fullLengthHeight, 0}, 90);  // facing +x
    struct Case {
        glm::vec3 target;
        float angle;
        int side;
    };
    const Case cases[] = {
        {{10, 40, 10}, 45, -1},   // left of +x is +z; the height is ignored
        {{10, -5, -10}, 45, 1},
        {{0, 0, -10}, 90, 1},
        {{-10, 0, 0.1f}, 179.4f, -1},
        {{-10, 0, -0.1f}, 179.4f, 1},
    };
    ProbeAI& a = ai(car);
    for (const Case& c : cases) {
        a.target(c.target + car.transform().position() * glm::vec3(1, 0, 1));
        a.EvaluateDirection();
        EXPECT_NEAR(a.targetAngleAbsolute(), c.angle, 0.05f) << c.target.x << "," << c.target.z;
        EXPECT_EQ(a.newDirection(), c.side) << c.target.x << "," << c.target.z;
    }
}

TEST_F(VehicleAITest, VehicleAIDirectionKeepsTheLastAngleAndSideWhileTilted) {
    track({{0, 0, 100}});
    SolidController& car = aiCar(true, {0, 5, 0});
    ProbeAI& a = ai(car);
    a.target({-30, 0, 30});  // 45 degrees left
    a.EvaluateDirection();
    ASSERT_NEAR(a.targetAngleAbsolute(), 45, 0.05f);
    // Tilted 30 degrees (up · world up about 0.866) with the target now ahead and right.
    car.transform().setRotation(glm::angleAxis(glm::radians(30.0f), glm::vec3(0, 0, 1)));
    a.target({5, 0, 30});
    a.EvaluateDirection();
    EXPECT_NEAR(a.targetAngleAbsolute(), 45, 0.05f);
    EXPECT_EQ(a.newDirection(), -1);
    // At 25 degrees it measures again.
    car.transform().setRotation(glm::angleAxis(glm::radians(25.0f), glm::vec3(0, 0, 1)));
    a.EvaluateDirection();
    EXPECT_LT(a.targetAngleAbsolute(), 15.0f);
    EXPECT_EQ(a.newDirection(), 1);
}

// --- inputs -------------------------------------------------------------------------------------

TEST_F(VehicleAITest, VehicleAIDrivesThroughTheInputOperationsOnlyWhilePlayingAndActive) {
    track({{-40, 0, 40}});  // 45 degrees left, out of reach
    SolidController& driven = aiCar(true);
    SolidController& player = aiCar(false, {20, fullLengthHeight, 0});
    for (int i = 0; i < 20; ++i) engine->frame();
    EXPECT_EQ(driven.CurrentSteeringAmount(), 0.0f);  // not playing: nothing sent
    EXPECT_EQ(driven.CurrentGasPedalAmount(), 0.0f);

    driven.EnableControls(-1);
    player.EnableControls(-1);
    engine->frame();
    EXPECT_EQ(driven.CurrentSteeringAmount(), -1.0f);
    EXPECT_FLOAT_EQ(driven.CurrentGasPedalAmount(), 0.3f);
    EXPECT_EQ(player.CurrentSteeringAmount(), 0.0f);  // the player's car is never driven
    EXPECT_EQ(player.CurrentGasPedalAmount(), 0.0f);

    // The steering speed override is written every frame, and only when switched on.
    EXPECT_EQ(driven.SteeringSpeed, 100.0f);
    ai(driven).OverrideSteringSpeed = true;
    engine->frame();
    EXPECT_EQ(driven.SteeringSpeed, 300.0f);

    driven.DisableControls();
    engine->frame();
    EXPECT_EQ(driven.CurrentSteeringAmount(), 0.0f);
    EXPECT_EQ(driven.CurrentGasPedalAmount(), 0.0f);
}

// --- the racing line ----------------------------------------------------------------------------

TEST_F(VehicleAITest, VehicleAIPassesOneWaypointAFrameWithinTheGroundPlaneDistanceAndWraps) {
    // The car sits at the origin; heights are ignored, exactly 10 away is not reached.
    track({{0, 50, 9.99f}, {6, -50, 7.9f}, {8, 0, 6}, {0, 0, 3}});
    SolidController& car = aiCar(true);
    VehicleAI& a = ai(car);
    ASSERT_EQ(a.currentWaypoint(), 0);
    EXPECT_EQ(a.targetWaypoint(), glm::vec3(0, 50, 9.99f));
    car.EnableControls(-1);
    const int expected[] = {1, 2, 2, 2};  // the second point is in reach too, but waits a frame
    for (int e : expected) {
        engine->frame();
        EXPECT_EQ(a.currentWaypoint(), e);
    }
    EXPECT_FLOAT_EQ(a.PlaneDistanceToWaypoints(), 10.0f);
    a.MinimalDistanceToNextWaypoint = 11;
    engine->frame();
    EXPECT_EQ(a.currentWaypoint(), 3);
    engine->frame();
    EXPECT_EQ(a.currentWaypoint(), 0);  // the last point reached: back to the first
    EXPECT_EQ(a.targetWaypoint(), glm::vec3(0, 50, 9.99f));
}

TEST_F(VehicleAITest, VehicleAIRespawnAimsAtTheClosestWaypointAhead) {
    track({{0, 0, -3},      // behind, closest of all
           {5, 0, 20},
           {-6, 0, 0},      // abeam: not ahead
           {3, 0, 8},       // ahead, tied with the next: the lower index wins
           {-3, 0, 8}});
    SolidController& car = aiCar(true);
    VehicleAI& a = ai(car);
    car.OnRespawn.Invoke();
    EXPECT_EQ(a.currentWaypoint(), 3);
    EXPECT_EQ(a.targetWaypoint(), glm::vec3(3, 0, 8));

    car.transform().setRotation(yaw(180));
    car.OnRespawn.Invoke();
    EXPECT_EQ(a.currentWaypoint(), 0);

    // Nothing ahead: the target stands.
    car.transform().setPosition({0, fullLengthHeight, 100});
    car.transform().setRotation(yaw(0));
    car.OnRespawn.Invoke();
    EXPECT_EQ(a.currentWaypoint(), 0);
}

// --- the stuck rule -----------------------------------------------------------------------------

class VehicleAIStuckTest : public VehicleAITest {
protected:
    // Runs frames until the car respawns, for at most `limit` seconds of game time; before each
    // frame `each` gets the game time since the first. Returns the game time from the end of the
    // first frame to the end of the respawning one, or −1.
    double secondsToRespawn(SolidController& car, double limit, std::function<void(double)> each = {}) {
        int respawns = 0;
        auto subscription = car.OnRespawn.Subscribe([&] { ++respawns; });
        const double begin = engine->time().time;
        double first = -1;
        while (engine->time().time - begin < limit) {
            if (each) each(engine->time().time - begin);
            engine->frame();
            if (first < 0) first = engine->time().time;
            if (respawns) return engine->time().time - first;
        }
        return -1;
    }
    // The race scene may pick its own frame rate: the bounds allow one frame of it.
    double frame() const { return engine->time().frameDeltaTime + 1e-6; }

    // A playing AI car whose steering does not turn it; its set-up frame has run.
    SolidController& parkedCar(float timeBeforeStuck) {
        track({{0, 0, 500}});
        SolidController& car = aiCar(true, {0, fullLengthHeight, 0}, 0,
                                     [=](VehicleAI& a) { a.TimeBeforeStuck = timeBeforeStuck; });
        car.EnableControls(-1);
        car.SteeringSpeed = 0;
        // This frame moves the reference point from the origin to the car.
        engine->frame();
        return car;
    }
};

TEST_F(VehicleAIStuckTest, VehicleAIStuckRespawnsJustAfterTheTimeInsideTheRadius) {
    SolidController& car = parkedCar(1.5f);
    double waited = secondsToRespawn(car, 5);
    EXPECT_GT(waited, 1.5 - 1e-6);
    EXPECT_LE(waited, 1.5 + frame());
    EXPECT_EQ(ai(car).stuckTime(), 0.0f);
    // Put back where it was, it counts again from the start.
    waited = secondsToRespawn(car, 5);
    EXPECT_GT(waited, 1.5 - 1e-6);
    EXPECT_LE(waited, 1.5 + 2 * frame());
}

TEST_F(VehicleAIStuckTest, VehicleAIStuckCountsFromTheReferencePointNotTheLastFrame) {
    SolidController& car = parkedCar(1);
    // Crawling 0.49 in the second stays inside the radius: stuck after the second.
    glm::vec3 start = car.transform().position();
    double crawl = secondsToRespawn(car, 5, [&](double t) {
        car.transform().setPosition(start + glm::vec3(0, 0, 0.49f * static_cast<float>(std::min(t, 1.0))));
    });
    EXPECT_GT(crawl, 1 - 1e-6);
    EXPECT_LE(crawl, 1 + frame());

    // Stepping 0.5 every 0.8 seconds leaves the radius each time: never stuck.
    start = car.transform().position();
    double stepping = secondsToRespawn(car, 5, [&](double t) {
        car.transform().setPosition(start + glm::vec3(0, 0, 0.5f * static_cast<float>(std::floor(t / 0.8))));
    });
    EXPECT_EQ(stepping, -1);
}

// A car that keeps moving but never reaches its next checkpoint (circling a waypoint it cannot
// reach) escapes the stuck radius; the progress rule puts it back after TimeBeforeLost.
TEST_F(VehicleAIStuckTest, VehicleAIWithoutCheckpointProgressRespawnsAfterTimeBeforeLost) {
    SolidController& car = parkedCar(1);
    ai(car).TimeBeforeLost = 4;
    glm::vec3 start = car.transform().position();
    auto wander = [&](double t) {
        car.transform().setPosition(start + glm::vec3(0, 0, 0.5f * static_cast<float>(std::floor(t / 0.4) + 1)));
    };
    double lost = secondsToRespawn(car, 10, wander);
    EXPECT_GT(lost, 4 - frame());  // counting began with the set-up frame
    EXPECT_LE(lost, 4 + 2 * frame());

    ai(car).TimeBeforeLost = 0;  // off
    start = car.transform().position();
    EXPECT_EQ(secondsToRespawn(car, 10, wander), -1);
}

TEST_F(VehicleAIStuckTest, VehicleAIStuckRuleIsOffAtZero) {
    SolidController& car = parkedCar(0);
    EXPECT_EQ(secondsToRespawn(car, 6), -1);
}

// --- the player's car ---------------------------------------------------------------------------

class VehicleAIPlayerTest : public VehicleAITest {
protected:
    Text& lapCounter() {
        GameObject& o = engine->createUnactivated("LapText", nullptr, false);
        o.setTag("lapTxt");
        auto* text = o.AddComponent<Text>();
        text->text = "-";
        engine->activate(o);
        return *text;
    }
};

TEST_F(VehicleAIPlayerTest, VehicleAILapTextCountsEveryLapAndStopsAtTheLast) {
    struct Case {
        int laps;
        std::vector<std::string> shown;  // after 0, 1, 2 ... completed laps
    };
    const Case cases[] = {
        {2, {"1/2", "2/2", "2/2", "2/2"}},
        {3, {"1/3", "2/3", "3/3", "3/3"}},
        {4, {"1/4", "2/4", "3/4", "4/4", "4/4"}},
        {5, {"1/5", "2/5", "3/5", "4/5", "5/5", "5/5"}},
        {1, {"1/1", "1/1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.laps);
        Text& text = lapCounter();
        RaceManager& manager = track({{0, 0, 100}}, c.laps);
        SolidController& car = aiCar(false);
        for (std::size_t lap = 0; lap < c.shown.size(); ++lap) {
            EXPECT_EQ(car.CurrentLap(), static_cast<int>(lap));
            EXPECT_EQ(text.text, c.shown[lap]) << "after " << lap << " laps";
            car.OnTriggerEnter(checkpoint(manager, 0));  // the only checkpoint: one lap
            engine->frame();
        }
        engine->Destroy(text.gameObject());
        engine->Destroy(manager.gameObject());
        engine->Destroy(car.gameObject());
        engine->frame();
    }
}

TEST_F(VehicleAIPlayerTest, VehicleAIPlayerCarTakesTheProfileValuesAndDrivesNothing) {
    SaveStore store(engine->config().persistentDataPath);
    store.Save(std::int32_t{750}, "Engine");
    store.Save(3.5f, "Grip");
    store.Save(std::int32_t{2000}, "Handling");
    store.Save(1.75f, "OffRoad");
    GameObject& profile = engine->createUnactivated("Profile", nullptr, false);
    profile.AddComponent<PlayerStats>();
    engine->activate(profile);
    ASSERT_NE(PlayerStats::Instance, nullptr);
    Text& text = lapCounter();
    track({{0, 0, 100}});

    SolidController& player = aiCar(false);
    SolidController& opponent = aiCar(true, {20, fullLengthHeight, 0});
    EXPECT_EQ(player.EngineForce, 750.0f);
    EXPECT_EQ(player.CarGrip, 3.5f);
    EXPECT_EQ(player.SteeringSpeed, 2000.0f);
    EXPECT_EQ(player.OffroadPenaltyFactor, 1.75f);
    EXPECT_EQ(ai(player).lapTxt, &text);
    EXPECT_EQ(opponent.EngineForce, 1000.0f);  // the opponents keep their own values
    EXPECT_EQ(opponent.SteeringSpeed, 100.0f);
    EXPECT_EQ(ai(opponent).lapTxt, nullptr);
    // Both follow the line's own point list, and both re-aim after a respawn.
    EXPECT_TRUE(ai(player).hasPath());
    EXPECT_EQ(player.OnRespawn.subscriberCount(), 1u);
    engine->Destroy(profile);
    engine->frame();
}

}  // namespace
}  // namespace dirtline::test
