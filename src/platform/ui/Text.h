#pragma once
// A line or block of text. alignment names the anchor of the text in its rectangle: Upper, Middle
// or Lower followed by Left, Center or Right ("MiddleCenter"). Lines break at "\n" and wrap at
// spaces to the rectangle's width; bold picks the bold face. A text that may shrink is set smaller
// (down to half its size) until it fits its rectangle without wrapping, and wraps only at the
// smallest size: names and typed text of any length stay in their box.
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
    bool shrinkToFit = false;

    void fields(FieldVisitor& v) override {
        Graphic::fields(v);
        v("text", text);
        v("fontSize", fontSize);
        v("alignment", alignment);
        v("bold", bold);
        v("shrinkToFit", shrinkToFit);
    }
};

}  // namespace dirtline
