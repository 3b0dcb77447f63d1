#pragma once
// A billboard particle effect (exhaust smoke, sparks, dust). Playing means the effect runs its
// duration (forever when looping); while it plays and its emission is on it emits emissionRate
// particles a second, plus `burst` at each start. Stop ends emitting; live particles fade out.
// A non-looping effect with destroyWhenDone is a one-shot copy: its object is destroyed once the
// effect is over and its last particle has died.
//
// Particles are simulated only when something draws them: headless runs keep the play and
// emission state (which game code reads and tests check) and the one-shot timing, and move no
// particles. Their random spread comes from the effect's own generator, never the game's, so a
// drawn run and a headless run of one seed race the same.
#include <cstdint>
#include <random>
#include <vector>

#include "platform/core/Math.h"
#include "platform/scene/Component.h"

namespace dirtline {

class ParticleSystem : public Behaviour {
    DIRTLINE_COMPONENT(ParticleSystem)
public:
    struct Particle {
        glm::vec3 position{0.0f};  // world space
        glm::vec3 velocity{0.0f};
        float age = 0.0f;
        float lifetime = 1.0f;
    };

    bool looping = true;
    float duration = 5.0f;
    bool playOnAwake = true;
    bool destroyWhenDone = false;
    float startLifetime = 1.0f;
    float startSpeed = 2.0f;
    float startSize = 0.4f;
    float endSize = 1.2f;
    Color startColor{1.0f, 1.0f, 1.0f, 0.8f};
    Color endColor{1.0f, 1.0f, 1.0f, 0.0f};
    float emissionRate = 20.0f;  // a second
    int burst = 0;
    int maxParticles = 200;
    float gravity = 0.0f;        // units/s², down
    float coneAngle = 20.0f;     // degrees around the object's +z
    float radius = 0.1f;         // of the emitting disc

    void fields(FieldVisitor& v) override;

    void Play();
    void Stop();
    void Clear();
    bool isPlaying() const { return _playing; }
    bool emissionEnabled() const { return _emission; }
    void setEmissionEnabled(bool on) { _emission = on; }
    void Emit(int count);

    const std::vector<Particle>& particles() const { return _particles; }
    // Interpolated along a particle's life.
    float sizeAt(const Particle& p) const;
    Color colorAt(const Particle& p) const;

    void Awake() override;
    void Update() override;

private:
    void simulate(float dt);

    bool _playing = false;
    bool _played = false;
    float _stoppedFor = 0.0f;
    bool _emission = true;
    float _playedFor = 0.0f;
    float _toEmit = 0.0f;
    std::vector<Particle> _particles;
    std::mt19937_64 _random{0x5eed};
};

}  // namespace dirtline
