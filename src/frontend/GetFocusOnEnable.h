#pragma once
// Makes its object the UI's selected element whenever it is enabled, so that keyboard and
// controller navigation start from it.
#include "platform/scene/Component.h"

namespace dirtline {

class GetFocusOnEnable : public Behaviour {
    DIRTLINE_COMPONENT(GetFocusOnEnable)
public:
    void OnEnable() override;
};

}  // namespace dirtline
