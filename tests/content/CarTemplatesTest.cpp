// The car templates: eight thin templates over one shared race car. Each must load clean, carry
// the shared tuning unchanged, differ from the player's buggy only in name, tag, racing line and
// paint, resolve its references into its own tree, and paint its own copies.
#include <map>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "support/GameFixture.h"
#include "ai/VehicleAI.h"
#include "content/CarPaint.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/scene/Resources.h"
#include "platform/scene/SceneLoader.h"
#include "vehicles/SolidController.h"
#include "vehicles/SolidWheelBehaviour.h"

namespace dirtline::test {
namespace {

using nlohmann::json;

// Buggy comes first and the opponents end in their number: the test below takes the racing line
// from that last digit.
const std::vector<std::string> carNames{"Buggy",     "Opponent1", "Opponent2", "Opponent3",
                                        "Opponent4", "Opponent5", "Opponent6", "Opponent7"};

// Maps each object's address, as an integer, to its path from the root. The key has to be the
// GameObject's address, since relink looks up the number stored under "$object".
void collectPaths(const GameObject& o, const std::string& path, std::map<std::uintptr_t, std::string>& out) {
    out[reinterpret_cast<std::uintptr_t>(&o)] = path;
    for (Transform* c : o.transform().children())
        collectPaths(c->gameObject(), path + "/" + c->gameObject().name(), out);
}

// References written by the field dump as addresses become paths from the root ("<root>/Holder").
void relink(json& j, const std::map<std::uintptr_t, std::string>& paths) {
    // A reference is an object holding "$object"; the whole of it is replaced by a string. The
    // return matters because j is no longer an object afterwards. A target not in the map becomes
    // a fixed text, so a reference that leaves the car shows up in the comparison without a
    // changing address.
    if (j.is_object() && j.contains("$object")) {
        auto it = paths.find(j["$object"].get<std::uintptr_t>());
        j = it == paths.end() ? json("(outside the car)") : json(it->second);
        return;
    }
    // Covers arrays as well as objects, so references inside lists, such as a list of paint parts,
    // are replaced too.
    if (j.is_structured())
        for (auto& e : j) relink(e, paths);
}

// Builds the object's own data, then its components keyed by type name, then its children in
// order. Child order therefore counts when two dumps are compared.
json dumpObject(const GameObject& o, const std::map<std::uintptr_t, std::string>& paths) {
    const Transform& t = o.transform();
    json j{{"name", o.name()}, {"tag", o.tag()}, {"layer", o.layer()}, {"active", o.activeSelf()},
           {"pose", {t.localPosition.x, t.localPosition.y, t.localPosition.z, t.localRotation.w, t.localRotation.x,
                     t.localRotation.y, t.localRotation.z, t.localScale.x, t.localScale.y, t.localScale.z}}};
    for (const auto& c : o.components()) {
        json fields = SceneLoader::dumpFields(*c);
        // Without this step two identical cars would differ, because each loaded tree has its own
        // addresses.
        relink(fields, paths);
        j["components"][std::string(c->typeName())] = fields;
    }
    for (Transform* c : t.children()) j["children"].push_back(dumpObject(c->gameObject(), paths));
    return j;
}

// The whole tree as plain data, the root's own name left out.
json dump(const GameObject& root) {
    std::map<std::uintptr_t, std::string> paths;
    // The paths of the whole tree are collected before anything is dumped, since a component may
    // refer to an object that the walk reaches later.
    collectPaths(root, "<root>", paths);
    json j = dumpObject(root, paths);
    // Root names differ from template to template and would fail every comparison; the test checks
    // them separately. Names deeper in the tree stay in.
    j.erase("name");
    return j;
}

class CarTemplatesTest : public GameFixture {
protected:
    CarTemplatesTest() : GameFixture("car-templates") { start(); }

