#include "scenery/Train.h"

#include "platform/app/Engine.h"
#include "platform/core/Random.h"

namespace dirtline {

void Train::Start() {
    // Half-open, as every whole-number draw: 44 is never drawn.
    currentTime = static_cast<float>(Random::Range(20, 44));
}

void Train::Update() {
    const float dt = engine().time().deltaTime();
    currentTime -= dt;
    if (currentTime <= 0.0f) transform().Translate(transform().right() * (-speed * dt));
}

}  // namespace dirtline
