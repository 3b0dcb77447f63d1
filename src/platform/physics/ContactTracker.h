#pragma once
// Private to the physics: turns the contact manifolds of one step into trigger enter / stay /
// exit and collision begin events. collect() runs right after the Bullet step and copies out all
// it needs, so dispatch() may run game code that changes the world; forget() ends the pairs of
// a collider that leaves.
#include <cstdint>
#include <vector>

#include "platform/physics/PhysicsTypes.h"

class btDispatcher;
class btPersistentManifold;

namespace dirtline {

class Behaviour;
class Engine;

class ContactTracker {
public:
    explicit ContactTracker(Engine& engine) : _engine(engine) {}

    // Reads this step's touching collider pairs from the dispatcher and diffs them with the last.
    void collect(btDispatcher& dispatcher);
    // Sends the events of the last collect(): exits, enters, stays (the new pairs' too), then
    // collision begins.
    void dispatch();
    // The collider's pairs end now. With `notify`, each trigger pair whose enter went out gets its
    // exit at once, while the collider is still whole.
    void forget(Collider& collider, bool notify);

private:
    struct Pair {
        Collider* a = nullptr;  // lower creation id
        Collider* b = nullptr;
        std::uint64_t ia = 0, ib = 0;
        bool live = true;                     // false once either side left the world
        bool heardA = false, heardB = false;  // each side has had its enter
        bool fresh = true;                    // began in the last collect()
        bool trigger = false;
    };
    struct Touch {
        Pair pair;
        const btPersistentManifold* manifold = nullptr;
        int order = 0;  // the manifold's index: with `point`, a total and repeatable order
        int point = 0;
        bool swapped = false;  // manifold body 0 is pair.b
    };
    struct Begin {
        std::size_t pair = 0;      // index in _contacts
        Collision aboutB, aboutA;  // what each side receives
    };

    void diff(std::vector<Pair>& last, std::vector<Pair>& next, bool triggers);
    void describe(Begin& begin, std::size_t firstTouch);
    template <class Call>
    void deliver(Collider& self, unsigned event, const char* operation, Call&& call);
    template <class Call>
    void deliverTo(GameObject& object, unsigned event, const char* operation, Call& call);
    void sendExit(const Pair& pair);

    Engine& _engine;
    std::vector<Touch> _touches;             // this step's contact points, sorted by pair
    std::vector<Pair> _triggers, _contacts;  // touching now, sorted by (ia, ib)
    std::vector<Pair> _next;
    std::vector<Pair> _exits;  // trigger pairs that ended in the last collect()
    std::vector<Begin> _begins;
    std::size_t _beginCount = 0;
};

}  // namespace dirtline
