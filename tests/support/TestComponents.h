#pragma once
// Small components for engine tests: a recorder of lifecycle calls and a holder of references.
#include <string>
#include <vector>

#include "platform/app/Engine.h"

namespace dirtline::test {

// Every recorder appends "<object>:<call>" here.
std::vector<std::string>& journal();

class Recorder : public Behaviour {
    DIRTLINE_COMPONENT(Recorder)
public:
    int value = 0;
    std::string label;
    bool throwInUpdate = false;

    void fields(FieldVisitor& v) override {
        v("value", value);
        v("label", label);
        v("throwInUpdate", throwInUpdate);
    }
    void operations(OperationTable& ops) override {
        ops.add("Ping", this, &Recorder::Ping);
        ops.add("SetLabel", this, &Recorder::SetLabel);
    }
    void Ping() { note("Ping"); }
    void SetLabel(const std::string& text) { label = text; }

    void Awake() override { note("Awake"); }
    void OnEnable() override { note("OnEnable"); }
    void OnDisable() override { note("OnDisable"); }
    void Start() override { note("Start"); }
    void FixedUpdate() override { note("FixedUpdate"); }
    void Update() override {
        note("Update");
        if (throwInUpdate) throw std::runtime_error("boom");
    }
    void LateUpdate() override { note("LateUpdate"); }
    void OnDestroy() override { note("OnDestroy"); }

private:
    void note(const char* what) { journal().push_back(gameObject().name() + ":" + what); }
};

// A behaviour that runs before Recorder (lower execution order).
class EarlyRecorder : public Recorder {
    DIRTLINE_COMPONENT(EarlyRecorder)
};

class Holder : public Behaviour {
    DIRTLINE_COMPONENT(Holder)
public:
    GameObject* target = nullptr;
    Recorder* recorder = nullptr;
    std::vector<GameObject*> targets;
    glm::vec3 offset{0.0f};
    float speed = 1.5f;
    std::vector<int> numbers;

    void fields(FieldVisitor& v) override {
        v("target", target);
        v("recorder", recorder);
        v("targets", targets);
        v("offset", offset);
        v("speed", speed);
        v("numbers", numbers);
    }
};

// An engine on tests/data with the test components registered; the save folder is fresh.
EngineConfig testConfig(const std::string& name);
void registerTestComponents(Engine& engine);

// Only the calls of one kind ("Update") or of one object ("a:"), in order.
std::vector<std::string> filtered(const std::string& fragment);

}  // namespace dirtline::test
