/*
 * Works out the inertia per unit mass of several parts together, as principal axes and moments.
 * add fills three arrays that share an index, and solve reads them all, so it has to run after the
 * last add for the results to cover every part.
 */
#include "platform/physics/MassProperties.h"

#include <algorithm>

namespace dirtline {
namespace {

constexpr float minMoment = 1e-6f;

btMatrix3x3 sum(const btMatrix3x3& a, const btMatrix3x3& b, float weight) {
    btMatrix3x3 out;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) out[r][c] = a[r][c] + b[r][c] * weight;
    return out;
}

}  // namespace

void MassProperties::add(const btTransform& frame, float volume, const btMatrix3x3& unitInertia) {
    _frames.push_back(frame);
    _inertia.push_back(unitInertia);
    _volumes.push_back(volume);
}

void MassProperties::solve(const glm::vec3& centerOfMass) {
    int parts = _frames.size();
    if (parts == 0) {  // a body without colliders spins like a unit cube
        _principal = glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
        _moments = btVector3(1.0f / 6.0f, 1.0f / 6.0f, 1.0f / 6.0f);
        return;
    }
    float total = 0.0f;
    for (float v : _volumes) total += v;
    btMatrix3x3 tensor(0, 0, 0, 0, 0, 0, 0, 0, 0);
    btVector3 center = physics::toBt(centerOfMass);
    for (int i = 0; i < parts; ++i) {
        // Volumes of 1 and 3 give shares of 0.25 and 0.75; with no volume at all the parts count
        // equally.
        float share = total > 0.0f ? _volumes[static_cast<std::size_t>(i)] / total : 1.0f / static_cast<float>(parts);
        const btMatrix3x3& r = _frames[i].getBasis();
        btMatrix3x3 own = r * _inertia[i] * r.transpose();
        btVector3 d = _frames[i].getOrigin() - center;
        float dd = d.dot(d);
        // An offset of (2, 0, 0) adds 4 to the y and z moments and nothing to x.
        btMatrix3x3 moved(dd - d.x() * d.x(), -d.x() * d.y(), -d.x() * d.z(),  //
                          -d.y() * d.x(), dd - d.y() * d.y(), -d.y() * d.z(),  //
                          -d.z() * d.x(), -d.z() * d.y(), dd - d.z() * d.z());
        tensor = sum(tensor, sum(own, moved, 1.0f), share);
    }
    // tensor = axes * diagonal * axes^T; the columns of `axes` are the principal axes.
    btMatrix3x3 axes;
    // Overwrites the tensor with its diagonal form, which is why the moments are read from it
    // afterwards.
    tensor.diagonalize(axes, 1e-6f, 32);
    _moments = btVector3(std::max(tensor[0][0], minMoment), std::max(tensor[1][1], minMoment),
                         std::max(tensor[2][2], minMoment));
    btQuaternion q;
    axes.getRotation(q);
    _principal = physics::toGlm(q);
}

}  // namespace dirtline
