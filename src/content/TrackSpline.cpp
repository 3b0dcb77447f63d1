/*
 * Turns a closed loop of control points into a fine polyline with its running length, so that a
 * distance along the lap gives a position and a level heading. The constructor fills both arrays
 * once, at finds the piece holding a distance and interpolates in it, and evenly calls at for
 * equal steps.
 */
#include "content/TrackSpline.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

namespace dirtline {

namespace {

// Runs from p1 at t = 0 to p2 at t = 1. The slope at p1 is (p2 - p0) / 2, which the neighbouring
// segment shares, so the joints have no kink.
glm::vec3 catmullRom(const glm::vec3& p0, const glm::vec3& p1, const glm::vec3& p2, const glm::vec3& p3, float t) {
    float t2 = t * t, t3 = t2 * t;
    return 0.5f * ((2.0f * p1) + (-p0 + p2) * t + (2.0f * p0 - 5.0f * p1 + 4.0f * p2 - p3) * t2 +
                   (-p0 + 3.0f * p1 - 3.0f * p2 + p3) * t3);
}

}  // namespace

TrackSpline::TrackSpline(std::vector<glm::vec3> points, int samplesPerSegment) {
    const std::size_t n = points.size();
    if (n < 3) throw std::invalid_argument("a closed centre line needs at least three points");
    // The wrap also compares the last point with the first, so a list that repeats its start to
    // close the loop is refused.
    for (std::size_t i = 0; i < n; ++i)
        if (glm::distance(points[i], points[(i + 1) % n]) < 1e-3f)
            throw std::invalid_argument("points " + std::to_string(i) + " and " + std::to_string((i + 1) % n) +
                                        " coincide");
    samplesPerSegment = std::max(2, samplesPerSegment);
    for (std::size_t i = 0; i < n; ++i) {
        const glm::vec3& p0 = points[(i + n - 1) % n];
        const glm::vec3& p1 = points[i];
        const glm::vec3& p2 = points[(i + 1) % n];
        const glm::vec3& p3 = points[(i + 2) % n];
        // Stops short of t = 1, which is the next segment's first sample. Four points at 10
        // samples give 40, and the closing one makes 41.
        for (int k = 0; k < samplesPerSegment; ++k)
            _samples.push_back(catmullRom(p0, p1, p2, p3, static_cast<float>(k) / samplesPerSegment));
    }
    _samples.push_back(_samples.front());
    _cumulative.assign(_samples.size(), 0.0f);
    for (std::size_t i = 1; i < _samples.size(); ++i)
        _cumulative[i] = _cumulative[i - 1] + glm::distance(_samples[i - 1], _samples[i]);
}

TrackSpline::Frame TrackSpline::at(float distance) const {
    const float total = length();
    // fmod keeps the sign: on a lap of 200, -10 stays -10 and then becomes 190.
    float s = std::fmod(distance, total);
    if (s < 0) s += total;
    auto it = std::upper_bound(_cumulative.begin(), _cumulative.end(), s);
    // The clamp covers s landing exactly on the lap's end through rounding, where the search finds
    // no larger entry.
    std::size_t i = static_cast<std::size_t>(std::clamp<std::ptrdiff_t>(it - _cumulative.begin(), 1,
                                                                        static_cast<std::ptrdiff_t>(_samples.size()) - 1));
    const glm::vec3& a = _samples[i - 1];
    const glm::vec3& b = _samples[i];
    float span = _cumulative[i] - _cumulative[i - 1];
    float t = span > 0 ? (s - _cumulative[i - 1]) / span : 0.0f;

    Frame f;
    f.position = glm::mix(a, b, t);
    glm::vec3 flat(b.x - a.x, 0.0f, b.z - a.z);
    // A piece with no horizontal extent keeps Frame's initial forward, as normalizing zero would
    // give NaN.
    if (glm::length(flat) > 1e-6f) f.forward = glm::normalize(flat);
    f.right = glm::normalize(glm::cross(glm::vec3(0, 1, 0), f.forward));
    f.yawDegrees = glm::degrees(std::atan2(f.forward.x, f.forward.z));
    return f;
}

std::vector<TrackSpline::Frame> TrackSpline::evenly(float spacing) const {
    // Rounding to a whole count makes the closing gap equal the others: a lap of 100 at spacing 3
    // gives 33 frames about 3.03 apart. The start is not repeated at the end.
    int count = std::max(3, static_cast<int>(std::lround(length() / std::max(0.1f, spacing))));
    std::vector<Frame> out;
    out.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) out.push_back(at(length() * static_cast<float>(i) / count));
    return out;
}

}  // namespace dirtline
