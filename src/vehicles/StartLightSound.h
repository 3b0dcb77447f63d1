#pragma once
// A start light's sound: each time its object lights up (is enabled) it plays Sound once through
// the scene's SoundManager. The race's lights switch on one after another, so a beep on each and
// the "GO" sound on the last give the countdown its rhythm without the race knowing of sound.
#include <string>

#include "platform/scene/Component.h"

namespace dirtline {

class StartLightSound : public Behaviour {
    DIRTLINE_COMPONENT(StartLightSound)
public:
    std::string Sound;  // a sound in data/sounds/

    void fields(FieldVisitor& v) override { v("Sound", Sound); }
    void OnEnable() override;
};

}  // namespace dirtline
