/*
 * Passes a behaviour's enabled changes and coroutines on to the engine, with the behaviour itself
 * as the coroutines' owner.
 */
#include "platform/scene/Component.h"

#include "platform/app/Engine.h"

namespace dirtline {

void Behaviour::setEnabled(bool on) {
    // Setting the same value again must not notify the engine.
    if (on == _enabled) return;
    _enabled = on;
    engine().behaviourEnabledChanged(*this);
}

bool Behaviour::isActiveAndEnabled() const { return _enabled && gameObject().activeInHierarchy(); }

unsigned Behaviour::engineCalls() const { return EngineCalls::all; }

void Behaviour::StartCoroutine(Routine routine) { engine().scheduler().start(this, std::move(routine)); }

void Behaviour::StopAllCoroutines() { engine().scheduler().stopOwner(this); }

}  // namespace dirtline
