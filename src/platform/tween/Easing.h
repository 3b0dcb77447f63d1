#pragma once
// Named easing curves: progress t in [0, 1] to eased progress, 0 at t = 0 and 1 at t = 1. The
// "back" curves overshoot the ends (below 0 or above 1 in between), which is what makes a slid
// strip of pictures swing slightly past its stop and settle.
#include <optional>
#include <string_view>

namespace dirtline {

enum class Ease { Linear, InOutBack };

class Easing {
public:
    // How far a back curve overshoots: about 10 % of the distance.
    static constexpr float backOvershoot = 1.70158f;

    static float Evaluate(Ease ease, float t);
    // "linear", "easeInOutBack"; empty for any other name.
    static std::optional<Ease> Named(std::string_view name);
};

}  // namespace dirtline
