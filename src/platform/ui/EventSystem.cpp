/*
 * Changes the selection in a fixed order: store the new object, tell the old one, then tell the
 * new one. Handlers therefore already read the new selection, and a flag keeps them from changing
 * it midway.
 */
#include "platform/ui/EventSystem.h"

#include "platform/app/Engine.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/UiSystem.h"

namespace dirtline {

GameObject* EventSystem::currentSelectedGameObject() const {
    if (!_selected || _selected->markedForDestroy() || !_selected->activeInHierarchy()) return nullptr;
    return _selected;
}

void EventSystem::SetSelectedGameObject(GameObject* object) {
    if (_selecting) {
        Log::warning("EventSystem on '" + gameObject().path() + "': selection changed while already selecting; ignored");
        return;
    }
    GameObject* old = currentSelectedGameObject();
    // An inactive stored object reads as null, so a request for null must still get past here to
    // clear the pointer.
    if (object == old && object == _selected) return;
    _selecting = true;
    _selected = object;
    if (object)
        if (UiSystem* ui = engine().system<UiSystem>()) ui->trackSelection(*this);
    if (old && old != object) notify(old, false);
    if (object && object != old) notify(object, true);
    _selecting = false;
}

void EventSystem::notify(GameObject* object, bool selected) {
    // An OnDeselect handler may just have deactivated the object about to be told of its
    // selection.
    if (!object->activeInHierarchy()) return;
    for (Selectable* s : object->GetComponents<Selectable>()) {
        if (!s->isActiveAndEnabled()) continue;
        engine().invoke(*s, selected ? "OnSelect" : "OnDeselect", [&] { selected ? s->OnSelect() : s->OnDeselect(); });
    }
}

void EventSystem::OnDestroy() {
    if (UiSystem* ui = engine().system<UiSystem>()) ui->untrackSelection(*this);
}

}  // namespace dirtline
