#pragma once
// A line or block of text. alignment names the anchor of the text in its rectangle: Upper, Middle
// or Lower followed by Left, Center or Right ("MiddleCenter"). Lines break at "\n" and wrap at
// spaces to the rectangle's width; bold picks the bold face.
#include <string>

#include "platform/ui/Graphic.h"

namespace dirtline {

class Text : public Graphic {
    DIRTLINE_COMPONENT(Text)
public:
    std::string text;
    int fontSize = 24;
    std::string alignment = "MiddleCenter";
    bool bold = false;

    void fields(FieldVisitor& v) override {
        Graphic::fields(v);
        v("text", text);
        v("fontSize", fontSize);
        v("alignment", alignment);
        v("bold", bold);
    }
};

}  // namespace dirtline
