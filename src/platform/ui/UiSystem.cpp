/*
 * Drains queued input into handler calls. Text and keys go to the input field that holds the
 * selection; a pointer event goes through moveTo, which casts a ray and updates hover and drag,
 * and then on to press or release. Those steps talk to each other only through the
 * PointerEventData kept per pointer id, so moveTo has to store the object under the pointer before
 * press reads it. handlerTarget picks the receiver by climbing the parents, and execute makes the
 * calls. onDestroying clears dying objects out of that kept state, since the pointers in it
 * outlive a frame.
 */
#include "platform/ui/UiSystem.h"

#include <algorithm>

#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/InputField.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"

namespace dirtline {
namespace {

// A Behaviour has an enabled flag of its own, so it must be both enabled and active; for other
// components the active state of the object is enough.
bool usable(const Component& c) {
    if (auto* b = dynamic_cast<const Behaviour*>(&c)) return b->isActiveAndEnabled();
    return c.gameObject().activeInHierarchy();
}

// Accepts null, so callers can pass a target that was never found or was cleared by onDestroying.
bool live(const GameObject* o) { return o && !o->markedForDestroy() && o->activeInHierarchy(); }

// A graphic without a RectTransform can never be hit, because there is no rectangle to test the
// point against.
bool hits(const Graphic& g, glm::vec2 point) {
    if (!g.raycastTarget || !g.enabled()) return false;
    const RectTransform* rt = g.gameObject().GetComponent<RectTransform>();
    return rt && rt->screenRect().contains(point) && CanvasGroup::allowsRaycasts(g.gameObject());
}

// Depth first in drawing order, keeping the last graphic hit: the one drawn on top.
void raycastTree(const GameObject& o, glm::vec2 point, GameObject*& top) {
    // Returning here skips the children too, so an inactive or dying parent hides its whole
    // subtree from the pointer.
    if (!o.activeSelf() || o.markedForDestroy()) return;
    // A disabled nested canvas hides its subtree in the same way; disabled root canvases are
    // already left out by raycast.
    if (const Canvas* nested = o.GetComponent<Canvas>(); nested && !nested->enabled()) return;
    for (Graphic* g : o.GetComponents<Graphic>())
        if (hits(*g, point)) top = &g->gameObject();
    for (const Transform* child : o.transform().children()) raycastTree(child->gameObject(), point, top);
}

// Parent first, and inactive children are included, because they are destroyed along with their
// parent.
void collectTree(GameObject& o, std::vector<GameObject*>& out) {
    out.push_back(&o);
    for (Transform* child : o.transform().children()) collectTree(child->gameObject(), out);
}

}  // namespace

// Returns the nearest object, start included, that has a usable Handler component. A null start
// gives null, so a press on empty space finds no targets.
template <class Handler>
GameObject* UiSystem::handlerTarget(GameObject* start) {
    for (GameObject* o = start; o; o = o->transform().parent() ? &o->transform().parent()->gameObject() : nullptr)
        for (const auto& c : o->components())
            if (dynamic_cast<Handler*>(c.get()) && usable(*c)) return o;
    return nullptr;
}

// Does nothing for a null, inactive or dying target, so an object that one handler marks for
// destruction gets no later event of the same gesture.
template <class Handler, class Call>
void UiSystem::execute(GameObject* target, PointerEventData& pointer, const char* operation, Call call) {
    if (!live(target)) return;
    std::vector<Component*> components;  // a handler may add components
    for (const auto& c : target->components()) components.push_back(c.get());
    for (Component* c : components) {
        auto* handler = dynamic_cast<Handler*>(c);
        // usable is asked again right before each call, since an earlier handler on this object
        // may have disabled this component or deactivated the object.
        if (handler && usable(*c)) _engine.invoke(*c, operation, [&] { call(*handler, pointer); });
    }
}

void UiSystem::queuePointerDown(int id, glm::vec2 p) { _queue.push_back({InputKind::PointerDown, id, p, {}, {}}); }
void UiSystem::queuePointerMove(int id, glm::vec2 p) { _queue.push_back({InputKind::PointerMove, id, p, {}, {}}); }
void UiSystem::queuePointerUp(int id, glm::vec2 p) { _queue.push_back({InputKind::PointerUp, id, p, {}, {}}); }
void UiSystem::queueText(std::string utf8) { _queue.push_back({InputKind::Text, 0, {}, std::move(utf8), {}}); }
void UiSystem::queueKey(UiKey key) { _queue.push_back({InputKind::Key, 0, {}, {}, key}); }

void UiSystem::onInput() {
    std::vector<QueuedInput> batch;
    // Swapping first leaves _queue empty while handlers run: what they queue lands there for the
    // next call, and the batch being looped over cannot be reallocated.
    batch.swap(_queue);
    for (const QueuedInput& input : batch) handle(input);
}

void UiSystem::handle(const QueuedInput& input) {
    if (input.kind == InputKind::Text || input.kind == InputKind::Key) {
        InputField* field = editedField();
        // With no field being edited, text and keys are dropped, not kept for a field selected
        // later.
        if (!field) return;
        _engine.invoke(*field, "keyboard input", [&] {
            if (input.kind == InputKind::Text) return field->typeText(input.text);
            switch (input.key) {
                case UiKey::Backspace: return field->Backspace();
                case UiKey::SelectAll: return field->SelectAll();
                case UiKey::Enter: return field->Submit();
                case UiKey::Delete: return field->DeleteForward();
                case UiKey::Left: return field->MoveLeft();
                case UiKey::Right: return field->MoveRight();
                case UiKey::Home: return field->MoveToStart();
                case UiKey::End: return field->MoveToEnd();
            }
        });
        return;
    }

    auto [it, isNew] = _pointers.try_emplace(input.pointerId);
    PointerEventData& pointer = it->second;
    // A new pointer starts at its first reported position, so its first delta is zero. Without
    // this, a touch first seen at (300, 200) would appear to have moved there from the default
    // position.
    if (isNew) {
        pointer.pointerId = input.pointerId;
        pointer.position = input.position;
    }
    switch (input.kind) {
        case InputKind::PointerDown:
            // A second down without an up in between ends the earlier press first, at the old
            // position and over the old object, so its handlers still get their up.
            if (pointer.pressed) release(pointer);
            ++_pointerPresses;
            moveTo(pointer, input.position);
            press(pointer);
            break;
        case InputKind::PointerMove:
            moveTo(pointer, input.position);
            break;
        case InputKind::PointerUp:
            // Moving before releasing gives a drag its last step and lets release compare the
            // click target with what is under the final position.
            moveTo(pointer, input.position);
            if (pointer.pressed) release(pointer);
            // Exits are sent while the entry still exists. The erase has to come last, because
            // `pointer` refers into the map and dangles afterwards.
            if (input.pointerId != mousePointerId) {
                updateHover(pointer, nullptr);
                _pointers.erase(input.pointerId);
            }
            break;
        default:
            break;
    }
}

// The hover is brought up to date before the drag, so drag handlers see the object now under the
// pointer. A move that changes nothing still casts the ray, as the widgets may have moved, but
// sends no drag.
void UiSystem::moveTo(PointerEventData& pointer, glm::vec2 position) {
    pointer.delta = position - pointer.position;
    pointer.position = position;
    updateHover(pointer, raycast(position));
    if (pointer.pressed && pointer.delta != glm::vec2(0.0f)) updateDrag(pointer);
}

// Exits go to the objects the pointer left, enters to those it came into, innermost first;
// the objects it is still within hear nothing.
void UiSystem::updateHover(PointerEventData& pointer, GameObject* hit) {
    pointer.pointerCurrentRaycast = hit;
    if (hit == pointer.pointerEnter) return;
    std::vector<GameObject*> chain;
    for (GameObject* o = hit; o; o = o->transform().parent() ? &o->transform().parent()->gameObject() : nullptr)
        chain.push_back(o);
    std::vector<GameObject*> left = std::move(pointer.hovered);
    // The new state is stored before any handler runs, and the loops use local copies. Going from
    // button A to button B in panel P, left is {A, P} and chain is {B, P}: A gets an exit, B an
    // enter and P nothing.
    pointer.hovered = chain;
    pointer.pointerEnter = hit;
    auto contains = [](const std::vector<GameObject*>& v, GameObject* o) { return std::find(v.begin(), v.end(), o) != v.end(); };
    for (GameObject* o : left)
        if (!contains(chain, o))
            execute<IPointerExitHandler>(o, pointer, "OnPointerExit", [](auto& h, auto& e) { h.OnPointerExit(e); });
    for (GameObject* o : chain)
        if (!contains(left, o))
            execute<IPointerEnterHandler>(o, pointer, "OnPointerEnter", [](auto& h, auto& e) { h.OnPointerEnter(e); });
}

void UiSystem::updateDrag(PointerEventData& pointer) {
    if (!pointer.pointerDrag) return;
    if (!pointer.dragging) {
        float moved = glm::length(pointer.position - pointer.pressPosition);
        // Measured from the press position, not from the last move, so slow movement adds up. With
        // a threshold of 10, a pointer 6 right and 6 up of the press (about 8.5) waits, while 8
        // right and 6 up (exactly 10) starts the drag. A down handler can clear useDragThreshold
        // to start on the first movement.
        if (pointer.useDragThreshold && moved < dragThreshold) return;
        pointer.dragging = true;
        execute<IBeginDragHandler>(pointer.pointerDrag, pointer, "OnBeginDrag", [](auto& h, auto& e) { h.OnBeginDrag(e); });
        // A drag taken over by another object (a list holding buttons) ends the press on the first.
        if (pointer.pointerPress && pointer.pointerPress != pointer.pointerDrag) {
            execute<IPointerUpHandler>(pointer.pointerPress, pointer, "OnPointerUp", [](auto& h, auto& e) { h.OnPointerUp(e); });
            pointer.eligibleForClick = false;
            pointer.pointerPress = nullptr;
            pointer.rawPointerPress = nullptr;
        }
    }
    // Also reached on the move that began the drag, so OnBeginDrag is followed at once by an
    // OnDrag with the same position.
    execute<IDragHandler>(pointer.pointerDrag, pointer, "OnDrag", [](auto& h, auto& e) { h.OnDrag(e); });
}

void UiSystem::press(PointerEventData& pointer) {
    GameObject* hit = pointer.pointerCurrentRaycast;
    pointer.pressed = true;
    pointer.eligibleForClick = true;
    pointer.dragging = false;
    pointer.useDragThreshold = true;
    pointer.pressPosition = pointer.position;
    // Selection changes before the down handler is called, so that handler already sees the new
    // selection.
    select(hit);
    GameObject* downTarget = handlerTarget<IPointerDownHandler>(hit);
    pointer.rawPointerPress = hit;
    pointer.pointerClick = handlerTarget<IPointerClickHandler>(hit);
    // An object that handles clicks but not downs still counts as pressed, so it can get the up
    // and can lose its press to a drag by another object.
    pointer.pointerPress = downTarget ? downTarget : pointer.pointerClick;
    // The three targets are looked up separately and may be different objects: a button can take
    // the down and the click while a list above it takes the drag.
    pointer.pointerDrag = handlerTarget<IDragHandler>(hit);
    execute<IPointerDownHandler>(downTarget, pointer, "OnPointerDown", [](auto& h, auto& e) { h.OnPointerDown(e); });
}

// The order is up, click, end of drag, and only then the reset, so every handler still sees the
// press it belongs to.
void UiSystem::release(PointerEventData& pointer) {
    execute<IPointerUpHandler>(pointer.pointerPress, pointer, "OnPointerUp", [](auto& h, auto& e) { h.OnPointerUp(e); });
    // Compares click handlers, not raw hits: pressing a button's label and letting go over its
    // icon still clicks. The lookup follows the up handler, so a button disabled there is no
    // longer found. A drag handled by the pressed object itself leaves the click eligible.
    GameObject* clickHere = handlerTarget<IPointerClickHandler>(pointer.pointerCurrentRaycast);
    if (pointer.eligibleForClick && pointer.pointerClick && pointer.pointerClick == clickHere)
        execute<IPointerClickHandler>(pointer.pointerClick, pointer, "OnPointerClick", [](auto& h, auto& e) { h.OnPointerClick(e); });
    if (pointer.dragging)
        execute<IEndDragHandler>(pointer.pointerDrag, pointer, "OnEndDrag", [](auto& h, auto& e) { h.OnEndDrag(e); });
    pointer.pressed = false;
    pointer.eligibleForClick = false;
    pointer.dragging = false;
    pointer.rawPointerPress = nullptr;
    pointer.pointerPress = nullptr;
    pointer.pointerClick = nullptr;
    pointer.pointerDrag = nullptr;
}

void UiSystem::select(GameObject* hit) {
    EventSystem* events = eventSystem();
    if (!events) return;
    Selectable* selectable = nullptr;
    for (GameObject* o = hit; o && !selectable; o = o->transform().parent() ? &o->transform().parent()->gameObject() : nullptr)
        for (Selectable* s : o->GetComponents<Selectable>())
            if (s->isActiveAndEnabled()) {
                selectable = s;
                break;
            }
    // The search stops at the nearest enabled Selectable. If that one is not interactable the
    // selection is cleared; a parent further up is not tried.
    events->SetSelectedGameObject(selectable && selectable->IsInteractable() ? &selectable->gameObject() : nullptr);
}

InputField* UiSystem::editedField() const {
    EventSystem* events = eventSystem();
    GameObject* selected = events ? events->currentSelectedGameObject() : nullptr;
    if (!selected) return nullptr;
    for (InputField* f : selected->GetComponents<InputField>())
        if (f->isActiveAndEnabled()) return f;
    return nullptr;
}

GameObject* UiSystem::raycast(glm::vec2 screenPosition) const {
    std::vector<Canvas*> canvases;
    for (Canvas* c : _engine.ComponentsOfType<Canvas>())
        if (c->enabled() && c->isRootCanvas() && Engine::isFindable(c->gameObject())) canvases.push_back(c);
    // The sort must be stable: canvases with equal sortingOrder keep the order the engine lists
    // them in.
    std::stable_sort(canvases.begin(), canvases.end(),
                     [](const Canvas* a, const Canvas* b) { return a->sortingOrder < b->sortingOrder; });
    GameObject* top = nullptr;
    // `top` is carried from canvas to canvas, so a hit in a later one replaces an earlier hit and
    // a miss leaves it standing.
    for (const Canvas* c : canvases) raycastTree(c->gameObject(), screenPosition, top);
    return top;
}

std::optional<glm::vec2> UiSystem::screenCenter(const GameObject& widget) const {
    const RectTransform* rt = widget.GetComponent<RectTransform>();
    if (!rt) return std::nullopt;
    return rt->screenRect().center();
}

EventSystem* UiSystem::eventSystem() const {
    for (EventSystem* e : _engine.ComponentsOfType<EventSystem>())
        if (e->enabled() && Engine::isFindable(e->gameObject())) return e;
    return nullptr;
}

// The result points into the map and is invalid once a touch's up has erased its entry, so it
// should not be kept across frames.
const PointerEventData* UiSystem::pointer(int pointerId) const {
    auto it = _pointers.find(pointerId);
    return it == _pointers.end() ? nullptr : &it->second;
}

// Adding the same system twice has no effect, so one entry stands for it however often its
// selection changes.
void UiSystem::trackSelection(EventSystem& events) {
    if (std::find(_selectionHolders.begin(), _selectionHolders.end(), &events) == _selectionHolders.end())
        _selectionHolders.push_back(&events);
}

void UiSystem::untrackSelection(EventSystem& events) {
    _selectionHolders.erase(std::remove(_selectionHolders.begin(), _selectionHolders.end(), &events),
                            _selectionHolders.end());
}

// Only pointers are compared here: whether the engine reports each object of a tree or just its
// root, nothing already deleted is read.
void UiSystem::onDestroying(GameObject& object) {
    if (_pointers.empty() && _selectionHolders.empty()) return;
    // The whole subtree is gathered because a pointer or a selection may refer to a child while
    // only the parent is reported.
    std::vector<GameObject*> dying;
    collectTree(object, dying);
    auto isDying = [&](const GameObject* o) { return o && std::find(dying.begin(), dying.end(), o) != dying.end(); };
    for (auto& [id, p] : _pointers) {
        // Cleared references turn into null targets, which execute ignores: a press whose button
        // is destroyed ends without an up or a click.
        for (GameObject** ref : {&p.pointerCurrentRaycast, &p.pointerEnter, &p.rawPointerPress, &p.pointerPress,
                                 &p.pointerClick, &p.pointerDrag})
            if (isDying(*ref)) *ref = nullptr;
        std::erase_if(p.hovered, isDying);
    }
    std::erase_if(_selectionHolders, [&](EventSystem* e) {
        // The selection is forgotten before the check below, so a system whose selected object is
        // dying leaves the list in this same pass.
        if (isDying(e->rawSelection())) e->forgetSelection();
        return isDying(&e->gameObject()) || !e->rawSelection();
    });
}

}  // namespace dirtline
