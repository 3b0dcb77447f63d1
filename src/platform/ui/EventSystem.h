#pragma once
// Holds the selected object: the one keyboard input goes to. Selecting tells the selectables of
// the object losing the selection (OnDeselect) and then those of the one gaining it (OnSelect).
// An object that is inactive or being destroyed reads as no selection; the UI system forgets it
// for good when it is deleted.
#include "platform/scene/Component.h"

namespace dirtline {

class EventSystem : public Behaviour {
    DIRTLINE_COMPONENT(EventSystem)
public:
    GameObject* currentSelectedGameObject() const;
    // A call made from inside OnSelect or OnDeselect is refused with a warning.
    void SetSelectedGameObject(GameObject* object);

    // The stored selection, whatever its state; for the UI system's bookkeeping.
    GameObject* rawSelection() const { return _selected; }
    void forgetSelection() { _selected = nullptr; }

    void OnDestroy() override;

private:
    void notify(GameObject* object, bool selected);

    GameObject* _selected = nullptr;
    bool _selecting = false;
};

}  // namespace dirtline
