/*
 * Turns the active canvases into one UiMesh of rectangles and lines. build sorts the root canvases
 * and paintTree walks each one, so later geometry covers earlier geometry. Painting a text records
 * where it was placed, and carets are positioned from those records; a caret met before its text
 * is put off until its canvas is finished. The mesh and texture callback are borrowed and set only
 * while build runs, so the paint methods must not be called outside it.
 */
#include "platform/ui/UiTessellator.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "platform/app/Engine.h"
#include "platform/render/AssetLibrary.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/TextLayout.h"
#include "platform/ui/Toggle.h"

namespace dirtline {
namespace {

// With a period of 1, the caret shows at time 2.3 (remainder 0.3) and is hidden at 2.7.
constexpr double caretBlinkPeriod = 1.0;  // seconds; shown in the first half

// Falls back from the object's own rectangle to its canvas, whose units are multiplied by the
// scale factor to give pixels, and at last to the whole screen.
Rect screenRectOf(const GameObject& object) {
    if (const RectTransform* rt = object.GetComponent<RectTransform>()) return rt->screenRect();
    if (const Canvas* canvas = object.GetComponent<Canvas>()) {
        float scale = canvas->scaleFactor();
        Rect r = canvas->rect();
        return Rect{r.min * scale, r.max * scale};
    }
    return Rect{glm::vec2(0.0f), object.engine().screenSize()};
}

const Selectable* selectableOn(const GameObject& object) {
    for (const Selectable* s : object.GetComponents<Selectable>())
        if (s->isActiveAndEnabled()) return s;
    return nullptr;
}

}  // namespace

// For a channel of 0.5, highlighted gives 0.59 (18% of the way to white), pressed 0.36 and
// disabled 0.25. Only disabled changes alpha, to three quarters.
Color UiTessellator::tinted(Color color, Selectable::SelectionState state) {
    using S = Selectable::SelectionState;
    // Selected looks normal: there is no keyboard navigation between widgets, so a lit button
    // would only say which one was last clicked.
    switch (state) {
        case S::Highlighted: return Color(glm::mix(glm::vec3(color), glm::vec3(1.0f), 0.18f), color.a);
        case S::Pressed: return Color(glm::vec3(color) * 0.72f, color.a);
        case S::Disabled: return Color(glm::vec3(color) * 0.5f, color.a * 0.75f);
        case S::Selected:
        case S::Normal: break;
    }
    return color;
}

void UiTessellator::build(UiMesh& mesh, const TextureHandle& textureHandle) {
    _mesh = &mesh;
    _textureHandle = &textureHandle;
    // The places are keyed by Text address, so entries from an earlier build must go: that text
    // may have moved or been deleted.
    _textPlaces.clear();
    _laterCarets.clear();
    _font.beginFrame();
    mesh.clear();

    std::vector<Canvas*> canvases;
    for (Canvas* c : _engine.ComponentsOfType<Canvas>())
        if (c->enabled() && c->isRootCanvas() && Engine::isFindable(c->gameObject())) canvases.push_back(c);
    std::stable_sort(canvases.begin(), canvases.end(),
                     [](const Canvas* a, const Canvas* b) { return a->sortingOrder < b->sortingOrder; });
    for (Canvas* c : canvases) {
        paintTree(c->gameObject());
        // The exchange empties the list for the next canvas. Passing false keeps a caret whose
        // text was never drawn from being queued again. Doing this per canvas leaves the caret
        // beneath canvases sorted later.
        for (const InputField* f : std::exchange(_laterCarets, {})) paintCaret(*f, false);
    }
    _mesh = nullptr;
    _textureHandle = nullptr;
}

// The same walk as hit testing, so that what is drawn on top is what a pointer hits.
void UiTessellator::paintTree(GameObject& o) {
    if (!o.activeSelf() || o.markedForDestroy()) return;
    if (const Canvas* nested = o.GetComponent<Canvas>(); nested && !nested->enabled()) return;
    for (const Graphic* g : o.GetComponents<Graphic>()) {
        if (!g->enabled()) continue;
        if (auto* image = dynamic_cast<const Image*>(g)) paintImage(*image);
        if (auto* text = dynamic_cast<const Text*>(g)) _textPlaces[text] = paintText(*text);
    }
    // Toggle and slider parts go over the object's own graphics but under its children, so a child
    // label stays visible.
    for (const Toggle* t : o.GetComponents<Toggle>())
        if (t->enabled()) paintToggle(*t);
    for (const Slider* s : o.GetComponents<Slider>())
        if (s->enabled()) paintSlider(*s);
    for (const Transform* child : o.transform().children()) paintTree(child->gameObject());
    // The caret comes after the children because the field's text is usually one of them and must
    // have its place recorded first.
    for (const InputField* f : o.GetComponents<InputField>())
        if (f->enabled()) paintCaret(*f, true);
}

Color UiTessellator::colorOf(const GameObject& object, Color color) const {
    if (const Selectable* s = selectableOn(object)) color = tinted(color, s->currentSelectionState());
    return color;
}

void UiTessellator::paintImage(const Image& image) {
    Color color = colorOf(image.gameObject(), image.effectiveColor());
    // The handle stays 0 when there is no sprite name, no library or no such sprite; the rectangle
    // is then still drawn, in its colour.
    std::uintptr_t texture = 0;
    if (!image.sprite.empty()) {
        SpriteLibrary* sprites = _engine.system<SpriteLibrary>();
        if (auto sprite = sprites ? sprites->find(image.sprite) : nullptr) texture = (*_textureHandle)(sprite);
    }
    _mesh->setTexture(texture);
    _mesh->filledRect(screenRectOf(image.gameObject()), color, {}, image.fillMethodValue(), image.fillAmount());
}

// Lays the lines out from the top down, with y growing upwards, and returns the baseline start of
// the first line and the pen position after the last glyph.
UiTessellator::TextPlace UiTessellator::paintText(const Text& text) {
    Rect r = screenRectOf(text.gameObject());
    TextLayout layout(_font, text, r);
    int size = layout.pixelSize();
    FontAtlas::Metrics m = _font.metrics(text.bold, size);
    const std::string& align = text.alignment;
    // An alignment with neither prefix is centred vertically, and one with neither suffix
    // horizontally.
    bool upper = align.starts_with("Upper"), lower = align.starts_with("Lower");
    bool left = align.ends_with("Left"), right = align.ends_with("Right");

    const std::vector<std::string>& lines = layout.lines();
    // Three lines with line height 20, ascent 15 and descent 5 make a block of 60. Centred in a
    // rectangle from 0 to 100, its top is at 80 and the first baseline at 65.
    float blockHeight = static_cast<float>(lines.size() - 1) * m.lineHeight + m.ascent + m.descent;
    float top = upper ? r.max.y : lower ? r.min.y + blockHeight : r.center().y + blockHeight * 0.5f;
    Color color = text.effectiveColor();
    _mesh->setTexture(0);

    TextPlace place;
    place.lines = lines.size();
    place.pixelSize = size;
    glm::vec2 pen{r.min.x, top - m.ascent};
    for (std::size_t i = 0; i < lines.size(); ++i) {
        float width = _font.lineWidth(lines[i], text.bold, size);
        float x = left ? r.min.x : right ? r.max.x - width : r.center().x - width * 0.5f;
        // Whole pixels keep the glyphs as sharp as they were rasterised.
        pen = glm::round(glm::vec2(x, top - m.ascent - static_cast<float>(i) * m.lineHeight));
        if (i == 0) place.firstLineStart = pen;
        std::u32string codePoints = FontAtlas::decodeUtf8(lines[i]);
        for (std::size_t k = 0; k < codePoints.size(); ++k) {
            const FontAtlas::Glyph* g = _font.glyph(codePoints[k], text.bold, size);
            if (!g) continue;
            // A glyph without width, such as a space, draws nothing but still advances the pen.
            if (g->size.x > 0.0f) {
                glm::vec2 corner = pen + g->offset;
                // Only the drawn corner is rounded, while the pen keeps its fraction, so errors
                // don't build up along the line: with advances of 7.4 and no offset, glyphs land
                // at 0, 7 and 15.
                corner.x = std::round(corner.x);
                _mesh->rect(Rect{corner, corner + g->size}, color, UiMesh::Uv{g->uvMin, g->uvMax}, 1.0f);
            }
            pen.x += g->advance;
            if (k + 1 < codePoints.size()) pen.x += _font.kerning(codePoints[k], codePoints[k + 1], text.bold, size);
        }
    }
    place.end = pen;
    return place;
}

void UiTessellator::paintToggle(const Toggle& toggle) {
    const GameObject& o = toggle.gameObject();
    Rect r = screenRectOf(o);
    // In a rectangle 200 wide and 40 high the box is 24 on a side, set 8 in from the left, with a
    // border of 2. The width caps the side in narrow rectangles.
    float side = std::min(r.height() * 0.6f, r.width());
    float margin = (r.height() - side) * 0.5f;
    glm::vec2 corner{r.min.x + margin, r.center().y - side * 0.5f};
    float alpha = CanvasGroup::combinedAlpha(o);
    float border = std::max(1.0f, std::round(side * 0.08f));
    _mesh->setTexture(0);
    _mesh->rect(Rect{corner, corner + side}, colorOf(o, Color(0.95f, 0.95f, 0.95f, alpha)));
    _mesh->rect(Rect{corner + border, corner + side - border}, colorOf(o, Color(1.0f, 1.0f, 1.0f, alpha)));
    if (!toggle.isOn()) return;
    Color check = toggle.checkColor;
    check.a *= alpha;
    // Maps fractions of the box to pixels, so the two strokes of the check mark scale with it.
    auto at = [&](float x, float y) { return corner + glm::vec2(x, y) * side; };
    float width = side * 0.16f;
    _mesh->line(at(0.2f, 0.52f), at(0.42f, 0.28f), width, check);
    _mesh->line(at(0.38f, 0.28f), at(0.82f, 0.76f), width, check);
}

void UiTessellator::paintSlider(const Slider& slider) {
    const GameObject& o = slider.gameObject();
    Rect r = screenRectOf(o);
    float alpha = CanvasGroup::combinedAlpha(o);
    // The 3 units are scaled to pixels but limited to a fifth of the height, so a thin slider
    // keeps its bar: at scale 1 and height 10 the inset is 2.
    float inset = std::min(3.0f * RectTransform::scaleFactorOf(o), r.height() * 0.2f);
    Rect bar{r.min + inset, r.max - inset};
    float t = std::clamp(slider.normalizedValue(), 0.0f, 1.0f);
    Color fill = slider.fillColor;
    fill.a *= alpha;
    _mesh->setTexture(0);
    _mesh->rect(Rect{bar.min, {bar.min.x + bar.width() * t, bar.max.y}}, fill);
    if (slider.handleWidth <= 0.0f) return;
    float handle = slider.handleWidth * RectTransform::scaleFactorOf(o);
    // The handle is centred on the end of the fill, so at 0 or 1 half of it reaches beyond the
    // bar.
    float x = bar.min.x + bar.width() * t;
    Color color = colorOf(o, slider.handleColor);
    color.a *= alpha;
    _mesh->rect(Rect{{x - handle * 0.5f, r.min.y}, {x + handle * 0.5f, r.max.y}}, color);
}

void UiTessellator::paintCaret(const InputField& field, bool canWait) {
    const Text* text = field.textComponent;
    if (!field.isFocused() || !field.IsInteractable() || !text) return;
    if (std::fmod(_engine.time().time, caretBlinkPeriod) >= caretBlinkPeriod * 0.5) return;
    auto placed = _textPlaces.find(text);
    if (placed == _textPlaces.end()) {
        // Not drawn yet, or not at all: try again once the canvas is done.
        if (canWait) _laterCarets.push_back(&field);
        return;
    }
    const TextPlace& place = placed->second;
    // The size the layout settled on is reused, so the caret matches the glyphs as drawn.
    int size = place.pixelSize;
    FontAtlas::Metrics m = _font.metrics(text->bold, size);
    float width = std::max(1.0f, std::round(2.0f * RectTransform::scaleFactorOf(text->gameObject())));
    // A field holds one line; should its text wrap anyway, the caret waits at the end.
    glm::vec2 base = place.end;
    // The caret index can only be measured against the field's own text on a single line. It
    // counts bytes of UTF-8, and the width of the text before it gives the offset from the line's
    // start.
    if (place.lines == 1 && text->text == field.text())
        base = place.firstLineStart +
               glm::vec2(_font.lineWidth(std::string_view(field.text()).substr(0, field.caretIndex()), text->bold, size), 0.0f);
    base.x = std::round(base.x);
    _mesh->setTexture(0);
    _mesh->rect(Rect{{base.x, base.y - m.descent}, {base.x + width, base.y + m.ascent}}, text->effectiveColor());
}

}  // namespace dirtline
