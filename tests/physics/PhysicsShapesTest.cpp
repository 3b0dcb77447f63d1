// The collider shapes and bodies as scene files and code make them: height fields and triangle
// meshes as ground, every shape under its object's scale, fields set in code after AddComponent,
// bad data, a body added to (and removed from) an object whose colliders already exist, and
// continuous collision for a fast body.
#include <cmath>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "support/PhysicsScene.h"
#include "platform/scene/SceneLoader.h"

namespace dirtline::test {
namespace {

// A square from (-2, y, -2) to (2, y, 2) as two triangles.
void square(MeshCollider& m, float y) {
    m.vertices = {{-2, y, -2}, {2, y, -2}, {2, y, 2}, {-2, y, 2}};
    // Seen from above this winding is the reverse of the one "Sheet" uses in the scene file below,
    // yet rays cast down are expected to hit both, so the tests rely on a mesh being hit whichever
    // way its triangles turn.
    m.triangles = {0, 1, 2, 0, 2, 3};
}

Collider* addBox(GameObject& o) { return o.AddComponent<BoxCollider>(); }
Collider* addSphere(GameObject& o) { return o.AddComponent<SphereCollider>(); }
Collider* addCapsuleAlongZ(GameObject& o) {
    auto* c = o.AddComponent<CapsuleCollider>();
    c->direction = 2;
    return c;
}
Collider* addSquareAtFour(GameObject& o) {
    auto* m = o.AddComponent<MeshCollider>();
    square(*m, 4.0f);
    return m;
}

class PhysicsShapesTest : public PhysicsScene {
protected:
    PhysicsShapesTest() : PhysicsScene("physics-shapes") {}

