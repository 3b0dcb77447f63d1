#pragma once
// Where sound is heard from. Without an enabled AudioListener in the scene the first enabled
// camera hears; with one, the listener wins.
#include "platform/scene/Component.h"

namespace dirtline {

class AudioListener : public Behaviour {
    DIRTLINE_COMPONENT(AudioListener)
};

}  // namespace dirtline
