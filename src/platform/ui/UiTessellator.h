#pragma once
// Turns the live widget trees into the triangles of one UI frame (no OpenGL here): the painting
// order, sprites and fills, text layout (alignment, line breaks, wrapping, sizes scaled with the
// canvas), check marks, slider bars, the caret of the edited field and the tints of selectables.
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "platform/render/Texture.h"
#include "platform/ui/FontAtlas.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/UiMesh.h"

namespace dirtline {

class Engine;
class GameObject;
class Image;
class Text;
class Toggle;
class Slider;
class InputField;

class UiTessellator {
public:
    // The painter's handle of a sprite's texture, made ready for drawing.
    using TextureHandle = std::function<std::uintptr_t(const std::shared_ptr<const Texture>&)>;

    UiTessellator(Engine& engine, FontAtlas& font) : _engine(engine), _font(font) {}

    void build(UiMesh& mesh, const TextureHandle& textureHandle);

    // The colour a selectable's own graphic is painted in for its state (hovered, pressed, ...).
    static Color tinted(Color color, Selectable::SelectionState state);

private:
    void paintTree(GameObject& object);
    void paintImage(const Image& image);
    // Where a painted text's lines went, for a caret.
    struct TextPlace {
        glm::vec2 firstLineStart{0.0f};  // pen on the first baseline
        glm::vec2 end{0.0f};             // pen after the last character
        std::size_t lines = 0;
        int pixelSize = 1;
    };
    TextPlace paintText(const Text& text);
    void paintToggle(const Toggle& toggle);
    void paintSlider(const Slider& slider);
    void paintCaret(const InputField& field, bool canWait);
    Color colorOf(const GameObject& object, Color color) const;

    Engine& _engine;
    FontAtlas& _font;
    UiMesh* _mesh = nullptr;
    const TextureHandle* _textureHandle = nullptr;
    std::map<const Text*, TextPlace> _textPlaces;  // this frame's
    std::vector<const InputField*> _laterCarets;    // their text comes later in the tree
};

}  // namespace dirtline
