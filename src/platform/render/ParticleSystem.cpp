/*
 * Emits, moves and ages particles on the CPU for the drawer to read. Update() runs the emission
 * clock, calls Emit() for the whole particles due, then simulates, and may destroy its object once
 * emission has ended and the last particle is gone. Headless runs keep the clocks but create no
 * particles.
 */
#include "platform/render/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "platform/app/Engine.h"
#include "platform/core/Random.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Transform.h"

namespace dirtline {

void ParticleSystem::fields(FieldVisitor& v) {
    v("looping", looping);
    v("duration", duration);
    v("playOnAwake", playOnAwake);
    v("destroyWhenDone", destroyWhenDone);
    v("startLifetime", startLifetime);
    v("startSpeed", startSpeed);
    v("startSize", startSize);
    v("endSize", endSize);
    v("startColor", startColor);
    v("endColor", endColor);
    v("emissionRate", emissionRate);
    v("burst", burst);
    v("maxParticles", maxParticles);
    v("gravity", gravity);
    v("coneAngle", coneAngle);
    v("radius", radius);
}

void ParticleSystem::Awake() {
    if (playOnAwake) Play();
}

// Restarts the clocks and fires the burst; particles still alive stay.
void ParticleSystem::Play() {
    _playing = true;
    _played = true;
    _playedFor = 0.0f;
    _stoppedFor = 0.0f;
    if (burst > 0) Emit(burst);
}

void ParticleSystem::Stop() {
    _playing = false;
    // Drops the unpaid fraction, so a later Play() starts even.
    _toEmit = 0.0f;
}

void ParticleSystem::Clear() { _particles.clear(); }

void ParticleSystem::Emit(int count) {
    if (engine().config().headless) return;
    const Transform& t = transform();
    auto unit = [this] { return Random::UnitInclusive(_random()); };
    const float cone = glm::radians(std::clamp(coneAngle, 0.0f, 180.0f));
    for (int i = 0; i < count && static_cast<int>(_particles.size()) < maxParticles; ++i) {
        float around = unit() * 6.2831853f;
        float tilt = unit() * cone;
        // The root spreads points evenly over the disc; without it they would crowd the centre. A
        // draw of 0.25 lands at half the radius.
        float r = std::sqrt(unit()) * radius;
        // The cone opens around local +z, and coneAngle is measured from that axis to its side.
        glm::vec3 local(std::sin(tilt) * std::cos(around), std::sin(tilt) * std::sin(around), std::cos(tilt));
        glm::vec3 offset(r * std::cos(around), r * std::sin(around), 0.0f);
        Particle p;
        p.position = t.TransformPoint(offset);
        p.velocity = t.TransformDirection(local) * startSpeed;
        // Kept above zero because sizeAt() and colorAt() divide by it.
        p.lifetime = std::max(0.01f, startLifetime);
        _particles.push_back(p);
    }
}

void ParticleSystem::Update() {
    const float dt = engine().time().deltaTime();
    if (_playing) {
        _playedFor += dt;
        if (_emission && emissionRate > 0.0f) {
            // Fractions carry over between frames: rate 20 at 0.016 s adds 0.32, so the fourth
            // frame reaches 1.28, emits one and keeps 0.28.
            _toEmit += emissionRate * dt;
            int whole = static_cast<int>(_toEmit);
            _toEmit -= static_cast<float>(whole);
            Emit(whole);
        }
        // Checked after emitting, so the final frame still gives its share.
        if (!looping && _playedFor >= duration) Stop();
    }
    const bool headless = engine().config().headless;
    if (!headless) simulate(dt);
    if (!destroyWhenDone || looping || !_played || _playing) return;
    // Headless there are no particles: the last would have died startLifetime after the stop.
    _stoppedFor += dt;
    if (headless ? _stoppedFor >= startLifetime : _particles.empty()) engine().Destroy(gameObject());
}

void ParticleSystem::simulate(float dt) {
    for (Particle& p : _particles) {
        p.age += dt;
        // Velocity first, so the move below already uses this step's gravity.
        p.velocity.y -= gravity * dt;
        p.position += p.velocity * dt;
    }
    std::erase_if(_particles, [](const Particle& p) { return p.age >= p.lifetime; });
}

float ParticleSystem::sizeAt(const Particle& p) const {
    float f = std::clamp(p.age / p.lifetime, 0.0f, 1.0f);
    return startSize + (endSize - startSize) * f;
}

Color ParticleSystem::colorAt(const Particle& p) const {
    float f = std::clamp(p.age / p.lifetime, 0.0f, 1.0f);
    return startColor + (endColor - startColor) * f;
}

}  // namespace dirtline
