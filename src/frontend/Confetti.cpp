/*
 * Creates a set of small images as children of its object and moves them each frame. `Start` draws
 * the random traits of each piece once and stores them in `_pieces`; `Update` then needs only
 * those traits and the clock. Positions are measured downwards from the top edge, so y runs from 0
 * to minus the height.
 */
#include "frontend/Confetti.h"

#include <cmath>

#include "platform/app/Engine.h"
#include "platform/scene/GameObject.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"

namespace dirtline {

float Confetti::next() {
    // xorshift: plenty for scattering paper.
    _state ^= _state << 13;
    // The state must never be zero, because these shifts would then keep it at zero; from a
    // non-zero seed they cannot reach it.
    _state ^= _state >> 17;
    _state ^= _state << 5;
    // Gives steps of 1/10000 from 0 to 0.9999: a state of 123456 yields 0.3456.
    return static_cast<float>(_state % 10000u) / 10000.0f;
}

void Confetti::Start() {
    const RectTransform* area = gameObject().GetComponent<RectTransform>();
    const float height = area ? area->rect().height() : 720.0f;
    for (int i = 0; i < pieces; ++i) {
        GameObject& o = engine().CreateGameObject("Piece" + std::to_string(i + 1), &gameObject().transform());
        auto* rect = o.AddComponent<RectTransform>();
        rect->anchorMin = rect->anchorMax = {0.0f, 1.0f};
        rect->sizeDelta = {8.0f + 8.0f * next(), 12.0f + 10.0f * next()};
        auto* image = o.AddComponent<Image>();
        image->raycastTarget = false;
        // Colours repeat in order: with five of them, pieces 1 and 6 match. The empty check also
        // avoids a modulo by zero.
        if (!colors.empty()) image->color = colors[static_cast<std::size_t>(i) % colors.size()];
        // Speed shares run from 0.6 to 1.4, so a fallSpeed of 160 gives 96 to 224 units a second.
        // The phase covers a full turn.
        Piece piece{rect, 0.6f + 0.8f * next(), 6.2832f * next(), next()};
        // Anchoring by a share of the width keeps the pieces spread when the rectangle is resized.
        rect->anchorMin.x = rect->anchorMax.x = piece.column;
        // Spread over the height at first, so the screen is not empty while the first ones fall.
        rect->anchoredPosition = {0.0f, -height * next()};
        _pieces.push_back(piece);
    }
}

void Confetti::Update() {
    const RectTransform* area = gameObject().GetComponent<RectTransform>();
    const float height = area ? area->rect().height() : 720.0f;
    const float dt = engine().time().deltaTime();
    const float t = static_cast<float>(engine().time().time);
    for (Piece& p : _pieces) {
        glm::vec2& at = p.rect->anchoredPosition;
        at.y -= fallSpeed * p.speed * dt;
        // Computed from the clock instead of added up, so a piece stays within 18 units of its
        // column.
        at.x = 18.0f * std::sin(t * 2.0f * p.speed + p.swayPhase);
        // The margin of 30 exceeds the tallest piece (22), so a piece is out of view before it
        // jumps back above the top.
        if (at.y < -height - 30.0f) at.y = 20.0f;
    }
}

}  // namespace dirtline
