#pragma once
// A smooth closed curve through a track's centre-line control points (a Catmull-Rom spline that
// wraps round), sampled densely and measured by arc length so that builders can place things a
// given distance along the lap. Distances wrap: at(length() + d) is at(d).
#include <vector>

#include "platform/core/Math.h"

namespace dirtline {

class TrackSpline {
public:
    struct Frame {
        glm::vec3 position{0.0f};
        glm::vec3 forward{0.0f, 0.0f, 1.0f};  // horizontal unit tangent, in driving order
        glm::vec3 right{1.0f, 0.0f, 0.0f};    // horizontal, to the driver's right
        float yawDegrees = 0.0f;              // heading: a positive turn takes +z toward +x
    };

    // At least three control points, consecutive ones apart; `samplesPerSegment` per span.
    explicit TrackSpline(std::vector<glm::vec3> controlPoints, int samplesPerSegment = 24);

    float length() const { return _cumulative.back(); }
    Frame at(float distance) const;
    // Evenly spaced frames round the whole lap, the first at distance 0, about `spacing` apart.
    std::vector<Frame> evenly(float spacing) const;

private:
    std::vector<glm::vec3> _samples;   // closed: the last sample is the first again
    std::vector<float> _cumulative;    // arc length up to each sample
};

}  // namespace dirtline
