#pragma once
// Camera rigs and plain cars (a body and a controller, no wheels, no gravity) built in code, at
// 50 frames a second so that every frame is one physics step of 0.02 s.
#include <array>
#include <string>

#include <gtest/gtest.h>

#include "cameras/CameraController.h"
#include "cameras/CameraSmoothing.h"
#include "platform/render/Camera.h"
#include "platform/render/Mesh.h"
#include "support/VehicleScene.h"

namespace dirtline::test {

// A box from `min` to `max` as triangles, for a stand-in model.
inline void appendBox(Mesh& mesh, glm::vec3 min, glm::vec3 max) {
    const auto base = static_cast<std::uint32_t>(mesh.vertices.size());
    for (int k = 0; k < 8; ++k) mesh.vertices.push_back({k & 1 ? max.x : min.x, k & 2 ? max.y : min.y, k & 4 ? max.z : min.z});
    for (auto [a, b, c, d] : {std::array{0, 1, 3, 2}, {4, 6, 7, 5}, {0, 4, 5, 1}, {2, 3, 7, 6}, {0, 2, 6, 4}, {1, 5, 7, 3}})
        for (int i : {a, b, c, a, c, d}) mesh.triangles.push_back(base + static_cast<std::uint32_t>(i));
}

inline void expectNear(glm::vec3 actual, glm::vec3 expected, float tolerance = 1e-3f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

class CameraScene : public VehicleScene {
protected:
    CameraScene() : VehicleScene("cameras") {}

    // A rig with its camera on a child object; `tune` sets fields before the rig wakes.
    template <class T, class Tune>
    T& rig(Tune&& tune, glm::vec3 position = {0, 0, 0}, glm::vec3 euler = {0, 0, 0}) {
        GameObject& o = engine->createUnactivated("Rig", nullptr, false);
        o.transform().localPosition = position;
        o.transform().setEulerAngles(euler);
        T* controller = o.AddComponent<T>();
        GameObject& view = engine->createUnactivated("View", &o.transform(), false);
        view.AddComponent<Camera>();
        tune(*controller);
        engine->activate(o);
        return *controller;
    }
    template <class T>
    T& rig() {
        return rig<T>([](T&) {});
    }

    // A car standing at `position`, turned by `euler`, moving at `velocity`.
    BaseController& plainCar(glm::vec3 position, glm::vec3 euler = {0, 0, 0}, glm::vec3 velocity = {0, 0, 0},
                             std::string name = "Car") {
        CarSetup s;
        s.name = std::move(name);
        s.solid = false;
        s.position = position;
        s.rotation = eulerDegrees(euler);
        BaseController& c = car(s);
        c.gameObject().GetComponent<Rigidbody>()->setVelocity(velocity);
        return c;
    }

    Transform& view(const CameraController& r) { return r.camera().transform(); }
};

}  // namespace dirtline::test
