/*
 * Stops the sparks effect once when the car starts; an unset effect is skipped.
 */
#include "vehicles/SolidObstacleParticlesEmitter.h"

#include "platform/render/ParticleSystem.h"

namespace dirtline {

void SolidObstacleParticlesEmitter::fields(FieldVisitor& v) { v("Sparkles", Sparkles); }

void SolidObstacleParticlesEmitter::Initialization() {
    if (Sparkles) Sparkles->Stop();
}

}  // namespace dirtline
