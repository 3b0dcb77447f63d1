#pragma once
// One solid of a model description: a box, a wedge, a cylinder, a cone (a frustum when its top is
// wider than a point) or a rounded "sphere" (an icosphere), fitted into a box of `size` centred on
// `position` and turned by `rotation` (Euler degrees, the engine's order). Every shape is convex
// and closed; appendTo writes it flat-shaded (three vertices of its own per triangle, each with the
// triangle's normal) so the low-poly facets show, wound so that cross(b - a, c - a) faces outward.
#include <string>

#include "platform/core/Math.h"
#include "platform/render/Mesh.h"

namespace dirtline {

class ModelPrimitive {
public:
    enum class Shape { Box, Wedge, Cylinder, Cone, Sphere };

    Shape shape = Shape::Box;
    glm::vec3 position{0.0f};
    glm::vec3 rotation{0.0f};  // degrees
    glm::vec3 size{1.0f};      // all positive
    Color color{1.0f};
    int segments = 8;          // round shapes' sides, 3 to 32
    float top = 0.0f;          // a cone's top width as a fraction of its base, 0 to 1
    int detail = 1;            // a sphere's subdivisions, 0 (20 faces) to 2 (320)

    // The wedge is a prism whose slope falls from the full height at -z to nothing at +z.
    static bool shapeFromName(const std::string& name, Shape& out);

    // Appends this solid moved by `placement` (applied after the solid's own pose). A placement
    // that mirrors (negative determinant) keeps the faces outward.
    void appendTo(Mesh& mesh, const glm::mat4& placement = glm::mat4(1.0f)) const;

    // Appends one triangle with its own three vertices and its face normal.
    static void addFlatTriangle(Mesh& mesh, const glm::vec3& a, const glm::vec3& b, const glm::vec3& c,
                                const Color& color);
};

}  // namespace dirtline
