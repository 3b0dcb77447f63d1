/*
 * Walks the object tree under each enabled root canvas and returns, as readable strings, the
 * places where the layout breaks the given rules. The walk goes parent first, judges each widget
 * on its own (screen, safe area, touch size, text spill) and gathers controls, drawn text and
 * covers in lists. Overlaps between widgets are judged only after the last canvas, because a cover
 * met late in the walk can hide something met early. Faults from both stages end up in one list.
 */
#include "support/LayoutCheck.h"

#include <algorithm>
#include <cstdio>

#include "platform/app/Engine.h"
#include "platform/scene/GameObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/FontAtlas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/TextLayout.h"
#include "platform/ui/UiStatePose.h"

namespace dirtline::test {
namespace {

constexpr float tolerance = 1.0f;  // pixels: rounding of anchors and glyph edges

// Boxes must share more than the tolerance on both axes. Spans 0 to 100 and 99 to 200 merely
// touch, since 99 < 100 - 1 is false; starting at 98 they overlap.
bool overlap(const Rect& a, const Rect& b) {
    return a.min.x < b.max.x - tolerance && b.min.x < a.max.x - tolerance && a.min.y < b.max.y - tolerance &&
           b.min.y < a.max.y - tolerance;
}
bool within(const Rect& inner, const Rect& outer) {
    return inner.min.x >= outer.min.x - tolerance && inner.min.y >= outer.min.y - tolerance &&
           inner.max.x <= outer.max.x + tolerance && inner.max.y <= outer.max.y + tolerance;
}
std::string describe(const Rect& r) {
    char text[96];
    std::snprintf(text, sizeof text, "(%.0f,%.0f)-(%.0f,%.0f)", r.min.x, r.min.y, r.max.x, r.max.y);
    return text;
}

class Walk {
public:
    Walk(Engine& engine, const LayoutRules& rules)
        : _rules(rules),
          _screen{glm::vec2(0.0f), engine.screenSize()},
          _font(FontAtlas::defaultRegularFile(), FontAtlas::defaultBoldFile()) {
        // A fraction of each axis: 0.05 on a 1280 x 720 screen leaves (64,36)-(1216,684) as the
        // safe area.
        glm::vec2 margin = engine.screenSize() * rules.safeMargin;
        _safe = Rect{margin, engine.screenSize() - margin};
    }

    void canvas(GameObject& root) { visit(root, false); }

    // Call once, after every canvas has been visited: it appends the pair faults to the list the
    // walk began, so a second call would add them again.
    std::vector<std::string> faults() {
        std::vector<const Control*> reachable;
        for (const Control& c : _controls)
            if (!covered(c)) reachable.push_back(&c);
        for (std::size_t i = 0; i < reachable.size(); ++i)
            for (std::size_t k = i + 1; k < reachable.size(); ++k)
                if (overlap(reachable[i]->rect, reachable[k]->rect))
                    _faults.push_back(reachable[i]->path + " overlaps " + reachable[k]->path);
        std::vector<const Ink*> seen;
        for (const Ink& t : _inks)
            if (!covered(t.control)) seen.push_back(&t);
        for (std::size_t i = 0; i < seen.size(); ++i)
            for (std::size_t k = i + 1; k < seen.size(); ++k)
                if (runTogether(*seen[i], *seen[k]))
                    _faults.push_back(seen[i]->control.path + " runs into " + seen[k]->control.path + " (\"" +
                                      seen[i]->text + "\" and \"" + seen[k]->text + "\")");
        return _faults;
    }

private:
    struct Control {
        std::string path;
        Rect rect;
        std::size_t order;  // in drawing order, among the covers
    };
    // Where a text's letters are drawn (its rectangle is usually wider), and their size in pixels.
    struct Ink {
        Control control;
        std::string text;
        float size;
    };
    // A graphic that catches the pointer and hides what lies beneath, such as a modal panel.
    struct Cover {
        // Its path is read in covered(), after the walk, so the scene must not change between
        // visiting and faults().
        const GameObject* object;
        Rect rect;
    };

    // Under a later cover that is not itself or one of its own parents, a control (or a text) is
    // out of reach and unseen.
    bool covered(const Control& c) const {
        // A control's order is the number of covers recorded before it. With order 3, covers 0 to
        // 2 lie beneath it and the search starts at index 3. One cover must contain the whole
        // rectangle; a partly hidden control still counts as reachable.
        for (std::size_t i = c.order; i < _covers.size(); ++i)
            if (within(c.rect, _covers[i].rect) && !isAncestorOf(*_covers[i].object, c.path) &&
                _covers[i].object->path() != c.path)
                return true;
        return false;
    }
    bool runTogether(const Ink& a, const Ink& b) const {
        const Rect& r = a.control.rect;
        const Rect& q = b.control.rect;
        float across = std::max(r.min.y, q.min.y) - std::min(r.max.y, q.max.y);  // negative: they share rows
        // The gap between the two along the row, negative when they overlap. With a textGap of 0.5
        // and letters of 20 and 40 pixels, any gap under 10 pixels is a fault.
        float along = std::max(r.min.x, q.min.x) - std::min(r.max.x, q.max.x);
        if (across >= -tolerance) return false;
        return along < _rules.textGap * std::min(a.size, b.size);
    }
    static bool isAncestorOf(const GameObject& object, const std::string& path) {
        // The slash keeps "Canvas/Panel" from passing for a parent of "Canvas/Panel2/Button".
        return path.starts_with(object.path() + "/");
    }

