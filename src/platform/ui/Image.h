#pragma once
// A sprite, or a plain colour when it names none. fillAmount is the filled fraction (gauges).
#include <string>

#include "platform/ui/Graphic.h"

namespace dirtline {

class Image : public Graphic {
    DIRTLINE_COMPONENT(Image)
public:
    std::string sprite;

    void fields(FieldVisitor& v) override {
        Graphic::fields(v);
        v("sprite", sprite);
        v("fillAmount", _fillAmount);
    }

    // Always within [0, 1], whatever the scene file says.
    float fillAmount() const;
    void setFillAmount(float amount);

private:
    float _fillAmount = 1.0f;
};

}  // namespace dirtline
