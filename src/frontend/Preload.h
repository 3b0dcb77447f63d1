#pragma once
// The boot scene's behaviour: once the persistent profile objects of the boot scene exist, go on
// to the main menu.
#include "platform/scene/Component.h"

namespace dirtline {

class Preload : public Behaviour {
    DIRTLINE_COMPONENT(Preload)
public:
    static constexpr const char* mainMenuScene = "Main_Menu";
    void Start() override;
};

}  // namespace dirtline
