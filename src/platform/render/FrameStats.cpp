/*
 * Times each frame's drawing and shows averages in a text overlay. The drawing code brackets a
 * frame with beginDraw and then endDraw, which adds the frame to running totals and to a window
 * that is emptied at each refresh. The overlay's objects belong to the engine and are created by
 * the first toggleOverlay; forget clears the pointers to them.
 */
#include "platform/render/FrameStats.h"

#include <cstdio>

#include "platform/app/Engine.h"
#include "platform/scene/GameObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace dirtline {
namespace {

constexpr double refreshSeconds = 0.5;

}  // namespace

void FrameStats::beginDraw(Clock::time_point start) {
    _start = start;
    // The first frame has no earlier start to measure from, so its time is 0.
    _last.frameSeconds = _previousStart ? std::chrono::duration<double>(start - *_previousStart).count() : 0.0;
    _previousStart = start;
}

void FrameStats::endDraw(const DrawCounters& counters) {
    _last.drawSeconds = std::chrono::duration<double>(Clock::now() - _start).count();
    _last.counters = counters;
    _totalDrawSeconds += _last.drawSeconds;
    ++_framesDrawn;
    _windowSeconds += _last.frameSeconds;
    _windowFrameSeconds += _last.frameSeconds;
    _windowDrawSeconds += _last.drawSeconds;
    ++_windowFrames;
    // An empty text, as toggleOverlay leaves it, is filled at once rather than after the half
    // second.
    if (_windowSeconds >= refreshSeconds || !_text || _text->text.empty()) {
        refreshText();
        _windowSeconds = _windowFrameSeconds = _windowDrawSeconds = 0.0;
        _windowFrames = 0;
    }
}

void FrameStats::refreshText() {
    if (!_text || !overlayVisible() || _windowFrames == 0) return;
    const double frame = _windowFrameSeconds / _windowFrames, draw = _windowDrawSeconds / _windowFrames;
    char line[160];
    // With 30 frames in 0.5 s, frame is 0.0167 and the text reads 60.0 fps and 16.7 ms. A zero
    // average prints 0 fps instead of dividing by it.
    std::snprintf(line, sizeof line, "%.1f fps  frame %.1f ms  drawing %.1f ms  %d draw calls  %llu triangles",
                  frame > 0.0 ? 1.0 / frame : 0.0, frame * 1000.0, draw * 1000.0, _last.counters.drawCalls,
                  static_cast<unsigned long long>(_last.counters.triangles));
    _text->text = line;
}

void FrameStats::createOverlay() {
    GameObject& root = _engine.CreateGameObject(overlayName);
    _engine.DontDestroyOnLoad(root);
    root.AddComponent<Canvas>()->sortingOrder = overlaySortingOrder;
    GameObject& label = _engine.CreateGameObject("Text", &root.transform());
    auto* rect = label.AddComponent<RectTransform>();
    rect->anchorMin = rect->anchorMax = rect->pivot = glm::vec2(0.0f, 1.0f);
    rect->anchoredPosition = glm::vec2(12.0f, -8.0f);
    rect->sizeDelta = glm::vec2(900.0f, 30.0f);
    _text = label.AddComponent<Text>();
    _text->fontSize = 18;
    _text->alignment = "UpperLeft";
    _text->color = Color(1.0f, 0.95f, 0.3f, 1.0f);
    _text->raycastTarget = false;
    _overlay = &root;
    // Left inactive because toggleOverlay flips the state right after creating it, so the first
    // toggle shows it.
    root.SetActive(false);
}

void FrameStats::toggleOverlay() {
    if (!_overlay) createOverlay();
    _overlay->SetActive(!_overlay->activeSelf());
    if (_overlay->activeSelf()) {
        _text->text.clear();  // filled at the end of this frame's drawing
        _windowFrames = 0;
    }
}

bool FrameStats::overlayVisible() const { return _overlay && _overlay->activeSelf(); }

void FrameStats::forget(const GameObject& object) {
    // With _overlay null, the next toggleOverlay builds a new overlay. The call must come while
    // the text component still exists, since the check below reads its gameObject.
    if (&object == _overlay) _overlay = nullptr;
    if (_text && &object == &_text->gameObject()) _text = nullptr;
}

}  // namespace dirtline
