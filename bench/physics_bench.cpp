// Cost of one fixed step per car: 8 of our buggies on the test track, driven round the oval for
// 10,000 fixed steps through the whole frame loop, against 8 cars built as Bullet's own
// btRaycastVehicle (same mass, chassis box and four ray wheels) on the same ground, driven the
// same way, in the same run, on two grounds: the test track's own two flat triangles, and a bumpy
// ground of 8192 triangles over the same area, which is what a track's road and terrain cost a
// ray. The last lines are the ratios of the two sides on each.
// Both sides must do the same work: each prints the laps its cars drove and how often they came
// close to each other. The other cars get our drag and our drive (without the drag they outran
// the oval, left the ground and fell for most of the run, rays missing everything, which made
// that side look cheaper than a car that stays on its wheels).
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <vector>

#include <btBulletDynamicsCommon.h>

#include "frontend/GameComponents.h"
#include "platform/app/Engine.h"
#include "platform/physics/Collider.h"
#include "platform/scene/Resources.h"
#include "platform/scene/SceneManager.h"
#include "race/RaceManager.h"
#include "vehicles/SolidController.h"

namespace {

using namespace dirtline;
using Clock = std::chrono::steady_clock;

constexpr int carCount = 8;
constexpr int steps = 10000;
constexpr float dt = 0.02f;

// Steers toward a point on the oval a little ahead of the car, as the tests' autopilot does.
float steerToward(glm::vec3 position, glm::vec3 forward) {
    float angle = std::atan2(position.z / 80.0f, position.x / 45.0f) + 0.5f;
    glm::vec3 target(45.0f * std::cos(angle), 0.0f, 80.0f * std::sin(angle));
    glm::vec3 to = target - position;
    float error = std::atan2(to.x, to.z) - std::atan2(forward.x, forward.z);
    while (error > 3.14159f) error -= 6.28318f;
    while (error < -3.14159f) error += 6.28318f;
    return glm::clamp(error / 0.5f, -1.0f, 1.0f);
}

// The cars start spread evenly round the oval, facing along it. From a grid both fields drive as
// one pack, and how often a pack's cars bump (which costs the contact solver far more than a
// car's own step) depends on each model's handling: the other cars touched several times as
// often as ours. Spread, neither field touches, and the ratio is the cars' own cost.
struct Start {
    glm::vec3 position;
    float yaw;  // radians, a turn from +z toward +x
};

Start start(int i) {
    float angle = glm::radians(-4.0f) - 6.28318f * static_cast<float>(i) / carCount;
    glm::vec3 tangent(-45.0f * std::sin(angle), 0.0f, 80.0f * std::cos(angle));
    return {{45.0f * std::cos(angle), 1.0f, 80.0f * std::sin(angle)}, std::atan2(tangent.x, tangent.z)};
}

// Car pairs whose centres are closer than a car is long, counted each step: the fields' contact
// load, printed so that a reader can see both sides drive apart.
template <class Position>
int closePairs(Position position) {
    int close = 0;
    for (int a = 0; a < carCount; ++a)
        for (int b = a + 1; b < carCount; ++b) close += glm::distance(position(a), position(b)) < 4.0f;
    return close;
}

// A ground over the test track's area (400 by 300 units, its surface about y = 0).
struct Ground {
    const char* name;
    std::vector<glm::vec3> vertices;
    std::vector<int> triangles;
};

Ground flatGround() {
    return {"flat", {{-200, 0, -150}, {200, 0, -150}, {200, 0, 150}, {-200, 0, 150}}, {0, 2, 1, 0, 3, 2}};
}

// 64 by 64 quads, two triangles each, with bumps of a few centimetres up to a quarter of a unit:
// the cars keep to their wheels, and every wheel ray lands on a different slope.
Ground bumpyGround() {
    Ground g{"bumpy", {}, {}};
    constexpr int cells = 64;
    for (int row = 0; row <= cells; ++row)
        for (int column = 0; column <= cells; ++column) {
            float x = -200.0f + 400.0f * static_cast<float>(column) / cells;
            float z = -150.0f + 300.0f * static_cast<float>(row) / cells;
            float y = 0.12f * std::sin(0.9f * x) * std::cos(0.7f * z) + 0.08f * std::sin(0.37f * x + 0.53f * z);
            g.vertices.push_back({x, y, z});
        }
    for (int row = 0; row < cells; ++row)
        for (int column = 0; column < cells; ++column) {
            int a = row * (cells + 1) + column, b = a + 1, c = a + cells + 1, d = c + 1;
            g.triangles.insert(g.triangles.end(), {a, c, b, b, c, d});
        }
    return g;
}

// The test track's boxes (static colliders and trigger volumes), so that the other world's rays
// and broadphase meet the same objects ours do.
struct TrackBox {
    btTransform pose;
    btVector3 halfExtents;
    bool trigger;
};

std::vector<TrackBox> trackBoxes(Engine& engine) {
    std::vector<TrackBox> boxes;
    for (BoxCollider* box : engine.FindObjectsOfType<BoxCollider>()) {
        if (box->attachedRigidbody()) continue;
        Transform& t = box->transform();
        glm::vec3 p = t.TransformPoint(box->center);
        glm::quat q = t.rotation();
        glm::vec3 half = box->size * t.lossyScale() * 0.5f;
        btTransform pose(btQuaternion(q.x, q.y, q.z, q.w), btVector3(p.x, p.y, p.z));
        boxes.push_back({pose, btVector3(half.x, half.y, half.z), box->isTrigger});
    }
    return boxes;
}

double runOurs(std::vector<TrackBox>& boxes, const Ground& ground) {
    EngineConfig config;
    config.persistentDataPath = std::filesystem::temp_directory_path() / "dirtline-physics-bench";
    Log::setEchoInfo(false);
    Engine engine(config);
    registerGameComponents(engine);
    if (!engine.scenes().loadNow("TestTrack")) return -1;
    GameObject* groundObject = engine.Find("Environment/Ground");
    auto* groundMesh = groundObject ? groundObject->GetComponent<MeshCollider>() : nullptr;
    if (!groundMesh) return -1;
    groundMesh->vertices = ground.vertices;
    groundMesh->triangles = ground.triangles;
    groundMesh->rebuild();
    boxes = trackBoxes(engine);
    engine.time().targetFrameRate = 50;  // one fixed step a frame
    GameObject* buggy = engine.resources().Load("vehicles/Buggy");
    std::vector<SolidController*> cars;
    for (int i = 0; i < carCount; ++i) {
        Start at = start(i);
        GameObject& car = engine.Instantiate(*buggy, at.position, glm::angleAxis(at.yaw, glm::vec3(0, 1, 0)));
        cars.push_back(car.GetComponent<SolidController>());
    }
    engine.frame();
    for (SolidController* car : cars) car->EnableControls(-1);
    int close = 0;
    auto begin = Clock::now();
    for (int i = 0; i < steps; ++i) {
        for (SolidController* car : cars) {
            car->HorizontalPosition(steerToward(car->transform().position(), car->transform().forward()));
            car->VerticalPosition(0.8f);
        }
        engine.frame();
        if (i % 10 == 0) close += closePairs([&](int c) { return cars[c]->transform().position(); });
    }
    double seconds = std::chrono::duration<double>(Clock::now() - begin).count();
    int laps = 0;
    for (SolidController* car : cars) laps += car->CurrentLap();
    std::printf("ours (%s): %d laps driven by %d cars in %.0f s of game time, %.2f close pairs a step\n", ground.name,
                laps, carCount, steps * dt, close * 10.0 / steps);
    return seconds;
}

// Wheel rays as ours cast them: trigger volumes are passed over, any solid object is ground.
// (Bullet's default vehicle raycaster takes the first object of any kind and then counts only
// rigid bodies, so a checkpoint box around a wheel would leave that wheel hanging.)
class SolidRaycaster : public btVehicleRaycaster {
public:
    explicit SolidRaycaster(btCollisionWorld& world) : _world(world) {}
    void* castRay(const btVector3& from, const btVector3& to, btVehicleRaycasterResult& result) override {
        struct Solid : btCollisionWorld::ClosestRayResultCallback {
            using ClosestRayResultCallback::ClosestRayResultCallback;
            bool needsCollision(btBroadphaseProxy* proxy) const override {
                auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
                return object->hasContactResponse() && ClosestRayResultCallback::needsCollision(proxy);
            }
        } ray(from, to);
        _world.rayTest(from, to, ray);
        if (!ray.hasHit()) return nullptr;
        result.m_hitPointInWorld = ray.m_hitPointWorld;
        result.m_hitNormalInWorld = ray.m_hitNormalWorld.normalized();
        result.m_distFraction = ray.m_closestHitFraction;
        return const_cast<btCollisionObject*>(ray.m_collisionObject);
    }

private:
    btCollisionWorld& _world;
};

// Counts whole turns round the oval's centre, which is what a lap of the test track is.
struct TurnCounter {
    float last = 0.0f, total = 0.0f;
    void add(float x, float z) {
        float angle = std::atan2(z / 80.0f, x / 45.0f);
        float step = angle - last;
        if (step > 3.14159f) step -= 6.28318f;
        if (step < -3.14159f) step += 6.28318f;
        total += step;
        last = angle;
    }
    int laps() const { return static_cast<int>(std::abs(total) / 6.28318f); }
};

double runRaycastVehicles(const std::vector<TrackBox>& boxes, const Ground& shape) {
    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher(&configuration);
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world(&dispatcher, &broadphase, &solver, &configuration);
    world.setGravity(btVector3(0, -29.4f, 0));

    // The same ground triangles.
    btTriangleMesh groundMesh;
    auto corner = [&](std::size_t i) {
        glm::vec3 v = shape.vertices[static_cast<std::size_t>(shape.triangles[i])];
        return btVector3(v.x, v.y, v.z);
    };
    for (std::size_t i = 0; i + 2 < shape.triangles.size(); i += 3)
        groundMesh.addTriangle(corner(i), corner(i + 1), corner(i + 2));
    btBvhTriangleMeshShape groundShape(&groundMesh, true);
    btRigidBody::btRigidBodyConstructionInfo groundInfo(0, nullptr, &groundShape);
    groundInfo.m_startWorldTransform.setIdentity();
    btRigidBody ground(groundInfo);
    world.addRigidBody(&ground);
    std::vector<std::unique_ptr<btBoxShape>> boxShapes;
    std::vector<std::unique_ptr<btCollisionObject>> boxObjects;
    for (const TrackBox& box : boxes) {
        boxShapes.push_back(std::make_unique<btBoxShape>(box.halfExtents));
        boxObjects.push_back(std::make_unique<btCollisionObject>());
        boxObjects.back()->setCollisionShape(boxShapes.back().get());
        boxObjects.back()->setWorldTransform(box.pose);
        if (box.trigger) boxObjects.back()->setCollisionFlags(btCollisionObject::CF_NO_CONTACT_RESPONSE);
        world.addCollisionObject(boxObjects.back().get());
    }

    // The chassis box of the buggy, with its centre of mass lowered as the template does.
    btBoxShape chassisBox(btVector3(0.8f, 0.4f, 1.9f));
    btCompoundShape chassis;
    btTransform offset;
    offset.setIdentity();
    offset.setOrigin(btVector3(0, 0.75f, 0));
    chassis.addChildShape(offset, &chassisBox);
    btVector3 inertia(0, 0, 0);
    chassis.calculateLocalInertia(400, inertia);
    btRaycastVehicle::btVehicleTuning tuning;
    tuning.m_suspensionStiffness = 50.0f;
    tuning.m_suspensionDamping = 4.0f;
    tuning.m_suspensionCompression = 3.0f;
    SolidRaycaster raycaster(world);
    std::vector<std::unique_ptr<btDefaultMotionState>> states;
    std::vector<std::unique_ptr<btRigidBody>> bodies;
    std::vector<std::unique_ptr<btRaycastVehicle>> vehicles;
    for (int i = 0; i < carCount; ++i) {
        Start at = start(i);
        btTransform pose(btQuaternion(btVector3(0, 1, 0), at.yaw), btVector3(at.position.x, at.position.y, at.position.z));
        states.push_back(std::make_unique<btDefaultMotionState>(pose));
        btRigidBody::btRigidBodyConstructionInfo info(400, states.back().get(), &chassis, inertia);
        bodies.push_back(std::make_unique<btRigidBody>(info));
        bodies.back()->setActivationState(DISABLE_DEACTIVATION);
        // Our cars' ground drag 1.2 and angular drag 4 (v <- v (1 - drag dt) each step) in
        // Bullet's damping (v <- v (1 - damping)^dt).
        bodies.back()->setDamping(1.0f - std::pow(1.0f - 1.2f * dt, 1.0f / dt), 1.0f - std::pow(1.0f - 4.0f * dt, 1.0f / dt));
        world.addRigidBody(bodies.back().get());
        vehicles.push_back(std::make_unique<btRaycastVehicle>(tuning, bodies.back().get(), &raycaster));
        btRaycastVehicle& v = *vehicles.back();
        v.setCoordinateSystem(0, 1, 2);
        for (int w = 0; w < 4; ++w) {
            btVector3 mount(w % 2 ? 0.95f : -0.95f, 0.0f, w < 2 ? 1.3f : -1.3f);
            btWheelInfo& wheel = v.addWheel(mount, btVector3(0, -1, 0), btVector3(-1, 0, 0), 0.6f, 0.4f, tuning, w < 2);
            wheel.m_frictionSlip = 2.0f;
        }
        world.addVehicle(&v);
    }
    for (int i = 0; i < 50; ++i) world.stepSimulation(dt, 0);
    std::vector<TurnCounter> turns(carCount);
    for (int c = 0; c < carCount; ++c) {
        btVector3 o = vehicles[c]->getChassisWorldTransform().getOrigin();
        turns[c].last = std::atan2(o.z() / 80.0f, o.x() / 45.0f);
    }
    // Each of our grounded wheels pushes with EngineForce x pedal x dt in acceleration mode:
    // 600 x 0.8 x 0.02 per second squared, the same for any mass. This is that as a force.
    const float wheelForce = 600.0f * 0.8f * dt * 400.0f;
    int close = 0;
    auto begin = Clock::now();
    for (int i = 0; i < steps; ++i) {
        for (auto& v : vehicles) {
            const btTransform& t = v->getChassisWorldTransform();
            btVector3 o = t.getOrigin();
            btVector3 f = t.getBasis().getColumn(2);
            float steer = steerToward({o.x(), o.y(), o.z()}, {f.x(), f.y(), f.z()});
            v->setSteeringValue(steer * 0.5f, 0);
            v->setSteeringValue(steer * 0.5f, 1);
            for (int w = 0; w < 4; ++w) v->applyEngineForce(wheelForce, w);
        }
        world.stepSimulation(dt, 0);
        // A car covers well under half a lap in ten steps, enough to follow its turns; sampling
        // no more often keeps the counting a negligible part of the timing (ours samples alike).
        if (i % 10 == 0) {
            for (int c = 0; c < carCount; ++c) {
                btVector3 o = vehicles[c]->getChassisWorldTransform().getOrigin();
                turns[c].add(o.x(), o.z());
            }
            close += closePairs([&](int c) {
                btVector3 o = vehicles[c]->getChassisWorldTransform().getOrigin();
                return glm::vec3(o.x(), o.y(), o.z());
            });
        }
    }
    double seconds = std::chrono::duration<double>(Clock::now() - begin).count();
    int laps = 0;
    for (const TurnCounter& t : turns) laps += t.laps();
    std::printf("btRaycastVehicle (%s): %d laps driven by %d cars in %.0f s of game time, %.2f close pairs a step\n",
                shape.name, laps, carCount, steps * dt, close * 10.0 / steps);
    for (auto& v : vehicles) world.removeVehicle(v.get());
    for (auto& b : bodies) world.removeRigidBody(b.get());
    world.removeRigidBody(&ground);
    for (auto& o : boxObjects) world.removeCollisionObject(o.get());
    return seconds;
}

}  // namespace

