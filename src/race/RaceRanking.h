#pragma once
// The live ranking rule: finished cars first, in finishing order; then unfinished cars by
// checkpoints passed (more first) and distance to their next checkpoint (nearer first). Ties keep
// the order they came in, which is grid order.
#include <vector>

namespace dirtline {

class BaseController;

class RaceRanking {
public:
    static std::vector<BaseController*> Sort(std::vector<BaseController*> cars);
    // Whether a ranks strictly ahead of b.
    static bool Ahead(const BaseController& a, const BaseController& b);
};

}  // namespace dirtline
