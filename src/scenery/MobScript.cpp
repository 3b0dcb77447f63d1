/*
 * Draws a spectator's random choices once in Awake, then plays the clip in Start and repeats the
 * action from a coroutine, so interval and action stay the same for its lifetime.
 */
#include "scenery/MobScript.h"

#include <stdexcept>

#include "platform/anim/Animator.h"
#include "platform/core/Random.h"
#include "platform/scene/GameObject.h"

namespace dirtline {

void MobScript::fields(FieldVisitor& v) { v("anims", anims); }

void MobScript::Awake() {
    animator = gameObject().GetComponent<Animator>();
    // An empty list has no valid index; Start throws before this number is used.
    rndNumber = Random::Range(0, static_cast<int>(anims.size()));
    rndNumber2 = Random::Range(6, 14);
    rndNumber3 = Random::Range(0, 2);
}

void MobScript::Start() {
    if (!animator) throw std::runtime_error("MobScript on " + gameObject().name() + " has no Animator");
    if (anims.empty()) throw std::runtime_error("MobScript on " + gameObject().name() + " has no clips");
    animator->Play(anims[static_cast<std::size_t>(rndNumber)]);
    StartCoroutine(act());
}

Routine MobScript::act() {
    for (;;) {
        co_await WaitSeconds{static_cast<double>(rndNumber2)};
        animator->SetInteger("act", rndNumber3);
        co_await NextFrame{};
    }
}

}  // namespace dirtline
