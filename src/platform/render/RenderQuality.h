#pragma once
// How much the drawing side spends on a frame: each level draws the 3D scene within a budget of
// pixels, at the window's full resolution where the window has no more than that and at a lower
// one otherwise, scaled up to the window in the one copy that shows it, so the scene costs about
// the same on a laptop's window as on a phone's far larger screen. High draws a 1280x720 window's
// pixels with the sun's shadow map; Low a quarter of them, with a soft blob under each BlobShadow
// object instead of the shadow map. The UI is painted at full resolution either way. A frame far
// over the budget (a scene's first, a hitch) counts as two budgets' work, so that it cannot push
// Auto down alone nor teach it a wrong ratio between the levels. Auto starts High and follows
// the frames' work (input to presented picture, not the sleep that caps the frame rate): after a
// second of frames over the budget it steps down, and it steps back up once High's cost,
// predicted from Low's by the ratio last seen between them, has fitted well within the budget for
// a while; each try at High doubles that while, so a scene right at the edge does not flicker.
// Headless it is kept but nothing reads it.
#include "platform/app/Engine.h"
#include "platform/core/Math.h"

namespace dirtline {

class RenderQuality : public EngineSystem {
public:
    enum class Mode { Auto, High, Low };
    enum class Level { High, Low };

    // A race caps its frames at 31 a second; a frame's work must fit in one of them.
    static constexpr double budgetSeconds = 1.0 / 31.0;
    // The most pixels of the 3D picture each level draws.
    static constexpr double highPixels = 1280.0 * 720.0;
    static constexpr double lowPixels = highPixels / 4.0;

    void setMode(Mode mode);
    Mode mode() const { return _mode; }
    // What a profile that has made no choice plays (Auto unless the platform knows better);
    // setting it puts it in force.
    void setDefaultMode(Mode mode);
    Mode defaultMode() const { return _defaultMode; }
    Level level() const { return _level; }
    // The share of a window of `pixels` along each side that the 3D picture is drawn at.
    float scale(glm::ivec2 pixels) const;
    bool blobShadows() const { return _level == Level::Low; }

    // One drawn frame's work, in seconds; Auto decides here.
    void frameWorked(double seconds);

private:
    void stepTo(Level level);

    Mode _mode = Mode::Auto;
    Mode _defaultMode = Mode::Auto;
    Level _level = Level::High;
    // The frames since the last step (or since the window of the last second began).
    double _windowSeconds = 0.0, _windowWork = 0.0;
    int _windowFrames = 0;
    double _highAverage = 0.0;    // High's average work just before the last step down
    double _lowToHigh = 3.0;      // High's cost over Low's, as last measured (a guess until then)
    bool _measureRatio = false;   // the first Low second after a step down measures the ratio
    double _roomSeconds = 0.0;    // how long High has been predicted to fit
    double _roomNeeded = 3.0;     // how long that must last before stepping up
};

}  // namespace dirtline
