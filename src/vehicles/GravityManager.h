#pragma once
// Sets the physics' global gravity when its scene is created. The setting is process-wide and
// stays after the scene ends, until another GravityManager sets it.
#include "platform/scene/Component.h"

namespace dirtline {

class GravityManager : public Behaviour {
    DIRTLINE_COMPONENT(GravityManager)
public:
    static inline const glm::vec3 defaultGravity{0.0f, -29.4f, 0.0f};  // three times the usual 9.8 down
    glm::vec3 SceneGravity = defaultGravity;

    void fields(FieldVisitor& v) override { v("SceneGravity", SceneGravity); }
    void Awake() override;
};

}  // namespace dirtline
