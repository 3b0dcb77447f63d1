/*
 * Runs a state machine over named parameters. The setters store values through find and slot, step
 * tests the transitions against them through holds, and both step and Play change state through
 * enter. Until the first enter, the current state is worked out from the state list on each call,
 * so it needs no setup. OnEnable and OnDisable join and leave the system that calls step, while
 * Awake only logs what does not match up.
 */
#include "platform/anim/Animator.h"
#include "platform/anim/AnimatorSystem.h"

#include <algorithm>

#include "platform/core/Log.h"
#include "platform/scene/GameObject.h"

namespace dirtline {
namespace {

// currentState returns a reference, so the empty answer needs an object that outlives the call.
const std::string noState;

bool isOneOf(std::string_view value, std::initializer_list<std::string_view> options) {
    return std::find(options.begin(), options.end(), value) != options.end();
}

// An unknown type fits no mode, so a condition on such a parameter never holds and blocks its
// transition.
bool modeFits(std::string_view type, std::string_view mode) {
    if (type == "bool" || type == "trigger") return isOneOf(mode, {"If", "IfNot"});
    if (type == "int" || type == "float") return isOneOf(mode, {"Equals", "NotEqual", "Greater", "Less"});
    return false;
}

}  // namespace

void Animator::warn(const std::string& text) const { Log::warning("Animator on '" + gameObject().path() + "': " + text); }

const Animator::Parameter* Animator::definition(std::string_view name) const {
    for (const Parameter& p : parameters)
        if (p.name == name) return &p;
    return nullptr;
}

// The operation name only serves the warning text. Callers must test for null: setters then store
// nothing, and getters return false or zero.
const Animator::Parameter* Animator::find(const std::string& name, std::string_view operation,
                                          std::initializer_list<std::string_view> types) const {
    const Parameter* p = definition(name);
    if (!p) {
        warn(std::string(operation) + ": no parameter named '" + name + "'");
        return nullptr;
    }
    if (!isOneOf(p->type, types)) {
        warn(std::string(operation) + ": parameter '" + name + "' is a " + p->type + " parameter");
        return nullptr;
    }
    return p;
}

// A trigger ignores defaultBool and starts unset, because only the "bool" type lets that default
// through.
Animator::Value Animator::read(const Parameter& p) const {
    if (auto it = _values.find(p.name); it != _values.end()) return it->second;
    return Value{p.type == "bool" && p.defaultBool, p.defaultInt, p.defaultFloat};
}

Animator::Value& Animator::slot(const Parameter& p) {
    auto it = _values.find(p.name);
    // The new entry is seeded with the defaults, so the caller can overwrite one member and leave
    // the others meaningful.
    if (it == _values.end()) it = _values.emplace(p.name, read(p)).first;
    return it->second;
}

void Animator::SetBool(const std::string& name, bool value) {
    if (const Parameter* p = find(name, "SetBool", {"bool"})) slot(*p).b = value;
}

bool Animator::GetBool(const std::string& name) const {
    const Parameter* p = find(name, "GetBool", {"bool", "trigger"});
    return p && read(*p).b;
}

void Animator::SetInteger(const std::string& name, int value) {
    if (const Parameter* p = find(name, "SetInteger", {"int"})) slot(*p).i = value;
}

int Animator::GetInteger(const std::string& name) const {
    const Parameter* p = find(name, "GetInteger", {"int"});
    return p ? read(*p).i : 0;
}

void Animator::SetFloat(const std::string& name, float value) {
    if (const Parameter* p = find(name, "SetFloat", {"float"})) slot(*p).f = value;
}

float Animator::GetFloat(const std::string& name) const {
    const Parameter* p = find(name, "GetFloat", {"float"});
    return p ? read(*p).f : 0.0f;
}

void Animator::SetTrigger(const std::string& name) {
    if (const Parameter* p = find(name, "SetTrigger", {"trigger"})) slot(*p).b = true;
}

void Animator::ResetTrigger(const std::string& name) {
    if (const Parameter* p = find(name, "ResetTrigger", {"trigger"})) slot(*p).b = false;
}

bool Animator::hasState(std::string_view name) const {
    return std::find(states.begin(), states.end(), name) != states.end();
}

// A defaultState that is not in the list falls back to the first state: with states Idle and Run
// and a default of Walk, this gives Idle.
const std::string& Animator::initialState() const {
    if (hasState(defaultState)) return defaultState;
    return states.empty() ? noState : states.front();
}

const std::string& Animator::currentState() const { return _entered ? _current : initialState(); }

void Animator::enter(const std::string& state) {
    _current = state;
    _entered = true;
    _timeInState = 0.0f;
}

void Animator::Play(const std::string& state) {
    if (!hasState(state)) {
        warn("Play: no state named '" + state + "'");
        return;
    }
    // Playing the current state again restarts its time. Triggers stay as they are, unlike in
    // step.
    enter(state);
}

bool Animator::holds(const Condition& c) const {
    const Parameter* p = definition(c.parameter);
    if (!p || !modeFits(p->type, c.mode)) return false;
    Value v = read(*p);
    if (c.mode == "If") return v.b;
    if (c.mode == "IfNot") return !v.b;
    // Ints are compared as floats, so a threshold may lie between whole numbers: 3 is Greater than
    // 2.5.
    float x = p->type == "int" ? static_cast<float>(v.i) : v.f;
    if (c.mode == "Equals") return x == c.threshold;
    if (c.mode == "NotEqual") return x != c.threshold;
    if (c.mode == "Greater") return x > c.threshold;
    // modeFits has already turned away every other mode, so only Less is left here.
    return x < c.threshold;
}

void Animator::step(float deltaTime) {
    const std::string current = currentState();
    const Transition* taken = nullptr;
    for (bool fromAny : {true, false}) {
        for (const Transition& t : transitions) {
            if (fromAny ? t.from != anyState : t.from != current) continue;
            // A transition to an unknown state is passed over before its conditions count, so a
            // later one can still be taken.
            if (!hasState(t.to)) continue;
            if (std::all_of(t.conditions.begin(), t.conditions.end(), [&](const Condition& c) { return holds(c); })) {
                taken = &t;
                break;
            }
        }
        if (taken) break;
    }
    if (!taken) {
        // Time grows only on frames without a transition. With steps of 0.02, a state reads 0
        // after the step that enters it and 0.02 after the next.
        _timeInState += deltaTime;
        return;
    }
    // Triggers are cleared only once a transition is chosen. One that was tested by a failed
    // transition stays set and can fire on a later frame.
    for (const Condition& c : taken->conditions)
        if (const Parameter* p = definition(c.parameter); p && p->type == "trigger") slot(*p).b = false;
    enter(taken->to);
}

void Animator::Awake() {
    for (const Parameter& p : parameters)
        if (!isOneOf(p.type, {"bool", "int", "float", "trigger"}))
            warn("parameter '" + p.name + "' has unknown type '" + p.type + "'");
    // An empty defaultState is a valid choice, so it gets no warning.
    if (!defaultState.empty() && !hasState(defaultState)) warn("no state named '" + defaultState + "' (defaultState)");
    for (const Transition& t : transitions) {
        if (t.from != anyState && !hasState(t.from)) warn("no state named '" + t.from + "' (transition from)");
        if (!hasState(t.to)) warn("no state named '" + t.to + "' (transition to)");
        for (const Condition& c : t.conditions) {
            const Parameter* p = definition(c.parameter);
            if (!p)
                warn("no parameter named '" + c.parameter + "' (transition " + t.from + " -> " + t.to + ")");
            else if (!modeFits(p->type, c.mode))
                warn("mode '" + c.mode + "' does not fit " + p->type + " parameter '" + c.parameter + "'");
        }
    }
}

void Animator::OnEnable() {
    if (auto* animators = engine().system<AnimatorSystem>()) animators->add(*this);
}

void Animator::OnDisable() {
    if (auto* animators = engine().system<AnimatorSystem>()) animators->remove(*this);
}

}  // namespace dirtline
