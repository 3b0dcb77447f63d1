/*
 * Switches the canvas and three buttons between the layout found at start and the narrow one,
 * checking the screen's shape again on each update. Start must record the wide values before its
 * first apply, which may overwrite them.
 */
#include "race/RaceScreenLayout.h"

#include "platform/app/Engine.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"

namespace dirtline {

void RaceScreenLayout::fields(FieldVisitor& v) {
    v("Brake", Brake);
    v("Accelerate", Accelerate);
    v("Boost", Boost);
    v("NarrowBelowAspect", NarrowBelowAspect);
    v("NarrowReference", NarrowReference);
    v("NarrowBrakePosition", NarrowBrakePosition);
    v("NarrowAcceleratePosition", NarrowAcceleratePosition);
    v("NarrowBoostPosition", NarrowBoostPosition);
}

void RaceScreenLayout::Awake() { runsWhilePaused = true; }

void RaceScreenLayout::Start() {
    _canvas = gameObject().GetComponent<Canvas>();
    if (_canvas) {
        _wideReference = _canvas->referenceResolution;
        _wideMatch = _canvas->matchWidthOrHeight;
    }
    if (Brake) _wideBrake = Brake->anchoredPosition;
    if (Accelerate) _wideAccelerate = Accelerate->anchoredPosition;
    if (Boost) _wideBoost = Boost->anchoredPosition;
    apply();
}

void RaceScreenLayout::apply() {
    if (!_canvas) return;
    const glm::vec2 screen = engine().screenSize();
    // A screen without area has no aspect ratio; the layout stays as it was.
    if (screen.x <= 0.0f || screen.y <= 0.0f) return;
    const bool narrow = screen.x / screen.y < NarrowBelowAspect;
    if (narrow) {
        // Scaled by the shorter side: all of the square reference stays on the screen.
        _canvas->referenceResolution = NarrowReference;
        // Set before the early return because the shorter side can change while the screen stays
        // narrow: 700 by 600 matches the height, 600 by 700 the width.
        _canvas->matchWidthOrHeight = screen.x < screen.y ? 0.0f : 1.0f;
    }
    // The first pass gets through even on a wide screen, as _known is still false.
    if (_known && narrow == _narrow) return;
    _known = true;
    _narrow = narrow;
    if (!narrow) {
        _canvas->referenceResolution = _wideReference;
        _canvas->matchWidthOrHeight = _wideMatch;
    }
    if (Brake) Brake->anchoredPosition = narrow ? NarrowBrakePosition : _wideBrake;
    if (Accelerate) Accelerate->anchoredPosition = narrow ? NarrowAcceleratePosition : _wideAccelerate;
    if (Boost) Boost->anchoredPosition = narrow ? NarrowBoostPosition : _wideBoost;
}

}  // namespace dirtline
