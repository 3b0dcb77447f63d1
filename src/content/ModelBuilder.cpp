/*
 * Turns JSON descriptions into meshes. registerLoader gives the library a callback into load(),
 * which checks the name, parses the file and calls build(); build() has part() read each list
 * entry into a ModelPrimitive and append its copies to one shared mesh. The small readers throw
 * ModelBuilder::Error with the path of the bad element, and only load() catches it, so a direct
 * caller of build() must be ready for it.
 */
#include "content/ModelBuilder.h"

#include <glm/gtc/matrix_transform.hpp>
#include <nlohmann/json.hpp>

#include "content/ModelPrimitive.h"
#include "platform/core/Log.h"
#include "platform/render/AssetLibrary.h"
#include "platform/scene/SceneLoader.h"

namespace dirtline {

namespace {

using nlohmann::json;

float number(const json& j, const std::string& place) {
    if (!j.is_number()) throw ModelBuilder::Error(place, "expected a number, got " + j.dump());
    return j.get<float>();
}

int whole(const json& j, const std::string& place, int least, int most) {
    if (!j.is_number_integer() || j.get<int>() < least || j.get<int>() > most)
        throw ModelBuilder::Error(place, "expected a whole number from " + std::to_string(least) + " to " +
                                             std::to_string(most) + ", got " + j.dump());
    return j.get<int>();
}

glm::vec3 vec3(const json& j, const std::string& place) {
    if (!j.is_array() || j.size() != 3) throw ModelBuilder::Error(place, "expected [x, y, z], got " + j.dump());
    return {number(j[0], place + "[0]"), number(j[1], place + "[1]"), number(j[2], place + "[2]")};
}

Color color(const json& j, const std::string& place) {
    if (!j.is_array() || (j.size() != 3 && j.size() != 4))
        throw ModelBuilder::Error(place, "expected [r, g, b] or [r, g, b, a], got " + j.dump());
    // Starting from ones leaves alpha at 1 when only three numbers are given: [0.1, 0.1, 0.1]
    // becomes (0.1, 0.1, 0.1, 1).
    Color c(1.0f);
    for (std::size_t i = 0; i < j.size(); ++i) {
        c[static_cast<int>(i)] = number(j[i], place + "[" + std::to_string(i) + "]");
        if (c[static_cast<int>(i)] < 0 || c[static_cast<int>(i)] > 1)
            throw ModelBuilder::Error(place + "[" + std::to_string(i) + "]", "must be from 0 to 1");
    }
    return c;
}

struct Repeat {
    int count = 1;
    glm::vec3 offset{0.0f};
    glm::vec3 turn{0.0f};
};

// Keys left out keep the defaults, so an empty object means one unmoved copy, the same as no
// repeat at all.
Repeat repeat(const json& j, const std::string& place) {
    if (!j.is_object()) throw ModelBuilder::Error(place, "expected an object");
    Repeat r;
    for (const auto& [key, value] : j.items()) {
        const std::string at = place + "." + key;
        if (key == "count") r.count = whole(value, at, 1, 64);
        else if (key == "offset") r.offset = vec3(value, at);
        else if (key == "turn") r.turn = vec3(value, at);
        else throw ModelBuilder::Error(at, "unknown field");
    }
    return r;
}

// Reads every key before adding geometry, because the keys may come in any order and the shape may
// not be first. A fault therefore throws before this part has touched the mesh, though earlier
// parts are already in it.
void part(Mesh& mesh, const json& j, const std::string& place) {
    if (!j.is_object()) throw ModelBuilder::Error(place, "expected an object");
    ModelPrimitive p;
    bool haveShape = false, mirrorX = false;
    Repeat r;
    for (const auto& [key, value] : j.items()) {
        const std::string at = place + "." + key;
        if (key == "shape") {
            if (!value.is_string() || !ModelPrimitive::shapeFromName(value.get<std::string>(), p.shape))
                throw ModelBuilder::Error(at, "expected one of box, wedge, cylinder, cone, sphere, got " + value.dump());
            haveShape = true;
        } else if (key == "position") {
            p.position = vec3(value, at);
        } else if (key == "rotation") {
            p.rotation = vec3(value, at);
        } else if (key == "size") {
            p.size = vec3(value, at);
            // A zero side would flatten the solid and leave some of its faces with no area, and so
            // no direction of their own.
            if (p.size.x <= 0 || p.size.y <= 0 || p.size.z <= 0) throw ModelBuilder::Error(at, "must be greater than 0");
        } else if (key == "color") {
            p.color = color(value, at);
        } else if (key == "segments") {
            p.segments = whole(value, at, 3, 32);
        } else if (key == "top") {
            p.top = number(value, at);
            if (p.top < 0 || p.top > 1) throw ModelBuilder::Error(at, "must be from 0 to 1");
        } else if (key == "detail") {
            p.detail = whole(value, at, 0, 2);
        } else if (key == "mirror") {
            if (value != "x") throw ModelBuilder::Error(at, "the only mirror is \"x\", got " + value.dump());
            mirrorX = true;
        } else if (key == "repeat") {
            r = repeat(value, at);
        } else {
            throw ModelBuilder::Error(at, "unknown field");
        }
    }
    if (!haveShape) throw ModelBuilder::Error(place + ".shape", "missing");
    for (int i = 0; i < r.count; ++i) {
        const float k = static_cast<float>(i);
        // The right-hand factor acts first: the copy is moved, then swung about the origin. With
        // offset [0, 0, -2] and turn [0, 90, 0], copy 2 goes to z = -4 and half a turn brings it
        // to z = 4. For an even ring, leave the offset at zero and set the part's position
        // instead.
        const glm::mat4 step = glm::mat4_cast(eulerDegrees(r.turn * k)) * glm::translate(glm::mat4(1.0f), r.offset * k);
        p.appendTo(mesh, step);
        // The mirror acts last, on the copy already in place, so it reflects across the model's x
        // = 0 and not the part's own middle: a solid at x = 0.95 gets a twin at -0.95.
        if (mirrorX) p.appendTo(mesh, glm::scale(glm::mat4(1.0f), glm::vec3(-1, 1, 1)) * step);
    }
}

// Accepts pieces of letters, digits, '-' and '_' joined by single slashes. "cars/red" passes,
// while "/red", "cars//red", "../red" and "red.json" do not; load() adds the extension itself.
bool plainModelName(std::string_view name) {
    if (name.empty() || name.front() == '/' || name.back() == '/') return false;
    std::size_t start = 0;
    while (true) {
        std::size_t slash = name.find('/', start);
        std::string_view piece = name.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start);
        if (piece.empty() || piece.front() == '.') return false;
        for (char c : piece)
            if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_')) return false;
        if (slash == std::string_view::npos) return true;
        start = slash + 1;
    }
}

}  // namespace

