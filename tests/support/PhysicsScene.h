#pragma once
// Small physics worlds for the physics tests: an engine at 50 frames a second (one fixed step of
// 0.02 s a frame), boxes and bodies made in code, and a behaviour that logs the contact calls it
// receives as "<receiver>:<call>:<other object>@<fixed step>".
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/TestComponents.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"

namespace dirtline::test {

class ContactLog : public Behaviour {
    DIRTLINE_COMPONENT(ContactLog)
public:
    std::vector<std::string>* log = nullptr;
    std::vector<Collision> collisions;

    void OnTriggerEnter(Collider& other) override { note("Enter", other); }
    void OnTriggerStay(Collider& other) override { note("Stay", other); }
    void OnTriggerExit(Collider& other) override { note("Exit", other); }
    void OnCollisionEnter(const Collision& c) override {
        collisions.push_back(c);
        note("Collision", *c.collider);
    }

private:
    void note(const char* call, Collider& other) {
        log->push_back(gameObject().name() + ":" + call + ":" + other.gameObject().name() + "@" +
                       std::to_string(engine().time().fixedStepCount));
    }
};

class PhysicsScene : public ::testing::Test {
protected:
    explicit PhysicsScene(const char* folder = "physics")
        : engine(testConfig(folder)), physics(*engine.system<Physics>()) {
        engine.time().targetFrameRate = 50;
        Log::clear();
    }

    // An object with a box collider, built whole before it wakes (as a scene file would).
    GameObject& box(const std::string& name, glm::vec3 position, glm::vec3 size = glm::vec3(1.0f), bool trigger = false,
                    Transform* parent = nullptr) {
        GameObject& o = engine.createUnactivated(name, parent, false);
        o.transform().localPosition = position;
        auto* b = o.AddComponent<BoxCollider>();
        b->size = size;
        b->isTrigger = trigger;
        engine.activate(o);
        return o;
    }
    // A static ground box whose top face is at y = 0.
    GameObject& ground(const std::string& tag = "Ground") {
        GameObject& g = box("Ground", {0, -0.5f, 0}, {400, 1, 400});
        g.setTag(tag);
        return g;
    }
    Rigidbody& body(GameObject& o, float mass = 1.0f, bool gravity = true) {
        auto* rb = o.AddComponent<Rigidbody>();
        rb->setMass(mass);
        rb->setUseGravity(gravity);
        rb->setAngularDrag(0.0f);
        return *rb;
    }
    ContactLog& listen(GameObject& o) {
        auto* l = o.AddComponent<ContactLog>();
        l->log = &calls;
        return *l;
    }
    // The logged calls that contain `fragment`.
    std::vector<std::string> callsWith(const std::string& fragment) const {
        std::vector<std::string> out;
        for (const std::string& c : calls)
            if (c.find(fragment) != std::string::npos) out.push_back(c);
        return out;
    }
    std::string at(std::uint64_t step) const { return "@" + std::to_string(step); }
    std::uint64_t stepCount() const { return engine.time().fixedStepCount; }

    Engine engine;
    Physics& physics;
    std::vector<std::string> calls;
};

}  // namespace dirtline::test
