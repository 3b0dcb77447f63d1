#include "platform/physics/ContactTracker.h"

#include <algorithm>
#include <tuple>

#include "platform/app/Engine.h"
#include "platform/physics/PhysicsWorld.h"

namespace dirtline {
namespace {

bool keyLess(const auto& x, const auto& y) { return std::tie(x.ia, x.ib) < std::tie(y.ia, y.ib); }

glm::vec3 stepVelocity(Collider& c) {
    Rigidbody* rb = c.attachedRigidbody();
    return rb && !rb->isKinematic() ? rb->state().stepVelocity : glm::vec3(0.0f);
}

}  // namespace

void ContactTracker::collect(btDispatcher& dispatcher) {
    _touches.clear();
    int manifolds = dispatcher.getNumManifolds();
    for (int i = 0; i < manifolds; ++i) {
        const btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
        for (int k = 0; k < m->getNumContacts(); ++k) {
            const btManifoldPoint& point = m->getContactPoint(k);
            Collider* c0 = PhysicsWorld::colliderOf(m->getBody0(), point.m_index0);
            Collider* c1 = PhysicsWorld::colliderOf(m->getBody1(), point.m_index1);
            if (!c0 || !c1 || c0 == c1) continue;
            Touch t;
            t.swapped = c0->creationId() > c1->creationId();
            t.pair.a = t.swapped ? c1 : c0;
            t.pair.b = t.swapped ? c0 : c1;
            t.pair.ia = t.pair.a->creationId();
            t.pair.ib = t.pair.b->creationId();
            t.pair.trigger = c0->state()->trigger || c1->state()->trigger;
            t.manifold = m;
            t.order = i;
            t.point = k;
            _touches.push_back(t);
        }
    }
    std::sort(_touches.begin(), _touches.end(), [](const Touch& x, const Touch& y) {
        return std::tie(x.pair.ia, x.pair.ib, x.order, x.point) < std::tie(y.pair.ia, y.pair.ib, y.order, y.point);
    });

    for (bool triggers : {true, false}) {
        _next.clear();
        for (const Touch& t : _touches)
            if (t.pair.trigger == triggers &&
                (_next.empty() || _next.back().ia != t.pair.ia || _next.back().ib != t.pair.ib))
                _next.push_back(t.pair);
        diff(triggers ? _triggers : _contacts, _next, triggers);
    }
}

void ContactTracker::diff(std::vector<Pair>& last, std::vector<Pair>& next, bool triggers) {
    if (triggers)
        _exits.clear();
    else
        _beginCount = 0;
    std::size_t i = 0;
    for (std::size_t j = 0; j <= next.size(); ++j) {
        // Pairs of `last` ordered before next[j] (or all that remain) have ended.
        while (i < last.size() && (j == next.size() || keyLess(last[i], next[j]))) {
            if (triggers && last[i].live) _exits.push_back(last[i]);
            ++i;
        }
        if (j == next.size()) break;
        Pair& n = next[j];
        // A trigger pair carries on only once its enter went out (dispatch may not have got to it).
        bool kept = i < last.size() && !keyLess(next[j], last[i]) && last[i].live &&
                    (!triggers || (last[i].heardA && last[i].heardB));
        if (i < last.size() && !keyLess(next[j], last[i])) ++i;
        n.live = true;
        n.fresh = !kept;
        n.heardA = n.heardB = kept;
        if (!triggers && n.fresh) {
            if (_beginCount == _begins.size()) _begins.emplace_back();
            _begins[_beginCount++].pair = j;
        }
    }
    last.swap(next);
    if (!triggers)
        for (std::size_t k = 0; k < _beginCount; ++k) {
            const Pair& p = last[_begins[k].pair];
            auto first = std::lower_bound(_touches.begin(), _touches.end(), p,
                                          [](const Touch& t, const Pair& q) { return keyLess(t.pair, q); });
            describe(_begins[k], static_cast<std::size_t>(first - _touches.begin()));
        }
}

void ContactTracker::describe(Begin& begin, std::size_t firstTouch) {
    const Pair& p = _contacts[begin.pair];
    auto side = [](Collision& about, Collider& other) {
        about.collider = &other;
        about.gameObject = &other.gameObject();
        about.rigidbody = other.attachedRigidbody();
        about.contacts.clear();
    };
    side(begin.aboutB, *p.b);
    side(begin.aboutA, *p.a);
    glm::vec3 va = stepVelocity(*p.a), vb = stepVelocity(*p.b);
    begin.aboutB.relativeVelocity = vb - va;
    begin.aboutA.relativeVelocity = va - vb;
    for (std::size_t k = firstTouch; k < _touches.size() && _touches[k].pair.ia == p.ia && _touches[k].pair.ib == p.ib;
         ++k) {
        const Touch& t = _touches[k];
        const btManifoldPoint& point = t.manifold->getContactPoint(t.point);
        glm::vec3 at =
            0.5f * (physics::toGlm(point.getPositionWorldOnA()) + physics::toGlm(point.getPositionWorldOnB()));
        // Bullet's normal points from body 1 toward body 0.
        glm::vec3 toward0 = physics::toGlm(point.m_normalWorldOnB);
        glm::vec3 towardA = t.swapped ? -toward0 : toward0;
        begin.aboutB.contacts.push_back({at, towardA});
        begin.aboutA.contacts.push_back({at, -towardA});
    }
}

void ContactTracker::dispatch() {
    // Game code below may make colliders leave (forget() only clears `live` flags) or join (which
    // waits for a flush), so these lists keep their size and their elements stay put meanwhile.
    for (const Pair& p : _exits) sendExit(p);
    for (Pair& p : _triggers) {
        if (!p.fresh || !p.live) continue;
        Collider& a = *p.a;
        Collider& b = *p.b;
        p.heardA = true;  // first, so that a handler which ends the pair sends this side its exit
        deliver(a, EngineCalls::triggerEnter, "OnTriggerEnter", [&b](Behaviour& r) { r.OnTriggerEnter(b); });
        if (!p.live) continue;
        p.heardB = true;
        deliver(b, EngineCalls::triggerEnter, "OnTriggerEnter", [&a](Behaviour& r) { r.OnTriggerEnter(a); });
    }
    // A stay goes out on every step the pair touches, the step of its enter included.
    for (Pair& p : _triggers) {
        if (!p.live || !p.heardA || !p.heardB) continue;
        Collider& a = *p.a;
        Collider& b = *p.b;
        deliver(a, EngineCalls::triggerStay, "OnTriggerStay", [&b](Behaviour& r) { r.OnTriggerStay(b); });
        if (p.live) deliver(b, EngineCalls::triggerStay, "OnTriggerStay", [&a](Behaviour& r) { r.OnTriggerStay(a); });
    }
    for (std::size_t k = 0; k < _beginCount; ++k) {
        const Begin& begin = _begins[k];
        const Pair& p = _contacts[begin.pair];
        if (!p.live) continue;
        deliver(*p.a, EngineCalls::collisionEnter, "OnCollisionEnter",
                [&begin](Behaviour& r) { r.OnCollisionEnter(begin.aboutB); });
        if (p.live)
            deliver(*p.b, EngineCalls::collisionEnter, "OnCollisionEnter",
                    [&begin](Behaviour& r) { r.OnCollisionEnter(begin.aboutA); });
    }
    // They name colliders that the end of this frame may delete.
    _exits.clear();
    _beginCount = 0;
}

void ContactTracker::forget(Collider& collider, bool notify) {
    for (Pair& p : _triggers) {
        if (!p.live || (p.a != &collider && p.b != &collider)) continue;
        p.live = false;
        if (notify) sendExit(p);
    }
    for (Pair& p : _contacts)
        if (p.a == &collider || p.b == &collider) p.live = false;
}

// Each side hears the exit only if it heard the enter.
void ContactTracker::sendExit(const Pair& p) {
    Collider& a = *p.a;
    Collider& b = *p.b;
    if (p.heardA) deliver(a, EngineCalls::triggerExit, "OnTriggerExit", [&b](Behaviour& r) { r.OnTriggerExit(b); });
    if (p.heardB) deliver(b, EngineCalls::triggerExit, "OnTriggerExit", [&a](Behaviour& r) { r.OnTriggerExit(a); });
}

template <class Call>
void ContactTracker::deliver(Collider& self, unsigned event, const char* operation, Call&& call) {
    GameObject& object = self.gameObject();
    deliverTo(object, event, operation, call);
    Rigidbody* body = self.attachedRigidbody();
    if (body && &body->gameObject() != &object) deliverTo(body->gameObject(), event, operation, call);
}

template <class Call>
void ContactTracker::deliverTo(GameObject& object, unsigned event, const char* operation, Call& call) {
    // Disabled behaviours hear contacts too, so that one can enable itself in response; inactive
    // and dying objects hear nothing.
    if (object.markedForDestroy() || !object.activeInHierarchy()) return;
    const auto& components = object.components();
    std::size_t count = components.size();  // components added by a handler wait for the next event
    for (std::size_t i = 0; i < count && i < components.size(); ++i) {
        Component& c = *components[i];
        if (!c.receives(event)) continue;  // only behaviours receive any
        auto& b = static_cast<Behaviour&>(c);
        _engine.invoke(b, operation, [&] { call(b); });
    }
}

}  // namespace dirtline
