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
// tells the frame loop which of the per-frame calls the class overrides (most behaviours only
// react to events, and a race holds hundreds of them). A subclass that does not repeat the macro
// is called in every phase.
#define DIRTLINE_COMPONENT(Type)                                                                  \
public:                                                                                           \
    static constexpr std::string_view TypeName = #Type;                                           \
    std::string_view typeName() const override { return TypeName; }                              \
    unsigned framePhases() const override {                                                       \
        return typeid(*this) == typeid(Type) ? framePhasesOf<Type>() : ::dirtline::FramePhase::all; \
    }                                                                                             \
                                                                                                  \
private:                                                                                          \
    template <class Self>                                                                         \
    static constexpr unsigned framePhasesOf() {                                                   \
        if constexpr (std::is_base_of_v<::dirtline::Behaviour, Self>)                             \
            return ::dirtline::FramePhase::of<decltype(&Self::FixedUpdate), decltype(&Self::Update), \
                                              decltype(&Self::LateUpdate)>();                     \
        else                                                                                      \
            return 0;                                                                             \
    }                                                                                             \
                                                                                                  \
public:

class Component {
public:
    virtual ~Component() = default;
    Component() = default;
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;

    virtual std::string_view typeName() const = 0;
    // The frame-loop phases (FramePhase bits) this component's class implements.
    virtual unsigned framePhases() const { return 0; }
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
    friend class GameObject;
    GameObject* _gameObject = nullptr;
};

class Behaviour : public Component {
public:
    bool enabled() const { return _enabled; }
    void setEnabled(bool on);
    bool isActiveAndEnabled() const;
    unsigned framePhases() const override;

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
    unsigned _phases = 0;        // FramePhase bits of its class, read once when added
    std::uint64_t _id = 0;       // creation order
};

// The per-frame calls, as bits. A class implements one when its member is not Behaviour's own.
struct FramePhase {
    static constexpr unsigned fixedUpdate = 1, update = 2, lateUpdate = 4, all = 7;
    template <class FixedUpdateMember, class UpdateMember, class LateUpdateMember>
    static constexpr unsigned of() {
        using Inherited = void (Behaviour::*)();
        return (std::is_same_v<FixedUpdateMember, Inherited> ? 0 : fixedUpdate) |
               (std::is_same_v<UpdateMember, Inherited> ? 0 : update) |
               (std::is_same_v<LateUpdateMember, Inherited> ? 0 : lateUpdate);
    }
};

}  // namespace dirtline
