// The stand-alone follow cameras: CameraFollow, TopDownCamera and DummyCamera.
#include "support/CameraScene.h"
#include "cameras/CameraFollow.h"
#include "cameras/DummyCamera.h"
#include "cameras/TopDownCamera.h"

namespace dirtline::test {
namespace {

// Checks three follow cameras against hand-worked positions, each on an object of its own with a
// Camera beside it. The follower() helper builds that object and lets the test set its fields
// before activation; the test then steps frames and compares the transform. A single frame shows
// the size of one smoothing step, and a long run shows where the camera settles. The cases without
// a target, or with one destroyed, check that the camera logs an error or holds its place.
class CameraFollowers : public CameraScene {
protected:
    template <class T, class Tune>
    T& follower(glm::vec3 position, Tune&& tune) {
        // Activation waits until the position and the tuned fields are set, so start-up code
        // already sees the target and the camera's starting place.
        GameObject& o = engine->createUnactivated("Follower", nullptr, false);
        o.transform().localPosition = position;
        o.AddComponent<Camera>();
        T* t = o.AddComponent<T>();
        tune(*t);
        engine->activate(o);
        return *t;
    }
};

TEST_F(CameraFollowers, CameraFollowKeepsItsStartingGroundOffsetAndHeight) {
    BaseController& car = plainCar({0, 0, 0});
    auto& f = follower<CameraFollow>({5, 10, -3}, [&](CameraFollow& c) { c.target = &car.transform(); });
    engine->frame();
    EXPECT_FLOAT_EQ(f.XOffset, 5.0f);
    EXPECT_FLOAT_EQ(f.ZOffset, -3.0f);

    // The car also rises by 4, but the expected height stays 10: only the ground offset follows
    // the target. In x the step is 5 + 0.4 x (15 - 5) = 9.
    car.transform().localPosition = {10, 4, 0};
    engine->frame();
    // Lerp by frame time x 20 = 0.4 of the way to (15, 10, -3).
    expectNear(f.transform().position(), {9, 10, -3}, 1e-5f);
    // Each frame leaves 0.6 of the remaining distance, so after 100 frames nothing measurable is
    // left.
    engine->runFrames(100);
    expectNear(f.transform().position(), {15, 10, -3});
}

TEST_F(CameraFollowers, CameraFollowWithoutATargetFailsWithAnError) {
    follower<CameraFollow>({0, 0, 0}, [](CameraFollow&) {});
    engine->frame();
    EXPECT_TRUE(Log::contains(LogLevel::Error, "has no target"));
}

TEST_F(CameraFollowers, TopDownCameraSitsAtItsTurnedOffsetLookingAtTheTarget) {
    struct Case {
        float angle;
        glm::vec3 offset;
    };
    // A positive turn about up takes -z toward -x.
    for (Case c : {Case{0, {0, 10, -20}}, Case{90, {-20, 10, 0}}, Case{180, {0, 10, 20}}}) {
        SCOPED_TRACE(testing::Message() << "angle " << c.angle);
        BaseController& car = plainCar({3, 1, 4});
        auto& t = follower<TopDownCamera>({0, 0, 0}, [&](TopDownCamera& d) {
            d.target = &car.transform();
            d.angle = c.angle;
        });
        engine->frame();
        // A velocity that is not zero after one frame shows the camera is being smoothed toward
        // its place and did not jump there.
        EXPECT_GT(glm::length(t.refVelocity), 0.0f);
        engine->runFrames(100);
        expectNear(t.transform().position(), glm::vec3(3, 1, 4) + c.offset);
        expectNear(t.transform().forward(), glm::normalize(-c.offset));
        // Both objects go before the next angle, so each case runs with just its own car and
        // camera.
        engine->Destroy(t.gameObject());
        engine->Destroy(car.gameObject());
        engine->frame();
    }
}

TEST_F(CameraFollowers, TopDownCameraWithoutATargetStaysStill) {
    auto& t = follower<TopDownCamera>({1, 2, 3}, [](TopDownCamera&) {});
    engine->runFrames(5);
    expectNear(t.transform().position(), {1, 2, 3});
}

TEST_F(CameraFollowers, DummyCameraRunsAheadOfTheBodyWithoutTurning) {
    BaseController& car = plainCar({0, 0, 0}, {}, {4, 0, 0});
    auto& d = follower<DummyCamera>({0, 0, -10}, [&](DummyCamera& c) {
        c.observable = &car.transform();
        c.aheadSpeed = 0.5f;
        c.followDamping = 5.0f;
        c.cameraHeight = 3.0f;
    });
    // An arbitrary tilt and turn, so that a camera which turned toward the body or reset its
    // rotation would be noticed.
    d.transform().setEulerAngles({20, 30, 0});
    glm::quat turned = d.transform().rotation();
    engine->frame();
    // Wanted (0, 3, 0) + (4, 0, 0) x 0.5; lerp by 5 x 0.02 = 0.1 of the way from (0, 0, -10).
    expectNear(d.transform().position(), {0.2f, 0.3f, -9}, 1e-5f);
    EXPECT_EQ(d.transform().rotation(), turned);

    engine->Destroy(car.gameObject());
    engine->frame();
    // Taken after the frame that follows the destruction: from here on the camera must hold its
    // place, with no body left to run ahead of.
    glm::vec3 left = d.transform().position();
    engine->runFrames(5);
    expectNear(d.transform().position(), left);
}

}  // namespace
}  // namespace dirtline::test
