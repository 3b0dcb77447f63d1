// The physics world's own costs on a bumpy 8k-triangle track: one ray down onto it; one frame (one
// fixed step) of eight ray-wheel cars driving to and fro on it, four rays and eight pushes a car a
// step; and the physics step alone for those cars. The "allocs" counter is heap allocations per
// iteration, which should be 0 once the world is warm.
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <new>
#include <vector>

#include <benchmark/benchmark.h>

#include "platform/app/Engine.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"

namespace {

std::atomic<long> allocations{0};

}  // namespace

void* operator new(std::size_t size) {
    allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
// gcc sees free() meet memory from an operator new and warns, not knowing this new is malloc's.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
#pragma GCC diagnostic pop

namespace {

using namespace dirtline;

constexpr int quads = 64;  // 64 x 64 quads, two triangles each: 8192 triangles
constexpr float cell = 4.0f;

float bump(float x, float z) { return 0.4f * std::sin(x * 0.37f) * std::cos(z * 0.29f); }

void buildTrack(Engine& engine) {
    GameObject& o = engine.createUnactivated("Track", nullptr, false);
    auto* mesh = o.AddComponent<MeshCollider>();
    for (int r = 0; r <= quads; ++r)
        for (int c = 0; c <= quads; ++c) {
            float x = (static_cast<float>(c) - quads / 2.0f) * cell, z = (static_cast<float>(r) - quads / 2.0f) * cell;
            mesh->vertices.push_back({x, bump(x, z), z});
        }
    for (int r = 0; r < quads; ++r)
        for (int c = 0; c < quads; ++c) {
            int a = r * (quads + 1) + c, b = a + 1, d = a + quads + 1, e = d + 1;
            mesh->triangles.insert(mesh->triangles.end(), {a, d, b, b, d, e});
        }
    engine.activate(o);
}

// Four springy wheel rays and a forward drive: the work a ray-wheel car gives the physics.
class RayWheels : public Behaviour {
    DIRTLINE_COMPONENT(RayWheels)
public:
    int steps = 0;
    void FixedUpdate() override {
        float drive = (++steps / 100) % 2 ? -2.0f : 2.0f;  // to and fro, so it stays on the track
        Physics& physics = *engine().system<Physics>();
        Rigidbody& body = *gameObject().GetComponent<Rigidbody>();
        const glm::vec3 mounts[] = {
            {-0.9f, -0.25f, 1.5f}, {0.9f, -0.25f, 1.5f}, {-0.9f, -0.25f, -1.5f}, {0.9f, -0.25f, -1.5f}};
        for (const glm::vec3& m : mounts) {
            glm::vec3 at = transform().TransformPoint(m);
            RaycastHit hit;
            if (!physics.Raycast(at, -transform().up(), 1.0f, hit)) continue;
            float compression = 1.0f - hit.distance;
            float push = 30000.0f * compression - 4000.0f * glm::dot(body.GetPointVelocity(at), transform().up());
            body.AddForceAtPosition(transform().up() * push, at);
            body.AddForceAtPosition(transform().forward() * drive, hit.point, ForceMode::Acceleration);
        }
    }
};

struct World {
    Engine engine;
    Physics& physics;
    World() : physics(*engine.system<Physics>()) {
        engine.time().targetFrameRate = 50;
        buildTrack(engine);
        for (int i = 0; i < 8; ++i) {
            GameObject& car = engine.createUnactivated("Car", nullptr, false);
            car.transform().localPosition = {static_cast<float>(i % 4) * 8.0f - 12.0f, 1.0f,
                                             static_cast<float>(i / 4) * 10.0f};
            car.setLayer(8);
            auto* rb = car.AddComponent<Rigidbody>();
            rb->setMass(1000.0f);
            rb->setDrag(0.5f);
            car.AddComponent<BoxCollider>()->size = {2.0f, 0.4f, 4.0f};
            car.AddComponent<RayWheels>();
            engine.activate(car);
        }
        engine.runFrames(1000);  // settled on their springs and driven to and fro: every list at its size
        RaycastHit hit;
        for (Rigidbody* rb : engine.FindObjectsOfType<Rigidbody>())
            if (!physics.Raycast(rb->position(), {0, -1, 0}, 0.5f, hit))
                continue;
            else
                std::abort();  // a chassis on the ground would measure the wrong thing
    }
};

void BM_RayDownOntoTheTrack(benchmark::State& state) {
    World world;
    RaycastHit hit;
    float x = 0.0f;
    long before = allocations.load();
    for (auto _ : state) {
        x = x > 100.0f ? -100.0f : x + 0.37f;
        benchmark::DoNotOptimize(world.physics.Raycast({x, 5.0f, x * 0.5f}, {0, -1, 0}, 10.0f, hit));
    }
    state.counters["allocs"] =
        benchmark::Counter(static_cast<double>(allocations.load() - before), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_RayDownOntoTheTrack);

void BM_FrameOfEightRayWheelCars(benchmark::State& state) {
    World world;
    long before = allocations.load();
    for (auto _ : state) world.engine.frame();
    state.counters["allocs"] =
        benchmark::Counter(static_cast<double>(allocations.load() - before), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_FrameOfEightRayWheelCars);

void BM_PhysicsStepOfEightHoveringCars(benchmark::State& state) {
    World world;
    std::vector<Rigidbody*> bodies = world.engine.FindObjectsOfType<Rigidbody>();
    for (Rigidbody* rb : bodies) rb->setUseGravity(false);
    float push = 100.0f;
    auto step = [&] {
        push = -push;  // up and down in turn, so that they stay where they are
        for (Rigidbody* rb : bodies) rb->AddForceAtPosition({0, push, 0}, rb->position() + glm::vec3(1, 0, 1));
        world.physics.onFixedStep();
    };
    for (int i = 0; i < 500; ++i) step();
    long before = allocations.load();
    for (auto _ : state) step();
    state.counters["allocs"] =
        benchmark::Counter(static_cast<double>(allocations.load() - before), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_PhysicsStepOfEightHoveringCars);

}  // namespace

BENCHMARK_MAIN();
