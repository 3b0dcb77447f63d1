#pragma once
// The frame statistics (frame time, time spent drawing, draw calls, triangles) and their overlay:
// a UI canvas of its own with one text, kept across scene loads, hidden until F3 shows it. The
// UI painter draws it like any other canvas; pointers pass through it.
#include <chrono>
#include <cstdint>
#include <optional>

#include "platform/render/RenderView.h"

namespace dirtline {

class Engine;
class GameObject;
class Text;

struct FrameStatistics {
    double frameSeconds = 0.0;  // from the start of the previous frame's drawing to this one's
    double drawSeconds = 0.0;   // spent drawing and presenting this frame
    DrawCounters counters;
};

class FrameStats {
public:
    static constexpr const char* overlayName = "FrameStats";
    static constexpr int overlaySortingOrder = 10000;

    explicit FrameStats(Engine& engine) : _engine(engine) {}

    using Clock = std::chrono::steady_clock;
    void beginDraw(Clock::time_point start);
    void endDraw(const DrawCounters& counters);
    const FrameStatistics& last() const { return _last; }
    double totalDrawSeconds() const { return _totalDrawSeconds; }
    std::uint64_t framesDrawn() const { return _framesDrawn; }

    // Shows or hides the overlay, creating it first.
    void toggleOverlay();
    bool overlayVisible() const;
    GameObject* overlay() const { return _overlay; }
    // The engine is deleting `object`: drop it if it is (or holds) the overlay.
    void forget(const GameObject& object);

private:
    void createOverlay();
    void refreshText();

    Engine& _engine;
    std::optional<Clock::time_point> _previousStart;
    Clock::time_point _start;
    FrameStatistics _last;
    double _totalDrawSeconds = 0.0;
    std::uint64_t _framesDrawn = 0;
    // Averages over the last half second keep the text readable.
    double _windowSeconds = 0.0, _windowFrameSeconds = 0.0, _windowDrawSeconds = 0.0;
    int _windowFrames = 0;
    GameObject* _overlay = nullptr;
    Text* _text = nullptr;
};

}  // namespace dirtline
