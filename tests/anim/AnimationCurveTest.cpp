// Keyframed curves: Hermite segments from the keys' tangents, held ends, and the curve as a field
// of a scene file and of a copied object.
#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include "platform/anim/AnimationCurve.h"
#include "platform/app/Engine.h"
#include "platform/scene/SceneLoader.h"

namespace dirtline::test {
namespace {

class CurveHolder : public Behaviour {
    DIRTLINE_COMPONENT(CurveHolder)
public:
    AnimationCurve curve;
    void fields(FieldVisitor& v) override { v("curve", curve); }
};

TEST(AnimationCurve, EvaluatesHermiteSegmentsAndHoldsItsEnds) {
    const AnimationCurve none;
    const AnimationCurve constant({{2, 7}});
    const AnimationCurve flat({{0, 0, 0, 0}, {1, 1, 0, 0}});          // zero slopes: an S from 0 to 1
    const AnimationCurve line = AnimationCurve::Linear(1, 2, 3, 6);   // slopes 2 at both keys
    const AnimationCurve steep({{0, 0, 0, 4}, {2, 0, -4, 0}, {3, 1}});  // a hump, then an S
    struct Case {
        const char* what;
        const AnimationCurve& curve;
        float t, value;
    };
    const Case cases[] = {
        {"no keys", none, 5, 0},
        {"one key, before", constant, -10, 7},
        {"one key, after", constant, 10, 7},
        {"S at its middle", flat, 0.5f, 0.5f},
        {"S at a quarter", flat, 0.25f, 0.15625f},
        {"before the first key", flat, -1, 0},
        {"after the last key", flat, 2, 1},
        {"tangents of a line", line, 2.5f, 5},
        {"on a key", line, 3, 6},
        {"hump top", steep, 1, 2},           // span 2: h10 × 2 × 4 + h11 × 2 × (−4) at s = 0.5
        {"second segment", steep, 2.5f, 0.5f},
    };
    for (const Case& c : cases) EXPECT_NEAR(c.curve.Evaluate(c.t), c.value, 1e-5f) << c.what;
}

TEST(AnimationCurve, LoadsFromASceneFileAndSurvivesACopy) {
    Engine engine;
    engine.registry().add<CurveHolder>();
    nlohmann::json file = nlohmann::json::parse(R"({"objects": [{"name": "Car", "components": [
        {"type": "CurveHolder", "curve": {"keys": [{"time": 0, "value": 0.2, "outTangent": 1},
                                                   {"time": 1, "value": 1.2, "inTangent": 1}]}}]}]})");
    std::vector<GameObject*> roots = SceneLoader::loadJson(engine, file, "curves", false);
    ASSERT_EQ(roots.size(), 1u);
    engine.activate(*roots[0]);
    const AnimationCurve& loaded = roots[0]->GetComponent<CurveHolder>()->curve;
    ASSERT_EQ(loaded.keys.size(), 2u);
    EXPECT_FLOAT_EQ(loaded.keys[1].inTangent, 1.0f);
    EXPECT_FLOAT_EQ(loaded.Evaluate(0.5f), 0.7f);

    GameObject& copy = engine.Instantiate(*roots[0]);
    EXPECT_FLOAT_EQ(copy.GetComponent<CurveHolder>()->curve.Evaluate(0.5f), 0.7f);
}

}  // namespace
}  // namespace dirtline::test
