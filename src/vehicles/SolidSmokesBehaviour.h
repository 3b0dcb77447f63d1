#pragma once
// Exhaust smoke: the effect keeps playing, and its emission is on exactly while the gas pedal is
// pressed forward.
#include "vehicles/SolidBehaviourExtender.h"

namespace dirtline {

class ParticleSystem;

class SolidSmokesBehaviour : public SolidBehaviourExtender {
    DIRTLINE_COMPONENT(SolidSmokesBehaviour)
public:
    ParticleSystem* Smokes = nullptr;  // required

    void fields(FieldVisitor& v) override;
    void Update() override;

protected:
    void Initialization() override;

    ParticleSystem* _smokes = nullptr;  // the emission switch
};

}  // namespace dirtline