    // On a miss the returned hit tests false, so callers can check it as a condition. Trigger
    // colliders are passed by, since the call leaves the trigger setting at its default.
    RaycastHit down(glm::vec3 from, float distance = 100.0f) {
        RaycastHit hit;
        physics.Raycast(from, {0, -1, 0}, distance, hit);
        return hit;
    }
    std::vector<GameObject*> load(const char* text) {
        std::vector<GameObject*> roots = SceneLoader::loadJson(engine, nlohmann::json::parse(text), "physics", false);
        for (GameObject* root : roots) engine.activate(*root);
        return roots;
    }
    // Gives both kinds of floor the same top, a square from -2 to 2 in x and z at height 1, so one
    // test body can serve either. Fields are filled in before activation, so the collider never
    // wakes half set up.
    GameObject& surface(const std::string& name, bool heightField, Transform* parent = nullptr) {
        GameObject& o = engine.createUnactivated(name, parent, false);
        if (heightField) {
            // Samples run from the object's origin towards +x and +z, not around it. Three samples
            // 2 apart span 4 units, so a start at -2 centres the field.
            o.transform().localPosition = {-2, 0, -2};
            auto* h = o.AddComponent<HeightFieldCollider>();
            h->columns = h->rows = 3;
            h->cellSize = 2.0f;
            // The count must equal columns times rows, here 3 * 3; any other count makes the shape
            // an error.
            h->heights.assign(9, 1.0f);
        } else {
            square(*o.AddComponent<MeshCollider>(), 1.0f);
        }
        engine.activate(o);
        return o;
    }
};

TEST_F(PhysicsShapesTest, AHeightFieldAndATriangleMeshEachHoldABodyUp) {
    for (bool heightField : {true, false}) {
        SCOPED_TRACE(heightField ? "height field" : "mesh");
        // Both passes use the same object names, so records left from the first would be counted
        // in the second.
        calls.clear();
        GameObject& floor = surface("Floor", heightField);
        RaycastHit hit = down({0.3f, 5, 0.7f});
        ASSERT_TRUE(hit);
        EXPECT_EQ(&hit.collider->gameObject(), &floor);
        EXPECT_NEAR(hit.distance, 4.0f, 1e-4f);
        EXPECT_NEAR(glm::distance(hit.normal, glm::vec3(0, 1, 0)), 0.0f, 1e-4f);

        GameObject& crate = box("Crate", {0.5f, 3, -0.5f});
        body(crate);
        listen(crate);
        engine.runFrames(100);
        // The surface is at 1 and the unit crate's centre rides half a unit above it, which gives
        // 1.5.
        EXPECT_NEAR(crate.transform().position().y, 1.5f, 0.02f);
        // One match after 100 frames also shows that the resting contact is not reported anew
        // while it lasts.
        EXPECT_EQ(callsWith("Crate:Collision:Floor").size(), 1u);
        engine.Destroy(floor);
        engine.Destroy(crate);
        engine.frame();
    }
}

TEST_F(PhysicsShapesTest, HeightSamplesSitOnTheirGridUnderTheObjectsScale) {
    // Heights c + 3r over 3 columns and 2 rows, 2 apart: a plane, so every point of a cell is exact.
    GameObject& o = engine.createUnactivated("Terrain", nullptr, false);
    o.transform().localPosition = {10, 0, 20};
    o.transform().localScale = {1.5f, 2.0f, 0.5f};
    auto* h = o.AddComponent<HeightFieldCollider>();
    h->columns = 3;
    h->rows = 2;
    h->cellSize = 2.0f;
    // Stored row by row, with column c of row r at index r * 3 + c; the 5 is column 2 of row 1.
    h->heights = {0, 1, 2, 3, 4, 5};
    engine.activate(o);
    for (glm::vec2 cell :
         {glm::vec2(0.5f, 0.5f), glm::vec2(1.5f, 0.25f), glm::vec2(1.0f, 0.5f), glm::vec2(1.9f, 0.9f)}) {
        SCOPED_TRACE(testing::Message() << cell.x << ", " << cell.y);
        // Cell coordinates become world ones through cell size, scale and position. Cell (1.5,
        // 0.25) gives x = 10 + 1.5 * 2 * 1.5 = 14.5 and z = 20 + 0.25 * 2 * 0.5 = 20.25, where the
        // height is 2 * (1.5 + 0.75) = 4.5.
        glm::vec3 at(10 + cell.x * 2 * 1.5f, 0, 20 + cell.y * 2 * 0.5f);
        RaycastHit hit = down(at + glm::vec3(0, 50, 0));
        ASSERT_TRUE(hit);
        EXPECT_NEAR(hit.point.y, 2.0f * (cell.x + 3 * cell.y), 1e-4f);
        // The slope: 2 up for each 3 along x, 6 up for each 1 along z.
        EXPECT_NEAR(glm::distance(hit.normal, glm::normalize(glm::vec3(-2.0f / 3.0f, 1, -6.0f))), 0.0f, 1e-4f);
    }
}

TEST_F(PhysicsShapesTest, EachShapeTakesItsObjectsScale) {
    struct Case {
        const char* what;
        glm::vec3 scale;
        Collider* (*add)(GameObject&);
        glm::vec3 from, direction;
        float distance;  // the object sits at the origin
    };
    // Each distance is 10 less the scaled reach towards the ray. The box reaches 3 / 2 = 1.5; the
    // sphere reaches 0.5 * 3 = 1.5 even along x, whose own scale is 1. The capsule's half length
    // doubles to 2 while its radius stays 0.5, so z = 1.4 is still on its straight part, which
    // ends at 1.5. The mesh drops from 4 to 2 and widens to 4, which lets x = 3.9 hit.
    const Case cases[] = {
        {"box", {2, 3, 2}, addBox, {0, 10, 0}, {0, -1, 0}, 8.5f},
        {"sphere by its largest axis", {1, 3, 1}, addSphere, {10, 0, 0}, {-1, 0, 0}, 8.5f},
        {"capsule along z", {1, 1, 2}, addCapsuleAlongZ, {0, 0, 10}, {0, 0, -1}, 8.0f},
        {"capsule across", {1, 1, 2}, addCapsuleAlongZ, {0, 10, 1.4f}, {0, -1, 0}, 9.5f},
        {"mesh", {2, 0.5f, 2}, addSquareAtFour, {3.9f, 10, 0}, {0, -1, 0}, 8.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The scale comes from a parent, so it is the lossy scale that counts.
        GameObject& parent = engine.CreateGameObject("Parent");
        parent.transform().localScale = c.scale;
        GameObject& o = engine.createUnactivated(c.what, &parent.transform(), false);
        c.add(o);
        engine.activate(o);
        RaycastHit hit;
        // No frame runs between activation and this ray, so the scaled shape must already be in
        // the world for a query.
        ASSERT_TRUE(physics.Raycast(c.from, c.direction, 100.0f, hit));
        EXPECT_NEAR(hit.distance, c.distance, 1e-4f);
        // All cases sit at the origin, so the old shape has to be gone before the next one is
        // measured. Destroying the parent takes the child with it.
        engine.Destroy(parent);
        engine.frame();
    }
}

TEST_F(PhysicsShapesTest, FieldsSetInCodeCountFromTheNextQueryOrStep) {
    GameObject& o = engine.CreateGameObject("Late");
    auto* b = o.AddComponent<BoxCollider>();  // awake and enabled at once, with the default size
    b->size = {4, 1, 4};
    // At x = 1.9 only the new half width of 2 can be hit; the default box is too narrow. The top
    // is at 0.5, hence 9.5.
    EXPECT_NEAR(down({1.9f, 10, 0}).distance, 9.5f, 1e-4f);

    // A later change of a live collider's fields is picked up at the next step.
    b->center = {0, 2, 0};
    b->size = {1, 1, 1};
    // The collider was already taken in by the query above, so until a step runs the old shape
    // still answers.
    EXPECT_NEAR(down({1.9f, 10, 0}).distance, 9.5f, 1e-4f);
    engine.frame();
    EXPECT_FALSE(down({1.9f, 10, 0}));
    // The box now spans 1.5 to 2.5 in height, and 10 - 2.5 = 7.5.
    EXPECT_NEAR(down({0, 10, 0}).distance, 7.5f, 1e-4f);

    // A mesh filled after AddComponent; moving its points in place needs rebuild().
    auto* m = engine.CreateGameObject("Sheet").AddComponent<MeshCollider>();
    square(*m, -3.0f);
    EXPECT_NEAR(down({1.5f, 10, 0}, 20.0f).distance, 13.0f, 1e-4f);  // beside the box
    // Only the values change, not the number of points, and the step that follows does not notice
    // that.
    for (glm::vec3& v : m->vertices) v.y = -1.0f;
    engine.frame();
    EXPECT_NEAR(down({1.5f, 10, 0}, 20.0f).distance, 13.0f, 1e-4f);
    m->rebuild();
    // No frame is needed after rebuild(): the next query already sees the sheet at -1, so 10 + 1 =
    // 11.
    EXPECT_NEAR(down({1.5f, 10, 0}, 20.0f).distance, 11.0f, 1e-4f);
}

TEST_F(PhysicsShapesTest, UnusableShapesAreErrorsNamingTheObjectAndTakeNoPart) {
    struct Case {
        const char* name;
        void (*make)(GameObject&);
        const char* error;
    };
    // The height field leaves columns and rows at their defaults, which give the 4 samples in its
    // message. In the mesh message, 7 is the bad index and 2 its place in the triangle list.
    const Case cases[] = {
        {"Terrain",
         [](GameObject& o) {
             auto* h = o.AddComponent<HeightFieldCollider>();
             h->heights = {0, 0, 0};
         },
         "HeightFieldCollider on 'Terrain': has 3 heights for 4 samples"},
        {"Broken",
         [](GameObject& o) {
             auto* m = o.AddComponent<MeshCollider>();
             m->vertices = {{-5, 0, -5}, {5, 0, -5}, {0, 0, 5}};
             m->triangles = {0, 1, 7};
         },
         "MeshCollider on 'Broken': index 7 at 2 is out of range (3 vertices)"},
        {"Pill", [](GameObject& o) { o.AddComponent<CapsuleCollider>()->direction = 3; },
         "CapsuleCollider on 'Pill': direction must be 0 (x), 1 (y) or 2 (z), not 3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Cleared for each case so that an error found below was logged by this object.
        Log::clear();
        GameObject& o = engine.createUnactivated(c.name, nullptr, false);
        c.make(o);
        engine.activate(o);
        engine.frame();
        // On failure the first log entry is printed; the check for an empty log keeps entries()[0]
        // from reading past the end.
        EXPECT_TRUE(Log::contains(LogLevel::Error, c.error)) << (Log::entries().empty() ? "" : Log::entries()[0].text);
        EXPECT_FALSE(down({0.5f, 10, 0.5f}));
        engine.Destroy(o);
        engine.frame();
    }
}

TEST_F(PhysicsShapesTest, AMeshUnderADynamicBodyIsAnErrorButRidesOnAKinematicOne) {
    GameObject& car = engine.CreateGameObject("Car");
    Rigidbody& rb = body(car, 1.0f, false);
    GameObject& floor = surface("Floor", false, &car.transform());
    engine.frame();
    EXPECT_TRUE(Log::contains(LogLevel::Error, "MeshCollider on 'Car/Floor' is under the dynamic Rigidbody of 'Car'"));
    EXPECT_FALSE(down({0, 10, 0}));

    // The refused mesh joins the world as soon as the body turns kinematic; the ray below runs
    // without a frame in between.
    rb.setKinematic(true);
    EXPECT_EQ(&down({0, 10, 0}).collider->gameObject(), &floor);
    EXPECT_EQ(floor.GetComponent<Collider>()->attachedRigidbody(), &rb);
    car.transform().localPosition = {0, 5, 0};
    engine.frame();
    // The mesh lies 1 above the car, which is now at 5, so its top is at 6. Unlike the switch to
    // kinematic, a Transform move needs the frame to be seen.
    EXPECT_NEAR(down({0, 10, 0}).distance, 4.0f, 1e-4f);
}

TEST_F(PhysicsShapesTest, ABodyAddedToAnObjectTakesOverItsCollidersAndGivesThemBackWhenItGoes) {
    ground();
    GameObject& crate = box("Crate", {0, 3, 0});
    // A local height of 1 puts the lid right on top of the crate, so a ray from above meets it
    // first.
    GameObject& lid = box("Lid", {0, 1, 0}, glm::vec3(1.0f), false, &crate.transform());
    engine.frame();
    EXPECT_EQ(&down({0, 10, 0}).collider->gameObject(), &lid);
    EXPECT_EQ(lid.GetComponent<Collider>()->attachedRigidbody(), nullptr);

    auto* rb = crate.AddComponent<Rigidbody>();
    // The child's collider changes hands inside AddComponent, before any frame.
    EXPECT_EQ(lid.GetComponent<Collider>()->attachedRigidbody(), rb);
    engine.runFrames(100);
    EXPECT_NEAR(crate.transform().position().y, 0.5f, 0.02f);  // resting on its own box, the lid on top
    // Crate and lid stack to a height of 2 and fall as one body, so the lid's top ends 8 below the
    // ray's start.
    EXPECT_NEAR(down({0, 10, 0}).distance, 10 - 2.0f, 0.02f);
    EXPECT_EQ(&down({0, 10, 0}).collider->gameObject(), &lid);

    // Only the body goes; the crate and its colliders stay, and the frame completes the handover.
    engine.Destroy(*rb);
    engine.frame();
    EXPECT_EQ(lid.GetComponent<Collider>()->attachedRigidbody(), nullptr);
    crate.transform().localPosition.y = 4.0f;  // static again: it stays where it is put
    engine.runFrames(10);
    EXPECT_EQ(crate.transform().position().y, 4.0f);
    // The lid's centre is one above the crate at 5 and its top at 5.5, which leaves 4.5.
    EXPECT_NEAR(down({0, 10, 0}).distance, 4.5f, 1e-4f);
}

TEST_F(PhysicsShapesTest, SceneFilesSetEveryFieldAndInstantiateCopiesThem) {
    std::vector<GameObject*> roots = load(R"({"objects": [
        {"name": "Car", "position": [0, 10, 0], "components": [
            {"type": "Rigidbody", "mass": 5, "drag": 0.5, "angularDrag": 0.25, "useGravity": false,
             "isKinematic": false, "centerOfMass": [0, -0.5, 0], "continuousCollision": true},
            {"type": "BoxCollider", "size": [2, 1, 4], "center": [0, 0.5, 0], "isTrigger": false}]},
        {"name": "Ball", "position": [10, 0, 0], "components": [{"type": "SphereCollider", "radius": 2}]},
        {"name": "Pill", "position": [20, 0, 0],
         "components": [{"type": "CapsuleCollider", "radius": 1, "height": 6, "direction": 0, "isTrigger": true}]},
        {"name": "Hill", "position": [30, 0, 0], "components": [
            {"type": "HeightFieldCollider", "columns": 2, "rows": 2, "cellSize": 4, "heights": [1, 1, 1, 1]}]},
        {"name": "Sheet", "position": [40, 0, 0], "components": [
            {"type": "MeshCollider", "vertices": [[-1, 2, -1], [1, 2, -1], [0, 2, 1]], "triangles": [0, 2, 1]}]}
    ]})");
    ASSERT_EQ(roots.size(), 5u);
    // The streamed text is evaluated only when the check fails, so entries()[0] is not read from
    // an empty log.
    EXPECT_TRUE(Log::entries().empty()) << Log::entries()[0].text;
    auto* rb = roots[0]->GetComponent<Rigidbody>();
    EXPECT_EQ(rb->mass(), 5.0f);
    EXPECT_EQ(rb->drag(), 0.5f);
    EXPECT_EQ(rb->angularDrag(), 0.25f);
    EXPECT_FALSE(rb->useGravity());
    EXPECT_EQ(rb->centerOfMass(), glm::vec3(0, -0.5f, 0));
    EXPECT_NEAR(glm::distance(rb->worldCenterOfMass(), glm::vec3(0, 9.5f, 0)), 0.0f, 1e-6f);

    struct Case {
        glm::vec3 from;
        QueryTriggers triggers;
        std::string name;
        float distance;
    };
    // Rays start near the edges, so a field that was not read shows up as a miss or a wrong
    // distance. The car's box tops out at 10 + 0.5 + 0.5 = 11, giving 9. The pill lies along x
    // with a straight part reaching 3 - 1 = 2 from its centre, so 1.9 still meets its full radius.
    // The hill spans 4 from its corner at x = 30, which takes in 33.9.
    for (const Case& c : {Case{{0.9f, 20, 1.9f}, QueryTriggers::Ignore, "Car", 9.0f},
                          Case{{10, 20, 0}, QueryTriggers::Ignore, "Ball", 18.0f},
                          Case{{21.9f, 20, 0}, QueryTriggers::Collide, "Pill", 19.0f},
                          Case{{21.9f, 20, 0}, QueryTriggers::Ignore, "", 0.0f},
                          Case{{33.9f, 20, 3.9f}, QueryTriggers::Ignore, "Hill", 19.0f},
                          Case{{40, 20, 0}, QueryTriggers::Ignore, "Sheet", 18.0f}}) {
        SCOPED_TRACE(c.name);
        RaycastHit hit = down(c.from);
        // down() passes triggers by, so a case that wants them casts again into the same hit.
        if (c.triggers == QueryTriggers::Collide)
            physics.Raycast(c.from, {0, -1, 0}, 100.0f, hit, AllLayers, c.triggers);
        EXPECT_EQ(hit ? hit.collider->gameObject().name() : "", c.name);
        if (hit) {
            EXPECT_NEAR(hit.distance, c.distance, 1e-4f);
        }
    }

    // The quaternion is the identity, as glm takes w first.
    GameObject& copy = engine.Instantiate(*roots[0], {100, 10, 0}, glm::quat(1, 0, 0, 0));
    auto* copied = copy.GetComponent<Rigidbody>();
    EXPECT_EQ(copied->mass(), 5.0f);
    EXPECT_EQ(copied->angularDrag(), 0.25f);
    // The offset of -0.5 is copied and applied at the copy's own position, 10 - 0.5 = 9.5.
    EXPECT_NEAR(glm::distance(copied->worldCenterOfMass(), glm::vec3(100, 9.5f, 0)), 0.0f, 1e-6f);
    EXPECT_EQ(copy.GetComponent<BoxCollider>()->size, glm::vec3(2, 1, 4));
}

TEST_F(PhysicsShapesTest, ContinuousCollisionStopsAFastSmallBodyAtAThinWall) {
    // The wall fills only z from 9.9 to 10.1, far less than the shot travels in one step.
    box("Wall", {0, 0, 10}, {10, 10, 0.2f});
    for (bool continuous : {false, true}) {
        SCOPED_TRACE(continuous ? "continuous" : "discrete");
        std::vector<GameObject*> shot = load(continuous ? R"({"objects": [{"name": "Shot", "components": [
                {"type": "Rigidbody", "useGravity": false, "continuousCollision": true},
                {"type": "SphereCollider", "radius": 0.1}]}]})"
                                                        : R"({"objects": [{"name": "Shot", "components": [
                {"type": "Rigidbody", "useGravity": false},
                {"type": "SphereCollider", "radius": 0.1}]}]})");
        // Steps end at z = 6 and then 12, so without continuous collision no step ends in touch
        // with the wall. Five steps cover about 30, well past the limit of 20 checked below.
        shot[0]->GetComponent<Rigidbody>()->setVelocity({0, 0, 300});  // 6 units a step
        engine.runFrames(5);
        float z = shot[0]->transform().position().z;
        if (continuous)
            EXPECT_LT(z, 10.0f);
        else
            EXPECT_GT(z, 20.0f);
        // The next shot also starts at the origin, so this one is removed first.
        engine.Destroy(*shot[0]);
        engine.frame();
    }
}

}  // namespace
}  // namespace dirtline::test
