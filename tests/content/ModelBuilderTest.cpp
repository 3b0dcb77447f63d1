// Model descriptions: every shipped model builds clean into closed, outward-facing solids within
// the triangle budget; each primitive and its mirror image face outward; faults are named.
#include <cmath>
#include <filesystem>
#include <map>
#include <tuple>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "support/TestSupport.h"
#include "content/ModelBuilder.h"
#include "content/ModelPrimitive.h"
#include "platform/core/Log.h"
#include "platform/render/AssetLibrary.h"

namespace dirtline::test {
namespace {

using nlohmann::json;

const std::filesystem::path modelsDir = std::filesystem::path(DIRTLINE_SOURCE_DATA_DIR) / "models";

// Enclosed volume by the divergence theorem: positive only when the faces wind outward.
double signedVolume(const Mesh& m) {
    double v = 0;
    // The test `t + 2 < size` skips an empty list and a trailing partial triangle; written as
    // `size - 2` it would wrap round for an empty list, because the size is unsigned.
    for (std::size_t t = 0; t + 2 < m.triangles.size(); t += 3) {
        const glm::dvec3 a = m.vertices[m.triangles[t]], b = m.vertices[m.triangles[t + 1]], c = m.vertices[m.triangles[t + 2]];
        // Each face and the origin span a tetrahedron of signed volume a·(b×c)/6. The parts
        // outside the solid cancel only when the surface is closed, so the callers check
        // unmatchedEdges as well.
        v += glm::dot(a, glm::cross(b, c)) / 6.0;
    }
    return v;
}

// Each directed edge must be matched by the same edge the other way round: closed and consistently wound.
int unmatchedEdges(const Mesh& m) {
    // Flat-shaded triangles don't share vertex indices, so corners are matched by position,
    // rounded to a ten-thousandth of a unit: 0.50001 and 0.5 both become 5000.
    auto key = [](const glm::vec3& p) { return std::make_tuple(std::lround(p.x * 1e4), std::lround(p.y * 1e4), std::lround(p.z * 1e4)); };
    std::map<std::pair<decltype(key({})), decltype(key({}))>, int> edges;
    for (std::size_t t = 0; t + 2 < m.triangles.size(); t += 3)
        for (int e = 0; e < 3; ++e) {
            auto a = key(m.vertices[m.triangles[t + static_cast<std::size_t>(e)]]);
            auto b = key(m.vertices[m.triangles[t + static_cast<std::size_t>((e + 1) % 3)]]);
            // A neighbour running the edge the other way brings both entries back to zero. Two
            // faces running it the same way leave +2 and -2 instead, so a flipped face shows up
            // even where there is no hole.
            ++edges[{a, b}];
            --edges[{b, a}];
        }
    int open = 0;
    for (const auto& [edge, count] : edges) open += std::abs(count);
    // An unmatched edge is seen twice, as +1 in its own direction and -1 in the reverse, hence the
    // halving. A lone triangle sums to 6 and returns 3.
    return open / 2;
}

// Stored normals are the faces' own (flat shading) and each triangle has vertices of its own.
void expectFlat(const Mesh& m) {
    // These two stop the helper before it indexes normals by vertex number; as ASSERT returns only
    // from this function, the calling test still goes on.
    ASSERT_EQ(m.normals.size(), m.vertices.size());
    ASSERT_EQ(m.colors.size(), m.vertices.size());
    EXPECT_EQ(m.triangles.size(), m.vertices.size());
    for (std::size_t t = 0; t + 2 < m.triangles.size(); t += 3) {
        const glm::vec3 a = m.vertices[m.triangles[t]], b = m.vertices[m.triangles[t + 1]], c = m.vertices[m.triangles[t + 2]];
        // A triangle without area normalizes to NaN, which fails the comparison below, so slivers
        // collapsed to a line are caught too.
        const glm::vec3 n = glm::normalize(glm::cross(b - a, c - a));
        for (int k = 0; k < 3; ++k) ASSERT_GT(glm::dot(m.normals[m.triangles[t + static_cast<std::size_t>(k)]], n), 0.999f);
    }
}

TEST(ModelBuilder, EveryShippedModelBuildsClosedOutwardAndWithinBudget) {
    int models = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(modelsDir)) {
        if (entry.path().extension() != ".json") continue;
        // Yields the form the loader takes: car/body.json under the models folder becomes
        // "car/body", with forward slashes on every platform.
        std::string name = std::filesystem::relative(entry.path(), modelsDir).replace_extension().generic_string();
        SCOPED_TRACE(name);
        // Cleared for each model, so that the empty-log check speaks of this one alone.
        Log::clear();
        std::shared_ptr<Mesh> mesh = ModelBuilder::load(modelsDir, name);
        ASSERT_NE(mesh, nullptr);
        EXPECT_TRUE(Log::entries().empty());
        // The list holds indices, three to a triangle, so the budget of 400 allows 1200 entries.
        EXPECT_LE(mesh->triangles.size() / 3, 400u);
        EXPECT_EQ(unmatchedEdges(*mesh), 0);
        EXPECT_GT(signedVolume(*mesh), 0.0);
        expectFlat(*mesh);
        ++models;
    }
    // The names other parts of the game ask the library for.
    for (const char* name : {"car/body", "car/cabin", "car/wheel", "fan", "flag-marshal", "train/locomotive",
                             "train/wagon", "checkpoint-gate", "boost-pad", "jump-ramp", "lomba", "tree-pine",
                             "tree-broadleaf", "tree-palm", "tree-cypress", "bush", "rock", "cactus", "house", "barn",
                             "windmill", "tower", "fence", "tribune", "tyre-stack", "hay-bale", "lighthouse", "temple",
                             "column"})
        EXPECT_TRUE(std::filesystem::is_regular_file(modelsDir / (std::string(name) + ".json"))) << name;
}

TEST(ModelBuilder, EachShapeAndItsMirrorImageEncloseTheirVolumeWithOutwardFaces) {
    const double hexagonPrism = 4 * 3 * std::sqrt(3.0) / 8;  // a hexagon of radius 1, 1 high
    const double ball = 4.0 / 3 * 3.14159265 * 0.125;
    struct Case {
        const char* part;
        double volume, tolerance;
    };
    // The wedge is half its 2 x 1 x 1 box. The pointed cone is 3 high because a cone holds a third
    // of its prism, and with "top" 1 it no longer tapers, so both match the hexagonal prism's
    // 2.598. The ball's wider tolerance leaves room for flat facets.
    for (const Case& c : {Case{R"({"shape": "box", "size": [1, 2, 3]})", 6, 1e-4},
                          Case{R"({"shape": "box", "size": [1, 2, 3], "rotation": [30, 40, 50], "position": [5, -2, 1]})", 6, 1e-3},
                          Case{R"({"shape": "wedge", "size": [2, 1, 1]})", 1, 1e-4},
                          Case{R"({"shape": "cylinder", "segments": 6, "size": [2, 1, 2]})", hexagonPrism, 1e-4},
                          Case{R"({"shape": "cone", "segments": 6, "size": [2, 3, 2]})", hexagonPrism, 1e-4},
                          Case{R"({"shape": "cone", "segments": 6, "top": 1, "size": [2, 1, 2]})", hexagonPrism, 1e-4},
                          Case{R"({"shape": "sphere", "detail": 2, "size": [1, 1, 1]})", ball, 0.02}}) {
        SCOPED_TRACE(c.part);
        json part = json::parse(c.part);
        for (bool mirrored : {false, true}) {
            SCOPED_TRACE(mirrored ? "with its mirror image" : "alone");
            // The part is changed in place, so the plain case must run first. Mirroring reverses
            // winding: were the copy's faces not turned back, the box would give 6 - 6 = 0 rather
            // than 12, while its edges would still all match.
            if (mirrored) part["mirror"] = "x";
            std::shared_ptr<Mesh> m = ModelBuilder::build(json{{"parts", {part}}});
            EXPECT_EQ(unmatchedEdges(*m), 0);
            expectFlat(*m);
            EXPECT_NEAR(signedVolume(*m), c.volume * (mirrored ? 2 : 1), c.tolerance * (mirrored ? 2 : 1));
        }
    }
}

TEST(ModelBuilder, RepeatsStepAndTurnAboutTheOrigin) {
    std::shared_ptr<Mesh> m = ModelBuilder::build(json::parse(
        R"({"parts": [{"shape": "box", "position": [2, 0, 0], "repeat": {"count": 2, "offset": [0, 1, 0], "turn": [0, 90, 0]}}]})"));
    // The first copy round (2, 0, 0); the second a step up and a quarter turn on, +x having turned to -z.
    EXPECT_EQ(m->triangles.size(), 2u * 36u);
    EXPECT_NEAR(signedVolume(*m), 2.0, 1e-4);
    // The copies are centred on (2, 0, 0) and (0, 1, -2), so together x runs from -0.5 to 2.5, y
    // from -0.5 to 1.5 and z from -2.5 to 0.5: sizes 3, 2, 3 and centre (1, 0.5, -1).
    for (int axis = 0; axis < 3; ++axis) EXPECT_NEAR(m->bounds.size[axis], 3.0f - (axis == 1), 1e-4f);
    EXPECT_NEAR(m->bounds.center.x, 1.0f, 1e-4f);
    EXPECT_NEAR(m->bounds.center.y, 0.5f, 1e-4f);
    EXPECT_NEAR(m->bounds.center.z, -1.0f, 1e-4f);
}

TEST(ModelBuilder, AFaultyDescriptionIsOneErrorNamingFileAndElementAndTheModelIsMissing) {
    const std::filesystem::path dir = freshFolder("bad-models");
    struct Case {
        const char* text;
        const char* error;
    };
    // Indices in the messages count from 0, and a sound first part doesn't save the model from a
    // faulty second. The last text has one brace too many, so it fails before any element can be
    // named.
    for (const Case& c : {Case{R"({"parts": [{"shape": "box"}, {"shape": "blob"}]})", "parts[1].shape: expected one of box"},
                          Case{R"({"parts": [{"shape": "box", "size": [1, 0, 1]}]})", "parts[0].size: must be greater than 0"},
                          Case{R"({"parts": [{"shape": "cone", "segments": 2}]})", "parts[0].segments: expected a whole number from 3 to 32"},
                          Case{R"({"parts": [{"shape": "box", "color": [1, 2, 0]}]})", "parts[0].color[1]: must be from 0 to 1"},
                          Case{R"({"parts": [{"shape": "box", "colour": [1, 1, 1]}]})", "parts[0].colour: unknown field"},
                          Case{R"({"parts": [{"shape": "box", "repeat": {"count": 0}}]})", "parts[0].repeat.count: expected a whole number"},
                          Case{R"({"parts": [{"size": [1, 1, 1]}]})", "parts[0].shape: missing"},
                          Case{R"({"parts": []})", "parts: expected a list of parts"},
                          Case{R"({"parts": [{"shape": "box"}]}})", "not valid JSON"}}) {
        SCOPED_TRACE(c.text);
        writeBytes(dir / "thing.json", std::vector<std::uint8_t>(c.text, c.text + std::strlen(c.text)));
        Log::clear();
        // A new library for each case, so no earlier result for "thing" can answer for this text.
        ModelLibrary library;
        ModelBuilder::registerLoader(library, dir);
        EXPECT_EQ(library.find("thing"), nullptr);
        // Asserted, since the entries are indexed below; a wrong count ends the remaining cases
        // too.
        ASSERT_EQ(Log::entries().size(), 2u);  // the description's fault, then the library's missing model
        EXPECT_NE(Log::entries()[0].text.find((dir / "thing.json").string()), std::string::npos) << Log::entries()[0].text;
        EXPECT_NE(Log::entries()[0].text.find(c.error), std::string::npos) << Log::entries()[0].text;
        EXPECT_EQ(Log::entries()[1].text, "model 'thing' does not exist");
    }
    // Names that are not plain paths inside the folder never reach the file system.
    Log::clear();
    // Calls the loader directly, without a library to report a missing model, so the log must stay
    // empty. The names climb out of the folder, start at the root, are empty, or have an empty
    // middle segment.
    for (const char* name : {"../scenes/Canada", "/etc/passwd", "", "a//b"}) EXPECT_EQ(ModelBuilder::load(dir, name), nullptr) << name;
    EXPECT_TRUE(Log::entries().empty());
}

}  // namespace
}  // namespace dirtline::test
