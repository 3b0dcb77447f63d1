// The track pictures of the championship menus, drawn from the track descriptions.
#include <gtest/gtest.h>

#include "support/GameFixture.h"
#include "frontend/TrackPicture.h"
#include "platform/render/AssetLibrary.h"

namespace dirtline::test {
namespace {

class TrackPictureTest : public GameFixture {
protected:
    TrackPictureTest() : GameFixture("track-picture") {}
};

TEST_F(TrackPictureTest, ATrackDrawsAsItsRoadOverItsTerrainAndAnUnknownOneIsOneError) {
    Engine& e = start();
    SpriteLibrary& sprites = *e.system<SpriteLibrary>();
    std::shared_ptr<const Texture> canada = sprites.find("tracks/canada");
    ASSERT_NE(canada, nullptr);
    EXPECT_EQ(canada->width(), TrackPicture::width);
    EXPECT_EQ(canada->height(), TrackPicture::height);
    // The corners are terrain; the road is another colour and covers a fair part of the picture.
    const Color terrain = canada->pixel(0, 0);
    int road = 0;
    for (int y = 0; y < canada->height(); ++y)
        for (int x = 0; x < canada->width(); ++x) road += canada->pixel(x, y) != terrain;
    const int pixels = canada->width() * canada->height();
    EXPECT_GT(road, pixels / 20);
    EXPECT_LT(road, pixels / 2);
    EXPECT_EQ(canada->pixel(canada->width() - 1, canada->height() - 1), terrain);
    EXPECT_EQ(sprites.find("tracks/canada"), canada);  // drawn once
    EXPECT_TRUE(Log::entries().empty());

    EXPECT_EQ(sprites.find("tracks/atlantis"), nullptr);
    ASSERT_EQ(Log::entries().size(), 1u);
    EXPECT_NE(Log::entries()[0].text.find("tracks/atlantis"), std::string::npos);
}

}  // namespace
}  // namespace dirtline::test
