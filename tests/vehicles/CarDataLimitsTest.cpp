// Car and race values that would break a race (from a damaged template or scene file): each is
// named with its object and field, replaced by its default, and the car or race goes on.
#include <cmath>
#include <fstream>
#include <functional>

#include <nlohmann/json.hpp>

#include "support/VehicleScene.h"
#include "platform/scene/SceneLoader.h"
#include "vehicles/GravityManager.h"

namespace dirtline::test {
namespace {

// Gives cars, a box collider, races and a gravity manager values they cannot run with, and checks
// that the log names the field and that a usable default takes its place. The bad value is put in
// before the object is activated or the car is built, because the checks look for the message
// right afterwards, without a frame in between. The log is shared by all cases, so the loops clear
// it before the next bad value and destroy the old object before building another. Two tests
// without the fixture go one step earlier, to SceneLoader::parseFile, which has no default to fall
// back on and must refuse the whole file.
class CarDataLimitsTest : public VehicleScene {
protected:
    CarDataLimitsTest() : VehicleScene("car-data-limits") {}
};

TEST_F(CarDataLimitsTest, UnusableCarValuesAreNamedAndReplacedByTheirDefaults) {
    // `change` edits the setup before the car exists, `message` is only a part of the expected log
    // text, and `check` looks at the finished car. A new row needs all three, since a logged error
    // alone does not prove that the value was replaced.
    struct Case {
        const char* what;
        std::function<void(CarSetup&)> change;
        const char* message;
        std::function<void(SolidController&)> check;
    };
    const Case cases[] = {
        {"mass 0", [](CarSetup& s) { s.mass = 0; }, "Rigidbody on 'Car': field 'mass' is 0.000000",
         [](SolidController& c) { EXPECT_EQ(c.gameObject().GetComponent<Rigidbody>()->mass(), 1.0f); }},
        {"mass -400", [](CarSetup& s) { s.mass = -400; }, "field 'mass' is -400.000000",
         [](SolidController& c) { EXPECT_EQ(c.gameObject().GetComponent<Rigidbody>()->mass(), 1.0f); }},
        {"mass 1e30", [](CarSetup& s) { s.mass = 1e30f; }, "must be greater than 0 and at most 1000000; the default 1",
         [](SolidController& c) { EXPECT_EQ(c.gameObject().GetComponent<Rigidbody>()->mass(), 1.0f); }},
        {"rest length 0",
         [](CarSetup& s) { s.tune = [](BaseController& c) { static_cast<SolidController&>(c).RestLength = 0; }; },
         "SolidController on 'Car': field 'RestLength' is 0.000000; it must be greater than 0",
         [](SolidController& c) { EXPECT_EQ(c.RestLength, SolidController::defaultRestLength); }},
        {"negative spring",
         [](CarSetup& s) { s.tune = [](BaseController& c) { static_cast<SolidController&>(c).SpringConstant = -5; }; },
         "field 'SpringConstant' is -5.000000",
         [](SolidController& c) { EXPECT_EQ(c.SpringConstant, SolidController::defaultSpringConstant); }},
        {"wheel radius 0",
         [](CarSetup& s) { s.tune = [](BaseController& c) { static_cast<SolidController&>(c).RadiusWheel = 0; }; },
         "SolidController on 'Car': field 'RadiusWheel' is 0.000000; it must be greater than 0 and at most 100",
         [](SolidController& c) { EXPECT_EQ(c.RadiusWheel, SolidController::defaultRadiusWheel); }},
        {"empty torque curve",
         [](CarSetup& s) { s.tune = [](BaseController& c) { static_cast<SolidController&>(c).TorqueCurve = {}; }; },
         "field 'TorqueCurve' is empty; it needs at least one key",
         [](SolidController& c) { EXPECT_EQ(c.TorqueCurve.Evaluate(0.5f), 1.0f); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Without this, an error left by the row before could satisfy the search: the three mass
        // rows all complain about the same field.
        Log::clear();
        CarSetup setup;
        c.change(setup);
        SolidController& car = solidCar(setup);
        // On a mismatch the first log entry is printed; the test for an empty log comes first
        // because entry 0 does not exist then.
        EXPECT_TRUE(Log::contains(LogLevel::Error, c.message)) << (Log::entries().empty() ? "" : Log::entries()[0].text);
        c.check(car);
        engine->Destroy(car.gameObject());
        engine->frame();
    }
}

TEST_F(CarDataLimitsTest, ABoxWithoutExtentAndARaceWithoutLapsTakeTheirDefaults) {
    GameObject& box = engine->createUnactivated("Crate", nullptr, false);
    // A single zero extent is enough to have the size refused. The other two are already 1, so the
    // expected result is a cube with sides of 1.
    box.AddComponent<BoxCollider>()->size = {0.0f, 1.0f, 1.0f};
    engine->activate(box);
    EXPECT_TRUE(Log::contains(LogLevel::Error, "BoxCollider on 'Crate': field 'size' is [0.000000, 1.000000, 1.000000]"));
    EXPECT_EQ(box.GetComponent<BoxCollider>()->size, glm::vec3(1.0f));

    // Two values below the range and one far above it, which still fits an int. For 0 the text
    // sought is "field 'Laps' is 0; it must be from 1 to 99".
    for (int laps : {0, -1, 1000000000}) {
        SCOPED_TRACE(laps);
        Log::clear();
        GameObject& race = engine->createUnactivated("Race", nullptr, false);
        race.AddComponent<RaceManager>()->Laps = laps;
        engine->activate(race);
        EXPECT_TRUE(Log::contains(LogLevel::Error, "field 'Laps' is " + std::to_string(laps) + "; it must be from 1 to 99"));
        EXPECT_EQ(race.GetComponent<RaceManager>()->Laps, RaceManager::defaultLaps);
        engine->Destroy(race);
        engine->frame();
    }
}

TEST_F(CarDataLimitsTest, GravityThatDoesNotPullDownOrCrushesTakesItsDefault) {
    // In order: downward but far too strong, upward, none at all, and not a number. A check of the
    // sign alone would let the first through, and NaN makes every ordinary comparison false, so a
    // test written as "is it too large" would miss it.
    for (const glm::vec3 gravity : {glm::vec3(0, -1e30f, 0), glm::vec3(0, 29.4f, 0), glm::vec3(0), glm::vec3(0, NAN, 0)}) {
        SCOPED_TRACE(gravity.y);
        Log::clear();
        GameObject& o = engine->createUnactivated("World", nullptr, false);
        o.AddComponent<GravityManager>()->SceneGravity = gravity;
        engine->activate(o);
        // The text stops at the bracket because the numbers after it differ from case to case.
        EXPECT_TRUE(Log::contains(LogLevel::Error, "GravityManager on 'World': field 'SceneGravity' is ["));
        // Read from the physics system, not from the component's field, so the default must have
        // reached the simulation by the time activate returns.
        EXPECT_EQ(engine->system<Physics>()->gravity(), GravityManager::defaultGravity);
        engine->Destroy(o);
        engine->frame();
    }
}

TEST(SceneFileLimitsTest, ADataFileFarLargerThanAnyOfOursIsNotRead) {
    const std::filesystem::path file = freshFolder("scene-limits-size") / "Huge.json";
    // The padding is blanks, which JSON allows after the closing brace, so nothing but the size
    // can get this file refused. The object itself is 17 characters long, hence the + 17 below.
    // The unnamed stream closes at the end of the statement, so the file is complete before it is
    // parsed.
    std::ofstream(file) << "{ \"objects\": [] }" << std::string(SceneLoader::maxDataFileBytes, ' ');
    Log::clear();
    nlohmann::json j;
    EXPECT_FALSE(SceneLoader::parseFile(file, j));
    EXPECT_TRUE(Log::contains(LogLevel::Error, file.string() + ": the file holds " +
                                                   std::to_string(SceneLoader::maxDataFileBytes + 17) + " bytes"));
}

TEST(SceneFileLimitsTest, ANumberNoDoubleCanHoldRefusesTheFileByName) {
    const std::filesystem::path file = freshFolder("scene-limits") / "Gravity.json";
    // -1e999 follows JSON's grammar, but a double ends near 1.8e308. The file must fail as a whole
    // instead of handing an infinite gravity to the component.
    std::ofstream(file) << R"({ "objects": [ { "name": "G", "components": [ { "type": "GravityManager",
                               "gravity": [0, -1e999, 0] } ] } ] })";
    Log::clear();
    nlohmann::json j;
    EXPECT_FALSE(SceneLoader::parseFile(file, j));
    EXPECT_TRUE(Log::contains(LogLevel::Error, file.string() + ": not valid JSON"));
}

}  // namespace
}  // namespace dirtline::test
