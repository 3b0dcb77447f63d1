#pragma once
// A panel behind a tab of the championship menus. The tabs only fade the panels in and out, and
// the panels share one place on the screen, so a faded-out panel would still catch the clicks
// meant for the one shown (the shop's buy buttons among them): a tab panel lets pointers through
// whenever its canvas group is fully transparent.
#include "platform/scene/Component.h"

namespace dirtline {

class TabPanel : public Behaviour {
    DIRTLINE_COMPONENT(TabPanel)
public:
    void Start() override { follow(); }
    void Update() override { follow(); }

private:
    void follow();
};

}  // namespace dirtline
