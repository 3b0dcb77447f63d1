#pragma once
// A camera: where the scene is seen from and how screen points map to the world. The
// conversions serve screen controls and picking. Left-handed like the world: the
// camera looks along its object's +z with +y up, and its object's scale plays no part. Screen
// points are pixels from the bottom-left corner; their z (for ScreenToWorldPoint and from
// WorldToScreenPoint) is the distance in front of the camera along its view direction.
#include "platform/scene/Component.h"

namespace dirtline {

struct Ray {
    glm::vec3 origin{0.0f};
    glm::vec3 direction{0.0f, 0.0f, 1.0f};  // unit length
};

class Camera : public Behaviour {
    DIRTLINE_COMPONENT(Camera)
public:
    // Post-processing of the drawn frame: FastApproximate is an FXAA pass.
    enum class AntiAliasing { None = 0, FastApproximate = 1 };

    bool orthographic = false;
    float orthographicSize = 5.0f;  // half the view's height in world units
    float fieldOfView = 60.0f;      // vertical, degrees
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000.0f;
    AntiAliasing antiAliasing = AntiAliasing::None;
    float depth = 0.0f;  // cameras draw in rising depth, so the highest is on top


    void fields(FieldVisitor& v) override {
        v("orthographic", orthographic);
        v("orthographicSize", orthographicSize);
        v("fieldOfView", fieldOfView);
        v("nearClipPlane", nearClipPlane);
        v("farClipPlane", farClipPlane);
        v("antiAliasing", antiAliasing);
        v("depth", depth);
    }

    // Width over height of the engine's screen.
    float aspect() const;
    glm::mat4 worldToCameraMatrix() const;
    glm::mat4 projectionMatrix() const;

    // From the near plane through the screen point.
    Ray ScreenPointToRay(glm::vec2 screenPixels) const;
    glm::vec3 ScreenToWorldPoint(glm::vec3 screenPixelsAndDepth) const;
    glm::vec3 WorldToScreenPoint(glm::vec3 world) const;

private:
    // Half the view's extent, at distance `depth` for a perspective camera, in world units.
    glm::vec2 halfExtent(float depth) const;
};

}  // namespace dirtline
