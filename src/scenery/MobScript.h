#pragma once
// An animated spectator. At creation it picks one of its idle clips, an action interval and an
// action; it starts in the chosen clip and then, after every interval, sets its controller's
// integer "act" to its action. The engine has no clip type: a clip is named by the controller
// state that plays it, so `anims` lists state names.
#include <string>
#include <vector>

#include "platform/scene/Component.h"

namespace dirtline {

class Animator;

class MobScript : public Behaviour {
    DIRTLINE_COMPONENT(MobScript)
public:
    std::vector<std::string> anims;

    Animator* animator = nullptr;
    int rndNumber = 0;   // index into anims
    int rndNumber2 = 0;  // seconds between actions, 6 to 13
    int rndNumber3 = 0;  // the action, 0 or 1

    void fields(FieldVisitor& v) override;
    void Awake() override;
    // An empty clip list or a missing controller is a scene set-up fault: it ends Start with an
    // error, and the spectator never acts.
    void Start() override;

private:
    Routine act();
};

}  // namespace dirtline
