#pragma once
// What an object draws: a mesh set in code (track surfaces, skid marks), or else the model of the
// model library named by `model` (cars, spectators, decorations), looked up when first drawn.
#include <memory>
#include <string>

#include "platform/render/Mesh.h"
#include "platform/scene/Component.h"

namespace dirtline {

class MeshFilter : public Component {
    DIRTLINE_COMPONENT(MeshFilter)
public:
    std::string model;
    // Set in code; not copied by Instantiate (a copy draws `model`).
    std::shared_ptr<Mesh> mesh;

    void fields(FieldVisitor& v) override { v("model", model); }
};

}  // namespace dirtline
