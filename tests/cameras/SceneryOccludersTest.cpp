// The scenery's shapes as the cameras see them: slices that keep a trunk thin under a wide
// canopy, and segment tests that skip what they start inside.
#include <optional>

#include "support/CameraScene.h"
#include "cameras/SceneryOccluders.h"

namespace dirtline::test {
namespace {

TEST(SceneryOccluders, ATreeBlocksAtItsTrunkAndCanopyButNotBesideTheTrunk) {
    // A trunk 0.4 wide up to 3, a canopy 4 wide from 3 to 6, standing at (10, 0, 0).
    Mesh tree;
    appendBox(tree, {-0.2f, 0, -0.2f}, {0.2f, 3, 0.2f});
    appendBox(tree, {-2, 3, -2}, {2, 6, 2});
    SceneryOccluders::Piece piece;
    piece.shape = SceneryOccluders::shapeOf(tree.vertices, tree.triangles);
    piece.worldToLocal = glm::translate(glm::mat4(1.0f), glm::vec3(-10, 0, 0));
    piece.centre = {10, 3, 0};
    piece.radius = 4.5f;
    struct Case {
        const char* what;
        glm::vec3 from, to;
        std::optional<float> entry;
    };
    for (const Case& c : {
             Case{"through the trunk", {0, 1, 0}, {20, 1, 0}, 9.8f},
             Case{"beside the trunk, under the canopy", {0, 1, 1.5f}, {20, 1, 1.5f}, std::nullopt},
             Case{"through the canopy", {0, 5, 1.5f}, {20, 5, 1.5f}, 8.0f},
             Case{"stopping short", {0, 5, 0}, {7, 5, 0}, std::nullopt},
             Case{"over it", {0, 7, 0}, {20, 7, 0}, std::nullopt},
             Case{"from inside the canopy", {10, 5, 0}, {30, 5, 0}, std::nullopt},
         }) {
        SCOPED_TRACE(c.what);
        const float length = glm::distance(c.from, c.to);
        const std::optional<float> entry = SceneryOccluders::enter(piece, c.from, (c.to - c.from) / length, length);
        ASSERT_EQ(entry.has_value(), c.entry.has_value());
        if (entry) {
            EXPECT_NEAR(*entry, *c.entry, 1e-4f);
        }
    }
}

}  // namespace
}  // namespace dirtline::test
