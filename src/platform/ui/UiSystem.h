#pragma once
// Turns pointer and keyboard input into UI events. Input is queued by the device layer (or a
// test, or the script runner) and handled in order during the input phase of the frame; handlers
// queueing more input see it handled next frame.
//
// Hit testing: the topmost raycast-target Graphic under the point, among active, enabled ones
// not under a canvas group that lets pointers through. Root canvases are drawn by sortingOrder
// (ties in creation order), each one's objects depth first, so what comes later is on top. An
// event goes to the first object from the hit up through its parents with an active handler of
// its kind, and to every such handler on that object.
//
// Each pointer is followed on its own (mouse -1, touches 0..n): enter and exit as the object
// under it changes (to each object of the hierarchy that it enters or leaves), down to the down
// handler (which also selects an interactable Selectable under it, else clears the selection), a
// drag once it has moved dragThreshold pixels from the press, up to whatever received the down,
// and a click when the up comes over the click handler that was pressed. A touch ends with its
// up and exits what it was over; the mouse stays. Every handler call is guarded by the engine.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/app/Engine.h"
#include "platform/ui/PointerEvents.h"

namespace dirtline {

class EventSystem;
class InputField;

enum class UiKey { Backspace, Enter, SelectAll, Delete, Left, Right, Home, End };

class UiSystem : public EngineSystem {
public:
    static constexpr float dragThreshold = 10.0f;  // screen pixels
    static constexpr int mousePointerId = -1;

    explicit UiSystem(Engine& engine) : _engine(engine) {}

    void queuePointerDown(int pointerId, glm::vec2 screenPosition);
    void queuePointerMove(int pointerId, glm::vec2 screenPosition);
    void queuePointerUp(int pointerId, glm::vec2 screenPosition);
    // Typed text (UTF-8) and editing keys go to the selected input field.
    void queueText(std::string utf8);
    void queueKey(UiKey key);

    void onInput() override;
    void onDestroying(GameObject& object) override;

    GameObject* raycast(glm::vec2 screenPosition) const;
    // The centre of the widget's RectTransform in screen pixels.
    std::optional<glm::vec2> screenCenter(const GameObject& widget) const;
    // The first active, enabled event system.
    EventSystem* eventSystem() const;
    // A pointer the system follows (the mouse after its first event, a touch while down), or null.
    const PointerEventData* pointer(int pointerId) const;
    // Pointer downs (clicks and touches) handled since the engine started, wherever they landed.
    std::uint64_t pointerPresses() const { return _pointerPresses; }

    // Event systems holding a selection, so that a deleted object is never read through them.
    void trackSelection(EventSystem& events);
    void untrackSelection(EventSystem& events);

private:
    enum class InputKind { PointerDown, PointerMove, PointerUp, Text, Key };
    struct QueuedInput {
        InputKind kind;
        int pointerId = 0;
        glm::vec2 position{0.0f};
        std::string text;
        UiKey key = UiKey::Enter;
    };

    void handle(const QueuedInput& input);
    void moveTo(PointerEventData& pointer, glm::vec2 position);
    void updateHover(PointerEventData& pointer, GameObject* hit);
    void updateDrag(PointerEventData& pointer);
    void press(PointerEventData& pointer);
    void release(PointerEventData& pointer);
    void select(GameObject* hit);
    InputField* editedField() const;

    template <class Handler>
    static GameObject* handlerTarget(GameObject* start);
    template <class Handler, class Call>
    void execute(GameObject* target, PointerEventData& pointer, const char* operation, Call call);

    Engine& _engine;
    std::vector<QueuedInput> _queue;
    std::map<int, PointerEventData> _pointers;  // a map: handlers hold references across inserts
    std::vector<EventSystem*> _selectionHolders;
    std::uint64_t _pointerPresses = 0;
};

}  // namespace dirtline
