#pragma once
// Components and behaviours. A Component is data on a GameObject; a Behaviour adds the enabled
// flag and the lifecycle the frame loop calls. Every lifecycle call runs on the main thread and is
// wrapped by the engine: whatever it throws is logged with the object, the component and the
// operation, and the frame goes on.
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>

#include "platform/scene/Fields.h"
#include "platform/scene/Operations.h"
#include "platform/time/Routine.h"

namespace dirtline {

class Collider;
class Engine;
class GameObject;
class Transform;
struct Collision;

// Gives a component class its type name, used in scene files, log lines and the registry, and
// tells the engine which of its calls the class overrides (a race holds hundreds of behaviours,
// most of which only react to a few events). A subclass that does not repeat the macro receives
// every call.
#define DIRTLINE_COMPONENT(Type)                                                                               \
public:                                                                                                        \
    static constexpr std::string_view TypeName = #Type;                                                        \
    using DeclaredComponent = Type; /* the registry refuses a class whose own macro is missing */              \
    std::string_view typeName() const override { return TypeName; }                                            \
    unsigned engineCalls() const override {                                                                    \
        return typeid(*this) == typeid(Type) ? engineCallsOf<Type>() : ::dirtline::EngineCalls::all;           \
    }                                                                                                          \
                                                                                                               \
private:                                                                                                       \
    template <class Self>                                                                                      \
    static constexpr unsigned engineCallsOf() {                                                                \
        if constexpr (std::is_base_of_v<::dirtline::Behaviour, Self>)                                          \
            return ::dirtline::EngineCalls::of<decltype(&Self::FixedUpdate), decltype(&Self::Update),          \
                                               decltype(&Self::LateUpdate), decltype(&Self::OnTriggerEnter),   \
                                               decltype(&Self::OnTriggerStay), decltype(&Self::OnTriggerExit), \
                                               decltype(&Self::OnCollisionEnter)>();                           \
        else                                                                                                   \
            return 0;                                                                                          \
    }                                                                                                          \
                                                                                                               \
public:

class Component {
public:
    virtual ~Component() = default;
    Component() = default;
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;

    virtual std::string_view typeName() const = 0;
    // The EngineCalls bits of the calls this component's class overrides.
    virtual unsigned engineCalls() const { return 0; }
    // Whether the engine makes any of these calls (EngineCalls bits) on this component: read once
    // when it joins a live object, and never for plain components.
    bool receives(unsigned calls) const { return (_calls & calls) != 0; }
    // The scene-set fields, each with its default as the member initialiser.
    virtual void fields(FieldVisitor&) {}
    // The operations scene files may bind to and SendMessage may call.
    virtual void operations(OperationTable&) {}

    GameObject& gameObject() const { return *_gameObject; }
    Transform& transform() const;
    Engine& engine() const;
    const std::string& tag() const;
    bool CompareTag(std::string_view tag) const;

private:
    friend class Engine;
    friend class GameObject;
    GameObject* _gameObject = nullptr;
    unsigned _calls = 0;
};

class Behaviour : public Component {
public:
    bool enabled() const { return _enabled; }
    void setEnabled(bool on);
    bool isActiveAndEnabled() const;
    unsigned engineCalls() const override;

    // Lifecycle, called by the engine.
    virtual void Awake() {}        // once, when the object first becomes active (at creation if active)
    virtual void OnEnable() {}     // each time it becomes active and enabled
    virtual void OnDisable() {}    // each time it stops being active and enabled, and before destroy
    virtual void Start() {}        // once, before the first fixed update or update it receives
    virtual void FixedUpdate() {}  // each fixed step, before the physics step
    virtual void Update() {}       // each frame
    virtual void LateUpdate() {}   // each frame, after every Update and the timed sequences
    virtual void OnTriggerEnter(Collider&) {}
    virtual void OnTriggerStay(Collider&) {}
    virtual void OnTriggerExit(Collider&) {}
    virtual void OnCollisionEnter(const Collision&) {}
    virtual void OnDestroy() {}    // once, when the object or component is destroyed (if it awoke)

    // Starts a timed sequence owned by this behaviour: it runs at once up to its first wait and
    // ends, never to resume, when this behaviour is destroyed.
    void StartCoroutine(Routine routine);
    void StopAllCoroutines();

    int executionOrder() const { return _order; }
    std::uint64_t creationId() const { return _id; }

private:
    friend class Engine;
    friend class GameObject;
    bool _enabled = true;
    bool _awoken = false;
    bool _started = false;
    bool _enableCalled = false;  // OnEnable ran and OnDisable has not since
    bool _destroyed = false;
    int _order = 0;              // execution order of the type
    std::uint64_t _id = 0;       // creation order
};

// The engine's calls to a behaviour that it skips where the class keeps Behaviour's empty one.
struct EngineCalls {
    static constexpr unsigned fixedUpdate = 1, update = 2, lateUpdate = 4;  // the frame loop's phases
    static constexpr unsigned triggerEnter = 8, triggerStay = 16, triggerExit = 32, collisionEnter = 64;
    static constexpr unsigned all = 127;

    // The bits of the members (pointer-to-member types, in the order above) not inherited from
    // Behaviour itself.
    template <class FixedUpdate, class Update, class LateUpdate, class TriggerEnter, class TriggerStay,
              class TriggerExit, class CollisionEnter>
    static constexpr unsigned of() {
        using Frame = void (Behaviour::*)();
        using Trigger = void (Behaviour::*)(Collider&);
        return bit<FixedUpdate, Frame>(fixedUpdate) | bit<Update, Frame>(update) | bit<LateUpdate, Frame>(lateUpdate) |
               bit<TriggerEnter, Trigger>(triggerEnter) | bit<TriggerStay, Trigger>(triggerStay) |
               bit<TriggerExit, Trigger>(triggerExit) |
               bit<CollisionEnter, void (Behaviour::*)(const Collision&)>(collisionEnter);
    }

private:
    template <class Member, class Inherited>
    static constexpr unsigned bit(unsigned b) {
        return std::is_same_v<Member, Inherited> ? 0 : b;
    }
};

}  // namespace dirtline
