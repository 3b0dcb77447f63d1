#pragma once
// A line or block of text. alignment names the anchor of the text in its rectangle: Upper, Middle
// or Lower followed by Left, Center or Right ("MiddleCenter").
#include <string>

#include "platform/ui/Graphic.h"

namespace dirtline {

class Text : public Graphic {
    DIRTLINE_COMPONENT(Text)
public:
    std::string text;
    int fontSize = 24;
    std::string alignment = "MiddleCenter";

    void fields(FieldVisitor& v) override {
        Graphic::fields(v);
        v("text", text);
        v("fontSize", fontSize);
        v("alignment", alignment);
    }
};

}  // namespace dirtline
