#pragma once
// Base of the widgets a player operates. It is usable when its own interactable flag and every
// governing canvas group allow it; the event system's selected object is the one keyboard input
// goes to. Pointer handlers here only track the look (hovered, pressed) for painting; what a
// widget does on a click or drag is in the subclasses.
#include "platform/scene/Component.h"
#include "platform/ui/PointerEvents.h"

namespace dirtline {

class Selectable : public Behaviour,
                   public IPointerDownHandler,
                   public IPointerUpHandler,
                   public IPointerEnterHandler,
                   public IPointerExitHandler {
    DIRTLINE_COMPONENT(Selectable)
public:
    enum class SelectionState { Normal, Highlighted, Pressed, Selected, Disabled };

    bool interactable = true;

    void fields(FieldVisitor& v) override { v("interactable", interactable); }

    bool IsInteractable() const;
    // Makes this object the event system's selected object.
    void Select();
    bool isSelected() const;
    SelectionState currentSelectionState() const;

    // Called by the event system when its selection moves to or away from this object.
    virtual void OnSelect() {}
    virtual void OnDeselect() {}

    void OnPointerDown(PointerEventData& eventData) override;
    void OnPointerUp(PointerEventData& eventData) override;
    void OnPointerEnter(PointerEventData& eventData) override;
    void OnPointerExit(PointerEventData& eventData) override;
    void OnDisable() override;

private:
    int _pointersDown = 0;
    int _pointersInside = 0;
};

}  // namespace dirtline
