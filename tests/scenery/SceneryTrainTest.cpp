// The train: its random delay, then steady movement along its own negative x axis.
#include <set>

#include <gtest/gtest.h>

#include "support/SceneryScene.h"
#include "scenery/Train.h"

namespace dirtline::test {
namespace {

class SceneryTrainTest : public SceneryScene {
protected:
    Train& train(glm::vec3 position = {}, glm::quat rotation = {1, 0, 0, 0}) {
        GameObject& o = engine->createUnactivated("Train", nullptr, false);
        o.transform().localPosition = position;
        o.transform().localRotation = rotation;
        auto* t = o.AddComponent<Train>();
        engine->activate(o);
        return *t;
    }
};

TEST_F(SceneryTrainTest, DelayIsAWholeNumberOfSecondsFrom20To43) {
    std::vector<Train*> trains;
    for (int i = 0; i < 1000; ++i) trains.push_back(&train());
    engine->frame();  // Start draws, then the first Update takes one frame time off

    std::set<double> delays;
    for (Train* t : trains) {
        double delay = t->currentTime + dt;
        EXPECT_EQ(delay, static_cast<double>(static_cast<int>(delay)));
        delays.insert(delay);
    }
    EXPECT_EQ(delays.size(), 24u);
    EXPECT_EQ(*delays.begin(), 20.0);
    EXPECT_EQ(*delays.rbegin(), 43.0);
}

TEST_F(SceneryTrainTest, MovesFromTheFrameItsDelayRunsOutAt25UnitsASecondForGood) {
    const glm::vec3 origin{5, 2, -3};
    // Turned 90° about y: its own −x axis is world +z.
    Train& t = train(origin, glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0)));
    engine->frame();
    const double delay = t.currentTime + dt;
    const double start = now() - dt;  // frame time accumulated by the train counts from here

    // Still in every frame before the delay's worth of frame time has passed.
    while (now() + dt < start + delay - eps) {
        engine->frame();
        ASSERT_NEAR(glm::distance(t.transform().position(), origin), 0.0f, 1e-5f) << "at " << now();
    }
    engine->frame();
    ASSERT_NEAR(now() - start, delay, eps);
    EXPECT_LE(t.currentTime, 0.0f);
    const glm::vec3 firstStep = t.transform().position() - origin;
    EXPECT_NEAR(firstStep.z, 25.0 * dt, 1e-4);
    EXPECT_NEAR(firstStep.x, 0.0f, 1e-4f);
    EXPECT_NEAR(firstStep.y, 0.0f, 1e-4f);

    // Far past the delay it is still going at the same speed.
    engine->runSeconds(60);
    const glm::vec3 moved = t.transform().position() - origin;
    EXPECT_NEAR(moved.z, 25.0 * (now() - start - delay + dt), 1e-2);
    EXPECT_NEAR(moved.x, 0.0f, 1e-3f);
}

}  // namespace
}  // namespace dirtline::test
