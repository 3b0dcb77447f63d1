#pragma once
// A state machine driven by named parameters. There are no clips here: a state is a name that
// drawing and sound may look at, and what an animation does lives with them. Once per frame, after
// the updates, the animator system takes the first transition whose conditions all hold: those
// from "Any" first, then those from the current state, each list in its order. Taking it enters
// the target state (a transition from "Any" may re-enter the current one), resets timeInState and
// resets the triggers its conditions tested; at most one transition is taken per frame. A
// transition without conditions is always taken.
//
// Parameters and the current state keep their values while the object is inactive. A name that
// is not a parameter of the right type, or not a state, logs a warning and changes nothing.
#include <initializer_list>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/scene/Component.h"

namespace dirtline {

class Animator : public Behaviour {
    DIRTLINE_COMPONENT(Animator)
public:
    static constexpr std::string_view anyState = "Any";

    struct Parameter {
        std::string name;
        std::string type = "bool";  // "bool", "int", "float" or "trigger"
        bool defaultBool = false;
        int defaultInt = 0;
        float defaultFloat = 0.0f;
        void fields(FieldVisitor& v) {
            v("name", name);
            v("type", type);
            v("defaultBool", defaultBool);
            v("defaultInt", defaultInt);
            v("defaultFloat", defaultFloat);
        }
    };
    struct Condition {
        std::string parameter;
        std::string mode = "If";  // If, IfNot (bool, trigger); Equals, NotEqual, Greater, Less (int, float)
        float threshold = 0.0f;
        void fields(FieldVisitor& v) {
            v("parameter", parameter);
            v("mode", mode);
            v("threshold", threshold);
        }
    };
    struct Transition {
        std::string from;  // a state name or "Any"
        std::string to;
        std::vector<Condition> conditions;
        void fields(FieldVisitor& v) {
            v("from", from);
            v("to", to);
            v("conditions", conditions);
        }
    };

    std::vector<Parameter> parameters;
    std::vector<std::string> states;
    std::string defaultState;  // empty: the first state
    std::vector<Transition> transitions;

    void fields(FieldVisitor& v) override {
        v("parameters", parameters);
        v("states", states);
        v("defaultState", defaultState);
        v("transitions", transitions);
    }
    void operations(OperationTable& ops) override {
        ops.add("SetTrigger", this, &Animator::SetTrigger);
        ops.add("ResetTrigger", this, &Animator::ResetTrigger);
        ops.add("Play", this, &Animator::Play);
    }

    void SetBool(const std::string& name, bool value);
    bool GetBool(const std::string& name) const;  // a trigger reads as whether it is set
    void SetInteger(const std::string& name, int value);
    int GetInteger(const std::string& name) const;
    void SetFloat(const std::string& name, float value);
    float GetFloat(const std::string& name) const;
    void SetTrigger(const std::string& name);
    void ResetTrigger(const std::string& name);

    // Enters the state at once.
    void Play(const std::string& state);
    const std::string& currentState() const;
    float timeInState() const { return _timeInState; }

    // One frame: the animator system calls this for each active, enabled animator.
    void step(float deltaTime);
    // Reports parameters, states and transitions that can never work.
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    struct Value {
        bool b = false;  // bools and triggers
        int i = 0;
        float f = 0.0f;
    };

    // The parameter of that name if it has one of the types; else warns and gives null.
    const Parameter* find(const std::string& name, std::string_view operation,
                          std::initializer_list<std::string_view> types) const;
    const Parameter* definition(std::string_view name) const;
    Value read(const Parameter& p) const;
    Value& slot(const Parameter& p);
    bool holds(const Condition& c) const;
    bool hasState(std::string_view name) const;
    const std::string& initialState() const;
    void enter(const std::string& state);
    void warn(const std::string& text) const;

    std::map<std::string, Value, std::less<>> _values;  // the parameters set so far; others read their defaults
    std::string _current;
    bool _entered = false;  // _current is set; until then the animator is in its initial state
    float _timeInState = 0.0f;
};

}  // namespace dirtline
