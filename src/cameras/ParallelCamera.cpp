#include "cameras/ParallelCamera.h"

#include "cameras/CameraSmoothing.h"
#include "platform/app/Engine.h"
#include "platform/input/Input.h"

namespace dirtline {

void ParallelCamera::fields(FieldVisitor& v) {
    CameraController::fields(v);
    v("MouseController", MouseController);
    v("DragSpeed", DragSpeed);
    v("Height", Height);
    v("XOffset", XOffset);
    v("ZOffset", ZOffset);
    v("_target", _target);  // visited so that the engine clears it with its car
}

void ParallelCamera::CameraUpdate() {
    if (MouseController) UpdateMouseController();
    if (!_target) _target = firstCar();
    if (!_target) return;
    glm::vec3 car = _target->position();
    Transform& rig = transform();
    rig.setPosition({car.x + XOffset, Height, car.z + ZOffset});
    rig.setRotation(uprightLookRotation(rig.position(), car, rig.rotation()));
}

void ParallelCamera::UpdateMouseController() {
    const Input& input = engine().requireSystem<Input>("input system");
    bool held = input.GetMouseButton(0);
    glm::vec2 mouse = input.mousePosition();
    if (held && !_buttonWasHeld) dragOrigin = glm::vec3(mouse, 0.0f);
    _buttonWasHeld = held;
    if (!held) return;
    // Every camera covers the whole screen, so viewport units are pixels over the screen size.
    glm::vec2 drag = (mouse - glm::vec2(dragOrigin)) / engine().screenSize();
    XOffset += drag.x * DragSpeed;
    ZOffset += drag.y * DragSpeed;
}

}  // namespace dirtline
