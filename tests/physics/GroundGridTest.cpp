// The static mesh grid answers rays as Bullet's own trees do: on every shipped track, random rays
// (short wheel-like ones and long ones every way) cast through the grid and through Bullet alone
// find the same collider at the same distance with the same normal. The two may part only where
// a ray grazes a triangle's edge, where float rounding decides; such a hit must lie on an edge.
#include <cmath>
#include <random>

#include <gtest/gtest.h>

#include "support/GameFixture.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsWorld.h"

namespace dirtline::test {
namespace {

struct Segment {
    glm::vec3 a, b;
};

float distanceToSegment(glm::vec3 p, const Segment& s) {
    glm::vec3 d = s.b - s.a;
    float t = glm::clamp(glm::dot(p - s.a, d) / std::max(glm::dot(d, d), 1e-12f), 0.0f, 1.0f);
    return glm::distance(p, s.a + d * t);
}

class GroundGridTest : public GameFixture, public ::testing::WithParamInterface<const char*> {
protected:
    GroundGridTest() : GameFixture("ground-grid") {}
};

TEST_P(GroundGridTest, RaysThroughTheGridHitWhatBulletHits) {
    boot();
    ASSERT_TRUE(engine->scenes().loadNow(GetParam()));
    engine->runFrames(2);
    PhysicsWorld& world = engine->system<Physics>()->world();

    std::vector<Segment> edges;
    std::vector<glm::vec3> corners;  // three a triangle
    glm::vec3 lo(1e9f), hi(-1e9f);
    for (MeshCollider* mesh : engine->FindObjectsOfType<MeshCollider>()) {
        if (mesh->attachedRigidbody()) continue;
        const Transform& t = mesh->transform();
        auto at = [&](int i) { return t.TransformPoint(mesh->vertices[static_cast<std::size_t>(i)] + mesh->center); };
        for (std::size_t i = 0; i + 2 < mesh->triangles.size(); i += 3) {
            glm::vec3 v[3] = {at(mesh->triangles[i]), at(mesh->triangles[i + 1]), at(mesh->triangles[i + 2])};
            for (int k = 0; k < 3; ++k) {
                edges.push_back({v[k], v[(k + 1) % 3]});
                corners.push_back(v[k]);
                lo = glm::min(lo, v[k]);
                hi = glm::max(hi, v[k]);
            }
        }
    }
    ASSERT_FALSE(edges.empty());
    auto nearAnEdge = [&](glm::vec3 p) {
        for (const Segment& s : edges)
            if (distanceToSegment(p, s) < 0.01f) return true;
        return false;
    };

    std::mt19937 random(20261225);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    auto between = [&](float a, float b) { return a + (b - a) * unit(random); };
    constexpr int rays = 100000;
    int hits = 0, matched = 0;
    for (int i = 0; i < rays; ++i) {
        glm::vec3 origin, direction;
        float length;
        if (i % 2 == 0) {  // a wheel's or a car's probe: short, about straight down, from near the ground
            std::size_t t = std::uniform_int_distribution<std::size_t>(0, corners.size() / 3 - 1)(random) * 3;
            float u = unit(random), w = unit(random);
            if (u + w > 1.0f) u = 1.0f - u, w = 1.0f - w;
            glm::vec3 onGround = corners[t] + u * (corners[t + 1] - corners[t]) + w * (corners[t + 2] - corners[t]);
            origin = onGround + glm::vec3(between(-1, 1), between(0.02f, 3.0f), between(-1, 1));
            direction = glm::normalize(glm::vec3(between(-0.5f, 0.5f), -1.0f, between(-0.5f, 0.5f)));
            length = between(0.2f, 4.0f);
        } else {  // anything else: any way, up to a good way across the track
            origin = {between(lo.x, hi.x), between(lo.y - 5.0f, hi.y + 20.0f), between(lo.z, hi.z)};
            direction = glm::normalize(glm::vec3(between(-1, 1), between(-1, 1), between(-1, 1)) + glm::vec3(1e-4f));
            length = between(1.0f, 150.0f);
        }
        RaycastHit viaGrid, viaBullet;
        bool a = world.raycast(origin, direction, length, viaGrid, AllLayers, false, nullptr, true);
        bool b = world.raycast(origin, direction, length, viaBullet, AllLayers, false, nullptr, false);
        hits += b;
        if (a == b && (!a || (viaGrid.collider == viaBullet.collider &&
                              std::abs(viaGrid.distance - viaBullet.distance) < 1e-3f &&
                              glm::dot(viaGrid.normal, viaBullet.normal) > 0.9999f))) {
            ++matched;
            continue;
        }
        if (a) {
            EXPECT_TRUE(nearAnEdge(viaGrid.point))
                << "grid hit at " << viaGrid.point.x << " " << viaGrid.point.y << " " << viaGrid.point.z;
        }
        if (b) {
            EXPECT_TRUE(nearAnEdge(viaBullet.point))
                << "Bullet hit at " << viaBullet.point.x << " " << viaBullet.point.y << " " << viaBullet.point.z;
        }
    }
    EXPECT_GT(hits, rays / 3) << "the rays must mostly meet the ground for the comparison to mean anything";
    EXPECT_GT(matched, rays * 99 / 100);
}

INSTANTIATE_TEST_SUITE_P(EveryTrack, GroundGridTest,
                         ::testing::Values("Canada", "Australia", "France", "England", "Brazil", "Portugal", "Japan",
                                           "Spain", "Croatia", "USA", "Italy"));

}  // namespace
}  // namespace dirtline::test
