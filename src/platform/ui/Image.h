#pragma once
// A sprite, or a plain colour when it names none. fillAmount is the filled fraction (gauges), drawn
// by fillMethod: "Horizontal" fills from the left, "Vertical" from the bottom, "Radial" clockwise
// from the top like a clock hand. An unknown method is a warning when the image awakes and reads
// as "Horizontal".
#include <string>

#include "platform/ui/Graphic.h"

namespace dirtline {

class Image : public Graphic {
    DIRTLINE_COMPONENT(Image)
public:
    enum class FillMethod { Horizontal, Vertical, Radial };

    std::string sprite;
    std::string fillMethod = "Horizontal";

    void fields(FieldVisitor& v) override {
        Graphic::fields(v);
        v("sprite", sprite);
        v("fillAmount", _fillAmount);
        v("fillMethod", fillMethod);
    }
    void Awake() override;

    FillMethod fillMethodValue() const;

    // Always within [0, 1], whatever the scene file says.
    float fillAmount() const;
    void setFillAmount(float amount);

private:
    float _fillAmount = 1.0f;
};

}  // namespace dirtline