std::shared_ptr<Mesh> ModelBuilder::build(const json& description) {
    if (!description.is_object()) throw Error("(top)", "expected an object");
    auto mesh = std::make_shared<Mesh>();
    bool haveParts = false;
    for (const auto& [key, value] : description.items()) {
        if (key != "parts") throw Error(key, "unknown field");
        if (!value.is_array() || value.empty()) throw Error("parts", "expected a list of parts");
        for (std::size_t i = 0; i < value.size(); ++i) part(*mesh, value[i], "parts[" + std::to_string(i) + "]");
        haveParts = true;
    }
    // Only an empty object gets this far without parts, since an unknown key or an empty list has
    // already thrown.
    if (!haveParts) throw Error("parts", "missing");
    // The bounds need every vertex, so they are worked out once, after the last part.
    mesh->RecalculateBounds();
    return mesh;
}

std::shared_ptr<Mesh> ModelBuilder::load(const std::filesystem::path& modelsDir, std::string_view name) {
    if (!plainModelName(name)) return nullptr;
    const std::filesystem::path file = modelsDir / (std::string(name) + ".json");
    if (!std::filesystem::is_regular_file(file)) return nullptr;
    json description;
    if (!SceneLoader::parseFile(file, description)) return nullptr;  // logged with the file
    try {
        return build(description);
    } catch (const Error& e) {
        Log::error(file.string() + ": " + e.what());
        return nullptr;
    }
}

void ModelBuilder::registerLoader(ModelLibrary& library, std::filesystem::path modelsDir) {
    // The callback keeps its own copy of the folder path, so it does not depend on the caller's.
    // Nothing is cached here: each call reads and builds the file again.
    library.addLoader([dir = std::move(modelsDir)](std::string_view name) -> std::shared_ptr<const Mesh> {
        return load(dir, name);
    });
}

}  // namespace dirtline