    // Each early return drops the whole subtree. An object without a RectTransform is not judged
    // itself, but its children are still visited.
    void visit(GameObject& o, bool sliding) {
        if (!o.activeSelf() || o.markedForDestroy()) return;
        const RectTransform* rt = o.GetComponent<RectTransform>();
        Rect rect = rt ? rt->screenRect() : _screen;
        bool offScreen = !overlap(rect, _screen);
        // A panel parked outside the screen until it slides in, or a picture scrolled away.
        if (offScreen && (sliding || o.GetComponent<UiStatePose>())) return;
        if (CanvasGroup::combinedAlpha(o) <= 0.01f) return;
        if (rt) look(o, rect, sliding);
        // A listed object is still held to the screen itself; only what lies below it, at any
        // depth, counts as sliding.
        bool slidingBelow = sliding || std::find(_rules.slidingContent.begin(), _rules.slidingContent.end(), o.path()) !=
                                           _rules.slidingContent.end();
        for (const Transform* child : o.transform().children()) visit(child->gameObject(), slidingBelow);
    }

    void look(GameObject& o, const Rect& rect, bool sliding) {
        // A slider that cannot be moved is a gauge, not a control; a locked button is still one.
        const std::size_t coversBefore = _covers.size();
        const Selectable* control = nullptr;
        // What matters is whether one is found: it subjects the object to the control checks and
        // keeps its own graphics from being recorded as covers.
        for (const Selectable* s : o.GetComponents<Selectable>())
            if (s->enabled() && (s->interactable || !dynamic_cast<const Slider*>(s))) control = s;
        bool drawn = false;
        for (const Graphic* g : o.GetComponents<Graphic>()) {
            if (!g->enabled()) continue;
            float alpha = g->effectiveColor().a;
            if (alpha > 0.01f) drawn = true;
            // Anything under half opaque leaves what is beneath it visible, so it hides nothing.
            if (!control && alpha >= 0.5f && g->raycastTarget && CanvasGroup::allowsRaycasts(o))
                _covers.push_back({&o, rect});
        }
        if (!drawn && !control) return;
        const std::string path = o.path();
        // Sliding content may be cut by the screen's edge, but a control in it must still pass the
        // safe area check below.
        if (!sliding && !within(rect, _screen)) _faults.push_back(path + " leaves the screen at " + describe(rect));
        if (control) {
            _controls.push_back({path, rect, _covers.size()});
            if (!within(rect, _safe))
                _faults.push_back(path + " is in the unsafe rim at " + describe(rect) + ", safe area " + describe(_safe));
            // Measured against the screen's shorter side, so turning the screen keeps the limit.
            // At 1280 x 720 and a fraction of 0.1 the limit is 72 pixels, and 71 still passes.
            float shortSide = std::min(_screen.width(), _screen.height());
            float smallest = std::min(rect.width(), rect.height());
            if (smallest < shortSide * _rules.smallestControl - tolerance)
                _faults.push_back(path + " is too small to touch: " + std::to_string(int(smallest)) + " px of " +
                                  std::to_string(int(shortSide * _rules.smallestControl)));
        }
        if (const Text* text = o.GetComponent<Text>(); text && text->enabled() && !text->text.empty()) {
            // Laid out in the widget's real rectangle, so the block is the size the text takes
            // there. The spill check also covers fully transparent text on an object that got this
            // far.
            TextLayout layout(_font, *text, rect);
            glm::vec2 block = layout.blockSize();
            if (text->effectiveColor().a > 0.01f)
                _inks.push_back({{path, inkOf(*text, rect, block), coversBefore}, text->text, float(layout.pixelSize())});
            if (block.x > rect.width() + tolerance || block.y > rect.height() + tolerance)
                _faults.push_back(path + " spills out of its box: \"" + text->text + "\" needs " +
                                  std::to_string(int(block.x)) + "x" + std::to_string(int(block.y)) + " px, has " +
                                  std::to_string(int(rect.width())) + "x" + std::to_string(int(rect.height())));
        }
    }

    // The block placed in its rectangle as the painter places it (y grows upwards).
    static Rect inkOf(const Text& text, const Rect& r, glm::vec2 block) {
        const std::string& align = text.alignment;
        // Any other ending centres the block, and likewise any other beginning below. An 80 x 30
        // block set "LowerRight" in (100,100)-(300,200) lands at (220,100)-(300,130).
        float x = align.ends_with("Left") ? r.min.x : align.ends_with("Right") ? r.max.x - block.x : r.center().x - block.x * 0.5f;
        float top = align.starts_with("Upper") ? r.max.y : align.starts_with("Lower") ? r.min.y + block.y : r.center().y + block.y * 0.5f;
        return Rect{{x, top - block.y}, {x + block.x, top}};
    }

    // Held by reference, so the rules must outlive the walk.
    const LayoutRules& _rules;
    Rect _screen;
    Rect _safe;
    FontAtlas _font;
    std::vector<Control> _controls;
    std::vector<Cover> _covers;
    std::vector<Ink> _inks;
    std::vector<std::string> _faults;
};

}  // namespace

std::vector<std::string> layoutFaults(Engine& engine, const LayoutRules& rules) {
    Walk walk(engine, rules);
    // A nested canvas is reached through its root; starting from it as well would record its
    // widgets twice.
    for (Canvas* c : engine.FindObjectsOfType<Canvas>())
        if (c->enabled() && c->isRootCanvas()) walk.canvas(c->gameObject());
    return walk.faults();
}

}  // namespace dirtline::test
