#pragma once
// Paper confetti falling over a screen, for a celebration: small coloured pieces spread over the
// width of its object's rectangle, each falling at its own speed and swaying, starting again at
// the top once below the bottom. The pieces are made when the object starts. Their scatter comes
// from a generator of its own, so a celebration never moves the game's seeded random sequence.
#include <vector>

#include "platform/core/Math.h"
#include "platform/scene/Component.h"

namespace dirtline {

class RectTransform;

class Confetti : public Behaviour {
    DIRTLINE_COMPONENT(Confetti)
public:
    int pieces = 60;
    float fallSpeed = 160.0f;  // canvas units a second, on average
    std::vector<Color> colors{{0.96f, 0.76f, 0.2f, 1.0f}, {0.85f, 0.25f, 0.2f, 1.0f}, {0.25f, 0.6f, 0.95f, 1.0f},
                              {0.35f, 0.8f, 0.4f, 1.0f}, {0.95f, 0.95f, 0.95f, 1.0f}};

    void fields(FieldVisitor& v) override {
        v("pieces", pieces);
        v("fallSpeed", fallSpeed);
        v("colors", colors);
    }
    void Start() override;
    void Update() override;

private:
    struct Piece {
        RectTransform* rect;
        float speed;     // share of fallSpeed
        float swayPhase;
        float column;    // 0 to 1 across the rectangle
    };
    float next();  // 0 to 1

    std::vector<Piece> _pieces;
    std::uint32_t _state = 0x9e3779b9u;
};

}  // namespace dirtline
