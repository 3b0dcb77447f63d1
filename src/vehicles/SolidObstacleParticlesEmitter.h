#pragma once
// Holds a car's sparks effect and keeps it stopped from the car's start on; nothing plays it.
#include "vehicles/SolidBehaviourExtender.h"

namespace dirtline {

class ParticleSystem;

class SolidObstacleParticlesEmitter : public SolidBehaviourExtender {
    DIRTLINE_COMPONENT(SolidObstacleParticlesEmitter)
public:
    ParticleSystem* Sparkles = nullptr;

    void fields(FieldVisitor& v) override;
    void Update() override {}

protected:
    void Initialization() override;
};

}  // namespace dirtline