int main(int argc, char** argv) {
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;  // one, under a profiler
    // Each side runs five times on each ground, alternating; the fastest run of each counts, which
    // keeps a busy machine's noise out of the ratios (with three, one run in five was 10 % off).
    const Ground grounds[] = {flatGround(), bumpyGround()};
    std::vector<TrackBox> boxes;
    double ours[2] = {1e30, 1e30}, theirs[2] = {1e30, 1e30};
    for (int round = 0; round < rounds; ++round)
        for (int g = 0; g < 2; ++g) {
            double seconds = runOurs(boxes, grounds[g]);
            if (seconds < 0) {
                std::fprintf(stderr, "physics_bench: the test track could not be loaded\n");
                return 1;
            }
            ours[g] = std::min(ours[g], seconds);
            theirs[g] = std::min(theirs[g], runRaycastVehicles(boxes, grounds[g]));
        }
    double perCar = 1e6 / (static_cast<double>(steps) * carCount);
    for (int g = 0; g < 2; ++g) {
        std::printf("ours (%s): %.2f us per car per fixed step (whole frame loop)\n", grounds[g].name, ours[g] * perCar);
        std::printf("btRaycastVehicle (%s): %.2f us per car per fixed step (world step)\n", grounds[g].name,
                    theirs[g] * perCar);
    }
    for (int g = 0; g < 2; ++g)
        std::printf("ratio ours/btRaycastVehicle (%s): %.2f\n", grounds[g].name, ours[g] / theirs[g]);
    return 0;
}
