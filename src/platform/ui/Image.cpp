#include "platform/ui/Image.h"

#include <algorithm>
#include <cmath>

namespace dirtline {

float Image::fillAmount() const { return std::isnan(_fillAmount) ? 0.0f : std::clamp(_fillAmount, 0.0f, 1.0f); }

void Image::setFillAmount(float amount) {
    _fillAmount = amount;
    _fillAmount = fillAmount();
}

}  // namespace dirtline
