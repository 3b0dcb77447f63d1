#include "platform/tween/Easing.h"

#include <algorithm>

namespace dirtline {

float Easing::Evaluate(Ease ease, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    switch (ease) {
        case Ease::Linear: return t;
        case Ease::InOutBack: {
            // Each half is an ease-in (or ease-out) back curve scaled into its half; the overshoot
            // is widened by 1.525 so that each half pulls back as far as the whole curve would.
            const float c = backOvershoot * 1.525f;
            if (t < 0.5f) {
                const float u = 2.0f * t;
                return u * u * ((c + 1.0f) * u - c) / 2.0f;
            }
            const float u = 2.0f * t - 2.0f;
            return (u * u * ((c + 1.0f) * u + c) + 2.0f) / 2.0f;
        }
    }
    return t;
}

std::optional<Ease> Easing::Named(std::string_view name) {
    if (name == "linear") return Ease::Linear;
    if (name == "easeInOutBack") return Ease::InOutBack;
    return std::nullopt;
}

}  // namespace dirtline
