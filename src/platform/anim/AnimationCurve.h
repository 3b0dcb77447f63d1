#pragma once
// A curve of keyframes, set as a scene or template field: "keys": [ { "time": 0, "value": 0,
// "inTangent": 1, "outTangent": 1 }, ... ], in ascending time. Between two keys the value follows
// the cubic Hermite segment given by their values and tangents (slopes in value per unit time:
// the left key's outTangent and the right key's inTangent); before the first key and after the
// last the curve holds the end value. One key is a constant; no keys read 0.
#include <utility>
#include <vector>

#include "platform/scene/Fields.h"

namespace dirtline {

struct Keyframe {
    float time = 0.0f;
    float value = 0.0f;
    float inTangent = 0.0f;
    float outTangent = 0.0f;

    void fields(FieldVisitor& v) {
        v("time", time);
        v("value", value);
        v("inTangent", inTangent);
        v("outTangent", outTangent);
    }
};

class AnimationCurve {
public:
    std::vector<Keyframe> keys;

    AnimationCurve() = default;
    explicit AnimationCurve(std::vector<Keyframe> k) : keys(std::move(k)) {}
    // A straight line from (t0, v0) to (t1, v1).
    static AnimationCurve Linear(float t0, float v0, float t1, float v1);

    float Evaluate(float t) const;

    void fields(FieldVisitor& v) { v("keys", keys); }
};

}  // namespace dirtline
