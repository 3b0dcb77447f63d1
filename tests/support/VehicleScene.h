#pragma once
// A small track built in code for the vehicle and race tests: a flat static ground whose top is
// at y = 0, cars made of a body, a box and a controller with four ray wheels, trigger volumes and
// a race manager with checkpoints. Runs at 50 frames a second, so every frame is exactly one
// physics step of 0.02 s.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/TestSupport.h"
#include "ai/VehicleAI.h"
#include "platform/app/Engine.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "race/RaceManager.h"
#include "vehicles/SolidController.h"
#include "vehicles/SolidWheelBehaviour.h"
#include "frontend/GameComponents.h"

namespace dirtline::test {

// The car's box is 2 × 0.4 × 4; its wheels hang 0.25 below its centre, 0.05 under the box. A
// car whose centre is at fullLengthHeight has every wheel ray (1 long) meeting the ground
// contactDepth before its end: a ray that meets the ground exactly at its end is a miss.
constexpr float contactDepth = 1e-4f;
constexpr float fullLengthHeight = 1.25f - contactDepth;

struct CarSetup {
    std::string name = "Car";
    glm::vec3 position{0.0f, fullLengthHeight, 0.0f};
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    float mass = 1000.0f;
    float drag = 0.0f;
    bool gravity = false;
    int wheels = 4;             // 0 to 4: front left, front right, rear left, rear right
    bool solid = true;          // false: a plain BaseController, no wheels
    int aiActive = -1;          // −1: no VehicleAI; 0: the player's (inactive); 1: AI-driven
    std::string tag = "Untagged";
    std::function<void(BaseController&)> tune;  // field values before the car wakes
};

class VehicleScene : public ::testing::Test {
protected:
    explicit VehicleScene(const char* folder = "vehicles") {
        Log::clear();
        EngineConfig config;
        config.persistentDataPath = freshFolder(folder);
        engine = std::make_unique<Engine>(config);
        registerGameTypes(engine->registry());
        if (!engine->system<Physics>()) engine->addSystem(std::make_unique<Physics>(*engine));
        engine->time().targetFrameRate = 50;
    }

    Physics& physics() { return *engine->system<Physics>(); }

    // A static flat square of ground whose surface is at topY. A triangle mesh, not a box: rays
    // meet a mesh exactly, while rays on a large box miss its face by up to a few millimetres.
    GameObject& ground(std::string tag = "Untagged", float topY = 0.0f, float size = 400.0f,
                       glm::vec3 centre = {0, 0, 0}) {
        GameObject& o = engine->createUnactivated("Ground", nullptr, false);
        o.setTag(std::move(tag));
        o.transform().localPosition = {centre.x, topY, centre.z};
        auto* mesh = o.AddComponent<MeshCollider>();
        float h = size / 2;
        mesh->vertices = {{-h, 0, -h}, {h, 0, -h}, {h, 0, h}, {-h, 0, h}};
        mesh->triangles = {0, 2, 1, 0, 3, 2};
        engine->activate(o);
        return o;
    }

    // A static box trigger volume.
    GameObject& volume(std::string name, std::string tag, glm::vec3 position, glm::vec3 size = {6, 6, 6},
                       Transform* parent = nullptr) {
        GameObject& o = engine->createUnactivated(std::move(name), parent, false);
        o.setTag(std::move(tag));
        o.transform().localPosition = position;
        auto* box = o.AddComponent<BoxCollider>();
        box->size = size;
        box->isTrigger = true;
        engine->activate(o);
        return o;
    }

    // A race manager with one checkpoint volume per position, in that order; created before the
    // cars, which find it when they wake.
    RaceManager& raceManager(const std::vector<glm::vec3>& checkpoints, int laps = 3, bool closed = true) {
        GameObject& o = engine->createUnactivated("RaceManager", nullptr, false);
        auto* manager = o.AddComponent<RaceManager>();
        manager->Laps = laps;
        manager->ClosedLoopTrack = closed;
        engine->activate(o);
        for (std::size_t i = 0; i < checkpoints.size(); ++i)
            manager->Checkpoints.push_back(&volume("Checkpoint" + std::to_string(i), "Checkpoint", checkpoints[i]));
        return *manager;
    }
    Collider& checkpoint(RaceManager& manager, std::size_t i) {
        return *manager.Checkpoints.at(i)->GetComponent<Collider>();
    }

    BaseController& car(const CarSetup& s = {}) {
        GameObject& o = engine->createUnactivated(s.name, nullptr, false);
        o.setTag(s.tag);
        o.setLayer(engine->layers().NameToLayer("Actors"));
        o.transform().localPosition = s.position;
        o.transform().localRotation = s.rotation;
        auto* rb = o.AddComponent<Rigidbody>();
        rb->setMass(s.mass);
        rb->setDrag(s.drag);
        rb->setUseGravity(s.gravity);
        o.AddComponent<BoxCollider>()->size = {2.0f, 0.4f, 4.0f};
        if (s.aiActive >= 0) o.AddComponent<VehicleAI>()->Active = s.aiActive == 1;
        BaseController* controller = nullptr;
        if (s.solid) {
            auto* solid = o.AddComponent<SolidController>();
            solid->GroundDistance = 2.0f;  // from the centre, inside the box, to below the wheels
            solid->TorqueCurve = AnimationCurve({{0, 1}});
            solid->BackwardForceCurve = AnimationCurve::Linear(0, 0, 1, 0.5f);
            const glm::vec3 mounts[] = {{-0.9f, -0.25f, 1.5f}, {0.9f, -0.25f, 1.5f}, {-0.9f, -0.25f, -1.5f},
                                        {0.9f, -0.25f, -1.5f}};
            for (int i = 0; i < s.wheels; ++i) {
                GameObject& w = engine->createUnactivated("Wheel" + std::to_string(i), &o.transform(), false);
                w.transform().localPosition = mounts[i];
                w.AddComponent<SolidWheelBehaviour>()->VehicleController = solid;
            }
            controller = solid;
        } else {
            controller = o.AddComponent<BaseController>();
        }
        if (s.tune) s.tune(*controller);
        engine->activate(o);
        return *controller;
    }
    SolidController& solidCar(const CarSetup& s = {}) { return static_cast<SolidController&>(car(s)); }

    // Runs one frame (one physics step) and returns how the body's velocity changed in it.
    glm::vec3 stepVelocityChange(Rigidbody& body) {
        glm::vec3 before = body.velocity();
        engine->frame();
        return body.velocity() - before;
    }

    std::unique_ptr<Engine> engine;
};

}  // namespace dirtline::test
