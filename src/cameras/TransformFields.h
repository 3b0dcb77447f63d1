#pragma once
// Transform references in a component's field list. The field machinery knows references to
// objects, not to transforms, so a transform is visited as its object. Visiting them matters
// beyond loading and copying: the engine clears visited references to destroyed objects, which
// is how a camera learns that the car it followed is gone.
#include <string_view>
#include <vector>

#include "platform/scene/GameObject.h"

namespace dirtline {

inline void visitTransform(FieldVisitor& v, std::string_view name, Transform*& transform) {
    GameObject* object = transform ? &transform->gameObject() : nullptr;
    v(name, object);
    transform = object ? &object->transform() : nullptr;
}

inline void visitTransforms(FieldVisitor& v, std::string_view name, std::vector<Transform*>& transforms) {
    std::vector<GameObject*> objects;
    objects.reserve(transforms.size());
    for (Transform* t : transforms) objects.push_back(t ? &t->gameObject() : nullptr);
    v(name, objects);
    transforms.clear();
    for (GameObject* o : objects) transforms.push_back(o ? &o->transform() : nullptr);
}

}  // namespace dirtline
