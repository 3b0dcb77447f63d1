#pragma once
// The common behaviour of the race camera rigs. A rig is a scene object carrying one camera
// behaviour and a camera on itself or among its children. The race set-up fills the lists of
// cars to follow and activates one rig at a time; the active rig moves its camera at the moment
// its UpdateMode names, and an inactive rig does not update at all.
#include <vector>

#include "platform/scene/Component.h"

namespace dirtline {

class Camera;

// When a rig updates; stored as an integer in scene files.
enum class UpdateType {
    PhysicsStep = 0,  // each fixed physics step, with the fixed step as elapsed time
    LateFrame = 1,    // late in each frame, after all per-frame work
    Frame = 2,        // once per frame
};

class CameraController : public Behaviour {
    DIRTLINE_COMPONENT(CameraController)
public:
    UpdateType UpdateMode = UpdateType::PhysicsStep;
    std::vector<Transform*> HumanPlayers;  // filled by the race set-up
    std::vector<Transform*> BotPlayers;    // filled by the race set-up
    bool GameHasStarted = false;           // set by the race loop at the start signal

    void fields(FieldVisitor& v) override;

    // True when the rig can only follow one car.
    virtual bool IsSinglePlayerCamera() const = 0;
    void Awake() override;
    // Forgets whatever car the rig picked, so that its next update picks again from the lists.
    virtual void RefreshTargets() = 0;
    // Moves the rig; called by the update operations below according to UpdateMode.
    virtual void CameraUpdate() = 0;
    void Update() override;
    void LateUpdate() override;
    void FixedUpdate() override;

    // The rig's camera; a rig without one is a scene set-up error, which ends the calling update.
    Camera& camera() const;

protected:
    // The car a single-car rig follows: the first human car, else the first AI car, else none.
    Transform* firstCar() const;
    // Elapsed time of the current update: the fixed step inside a physics step, else the frame time.
    float deltaTime() const;

    Camera* _camera = nullptr;
};

}  // namespace dirtline
