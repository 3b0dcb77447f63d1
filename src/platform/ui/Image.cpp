/*
 * Reads an image's fill settings defensively: the fraction is clamped and the method name becomes
 * an enum on each call.
 */
#include "platform/ui/Image.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Log.h"
#include "platform/scene/GameObject.h"

namespace dirtline {

// NaN is tested first because std::clamp would hand it back unchanged.
float Image::fillAmount() const { return std::isnan(_fillAmount) ? 0.0f : std::clamp(_fillAmount, 0.0f, 1.0f); }

Image::FillMethod Image::fillMethodValue() const {
    if (fillMethod == "Vertical") return FillMethod::Vertical;
    if (fillMethod == "Radial") return FillMethod::Radial;
    return FillMethod::Horizontal;
}

void Image::Awake() {
    if (fillMethod != "Horizontal" && fillMethod != "Vertical" && fillMethod != "Radial")
        Log::warning("Image on '" + gameObject().path() + "': unknown fillMethod '" + fillMethod +
                     "' (Horizontal, Vertical or Radial); it fills horizontally");
}

void Image::setFillAmount(float amount) {
    _fillAmount = amount;
    // Stores the cleaned value: 1.7 becomes 1, NaN becomes 0.
    _fillAmount = fillAmount();
}

}  // namespace dirtline
