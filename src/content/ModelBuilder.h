#pragma once
// Builds the game's models from their descriptions, data/models/<name>.json: a list of parts, each
// a primitive solid (see ModelPrimitive) with a shape, position, rotation, size and colour, and
// optionally mirrored across x = 0 or repeated along a step:
//   { "parts": [ { "shape": "cylinder", "segments": 10, "position": [0.95, -0.45, 1.3],
//                  "rotation": [0, 0, 90], "size": [0.8, 0.3, 0.8], "color": [0.1, 0.1, 0.1],
//                  "mirror": "x", "repeat": { "count": 2, "offset": [0, 0, -2.6], "turn": [0, 0, 0] } } ] }
// A repeat's copy i is moved by i times the offset and then turned by i times `turn` (Euler
// degrees) about the model's origin. The result is one flat-shaded mesh. A fault in a description
// throws ModelBuilder::Error naming the element ("parts[2].size"); load() turns it into one logged
// error naming the file, and the model is then missing.
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

#include "platform/render/Mesh.h"

namespace dirtline {

class ModelLibrary;

class ModelBuilder {
public:
    struct Error : std::runtime_error {
        Error(const std::string& place, const std::string& what) : std::runtime_error(place + ": " + what) {}
    };

    static std::shared_ptr<Mesh> build(const nlohmann::json& description);

    // The model `name` from `modelsDir`: null, silently, when there is no such file (another
    // loader may know the name); null with one error naming the file when it is bad.
    static std::shared_ptr<Mesh> load(const std::filesystem::path& modelsDir, std::string_view name);

    // Makes the library build its models from `modelsDir` on request.
    static void registerLoader(ModelLibrary& library, std::filesystem::path modelsDir);
};

}  // namespace dirtline