    GameObject& load(const std::string& name) {
        // A missing template throws because gtest's ASSERT macros work only in functions returning
        // void, and this one returns a reference.
        GameObject* t = engine->resources().Load("vehicles/" + name);
        if (!t) throw std::runtime_error("no template " + name);
        return *t;
    }
};

TEST_F(CarTemplatesTest, EveryCarIsTheBuggyWithItsOwnNameDriverLineAndPaint) {
    // Not const: the loop blanks the fields that may differ in this dump too.
    json buggy = dump(load("Buggy"));
    ASSERT_EQ(buggy["tag"], "Player");
    // Read before the loop, because the first opponent's pass sets this field to null in buggy.
    const float playerEngineVolume = buggy["components"]["SolidSoundBehaviour"]["EngineVolume"].get<float>();
    for (const std::string& name : carNames) {
        SCOPED_TRACE(name);
        GameObject& car = load(name);
        EXPECT_EQ(car.name(), name);
        json j = dump(car);
        ASSERT_TRUE(j["components"].contains("CarPaint"));
        ASSERT_TRUE(j["components"].contains("VehicleAI"));
        EXPECT_EQ(j["components"]["VehicleAI"]["Active"], false);
        // The player's car has passed the checks common to all eight; those below hold for
        // opponents only.
        if (name == "Buggy") continue;
        EXPECT_EQ(j["tag"], "Untagged");
        // Opponents 1, 4, 7 take line 0, 2 and 5 line 1, 3 and 6 line 2.
        EXPECT_EQ(j["components"]["VehicleAI"]["WayPointsArrayNumber"], (name.back() - '1') % 3);
        // The player's own engine leads the mix of eight.
        EXPECT_LT(j["components"]["SolidSoundBehaviour"]["EngineVolume"].get<float>(), playerEngineVolume);
        // The permitted differences are set to null in both dumps, so one comparison covers
        // everything else. Doing this to buggy again on each pass changes nothing. A new field
        // that may vary between cars has to be added here, or the comparison fails.
        for (json* d : {&j, &buggy}) {
            (*d)["tag"] = nullptr;
            (*d)["components"]["VehicleAI"]["WayPointsArrayNumber"] = nullptr;
            (*d)["components"]["CarPaint"]["color"] = nullptr;
            (*d)["components"]["SolidSoundBehaviour"]["EngineVolume"] = nullptr;
        }
        EXPECT_EQ(j, buggy);
    }
    // Each log entry becomes its own failure, so a template that loads with a complaint fails even
    // when its data matches.
    for (const LogEntry& e : Log::entries()) ADD_FAILURE() << e.text;
}

TEST_F(CarTemplatesTest, TheSharedCarKeepsItsMeasuredTuning) {
    GameObject& buggy = load("Buggy");
    const SolidController& c = *buggy.GetComponent<SolidController>();
    struct Value {
        const char* name;
        float actual, expected;
    };
    // Read straight from the template, with no copy made and no frame run, so these are the values
    // as loaded.
    for (const Value& v : {Value{"mass", buggy.GetComponent<Rigidbody>()->mass(), 400},
                           Value{"EngineForce", c.EngineForce, 600},
                           Value{"CarGrip", c.CarGrip, 2.65f},
                           Value{"SteeringSpeed", c.SteeringSpeed, 2750},
                           Value{"OffroadPenaltyFactor", c.OffroadPenaltyFactor, 2.5f},
                           Value{"DamperConstant", c.DamperConstant, 1350},
                           Value{"SpringConstant", c.SpringConstant, 20000},
                           Value{"RestLength", c.RestLength, 0.6f},
                           Value{"RadiusWheel", c.RadiusWheel, 0.4f},
                           Value{"GroundDistance", c.GroundDistance, 1.2f},
                           Value{"ForwardForceHeight", c.ForwardForceHeight, 0.15f},
                           Value{"SpringTorqueForce", c.SpringTorqueForce, 200},
                           Value{"BoostForce", c.BoostForce, 1500},
                           Value{"CenterOfMass.y", c.CenterOfMass.y, -0.7f}})
        EXPECT_FLOAT_EQ(v.actual, v.expected) << v.name;
    EXPECT_FLOAT_EQ(c.TorqueCurve.Evaluate(0.15f), 0.3f);
    EXPECT_FLOAT_EQ(c.BackwardForceCurve.Evaluate(1), 0.5f);
}

TEST_F(CarTemplatesTest, CopiesReferTheirOwnPartsAndWearTheirOwnPaint) {
    GameObject& tmpl = load("Opponent2");
    GameObject& a = engine->Instantiate(tmpl, {0, 0, 0}, glm::quat(1, 0, 0, 0));
    GameObject& b = engine->Instantiate(load("Opponent5"), {10, 0, 0}, glm::quat(1, 0, 0, 0));
    engine->frame();
    for (GameObject* car : {&a, &b}) {
        SCOPED_TRACE(car->name());
        auto* controller = car->GetComponent<SolidController>();
        // Compares addresses: a copy still pointing at the template's Holder would fail, even
        // though the two look alike.
        EXPECT_EQ(controller->holder, &car->transform().Find("Holder")->gameObject());
        std::vector<SolidWheelBehaviour*> wheels;
        car->GetComponentsInChildren(wheels);
        ASSERT_EQ(wheels.size(), 4u);
        for (SolidWheelBehaviour* w : wheels) {
            // Each wheel must refer to the controller of the car it sits on, and its model must
            // lie under that same wheel, not under the template's or another copy's.
            EXPECT_EQ(w->VehicleController, controller);
            EXPECT_TRUE(w->WheelModel->transform().IsChildOf(w->transform()));
            EXPECT_EQ(w->WheelModel->GetComponent<MeshFilter>()->model, "car/wheel");
        }
        const Color paint = car->GetComponent<CarPaint>()->color;
        // The chassis takes the paint and the cabin keeps the plain Color(1), so painting reaches
        // only some of the renderers.
        EXPECT_EQ(car->transform().Find("Holder/Chassis")->gameObject().GetComponent<MeshRenderer>()->color, paint);
        EXPECT_EQ(car->transform().Find("Holder/Cabin")->gameObject().GetComponent<MeshRenderer>()->color, Color(1));
    }
    EXPECT_NE(a.GetComponent<CarPaint>()->color, b.GetComponent<CarPaint>()->color);
    // The template never awakes: the next copy is painted from it afresh.
    EXPECT_EQ(tmpl.transform().Find("Holder/Chassis")->gameObject().GetComponent<MeshRenderer>()->color, Color(1));
}

TEST_F(CarTemplatesTest, APaintPartWithoutARendererIsNamedAndTheOthersArePainted) {
    // Left unactivated so that colour and parts are in place before CarPaint starts. No frame runs
    // between activate and the checks, so the painting has to happen during activation.
    GameObject& car = engine->createUnactivated("Car", nullptr, false);
    GameObject& body = engine->CreateGameObject("Body", &car.transform());
    body.AddComponent<MeshRenderer>();
    GameObject& bare = engine->CreateGameObject("Bare", &car.transform());
    auto* paint = car.AddComponent<CarPaint>();
    paint->color = Color(0.2f, 0.4f, 0.6f, 1);
    // The part without a renderer comes first: if it ended the painting early, Body would stay
    // unpainted and the colour check would fail.
    paint->parts = {&bare, &body};
    engine->activate(car);
    EXPECT_EQ(body.GetComponent<MeshRenderer>()->color, paint->color);
    // Exactly one entry, so the good part is not reported. ASSERT stops here on an empty log,
    // before the next line indexes into it.
    ASSERT_EQ(Log::entries().size(), 1u);
    EXPECT_EQ(Log::entries()[0].text, "CarPaint on 'Car': part 'Car/Bare' has no MeshRenderer");
}

}  // namespace
}  // namespace dirtline::test
