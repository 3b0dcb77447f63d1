// The game as a player first sees it, drawn through the whole path (3D, the race screen, the
// window) under the offscreen driver and read back from --screenshot: the main menu on a first
// launch, and a race just after "GO !".
#include <functional>
#include <set>

#include <gtest/gtest.h>

#include "support/TestSupport.h"
#include "platform/render/PngFile.h"
#include "platform/render/Texture.h"
#include "profile/SaveStore.h"

namespace dirtline::test {
namespace {

// Pixels in the box (top-left origin, screen pixels of the 1280 x 720 window) that `match` accepts.
int count(const Texture& image, glm::ivec2 from, glm::ivec2 to, const std::function<bool(glm::vec3)>& match) {
    int n = 0;
    for (int y = from.y; y < to.y; ++y)
        for (int x = from.x; x < to.x; ++x) n += match(glm::vec3(image.pixel(x, y))) ? 1 : 0;
    return n;
}

// Far from a blank or single-coloured frame: many different colours over the whole picture.
int distinctColours(const Texture& image) {
    std::set<std::uint32_t> seen;
    for (int y = 0; y < image.height(); y += 7)
        for (int x = 0; x < image.width(); x += 7) {
            glm::ivec3 c = glm::ivec3(glm::vec3(image.pixel(x, y)) * 31.0f);
            seen.insert(static_cast<std::uint32_t>(c.r << 10 | c.g << 5 | c.b));
        }
    return static_cast<int>(seen.size());
}

Texture screenshotOf(const std::string& arguments, const std::filesystem::path& folder) {
    const std::filesystem::path shot = folder / "shot.png";
    GameRun run = runGame(arguments + " --seed 3 --screenshot " + shot.string() + " --data-dir " + (folder / "save").string());
    if (run.output.find("cannot open a window") != std::string::npos) return {};
    EXPECT_EQ(run.exitCode, 0) << run.output;
    std::optional<Texture> image = readPng(shot);
    EXPECT_TRUE(image.has_value()) << run.output;
    return image.value_or(Texture{});
}

bool orange(glm::vec3 c) { return c.r > 0.8f && c.g > 0.4f && c.g < 0.7f && c.b < 0.25f; }

TEST(GameImage, TheFirstLaunchShowsTheNameEntryOverTheDimmedMenu) {
    const std::filesystem::path folder = freshFolder("image-menu");
    Texture menu = screenshotOf("--frames 30", folder);
    if (menu.width() == 0) DIRTLINE_SKIP_WITHOUT_DRAWING("no window can be opened here");
    ASSERT_EQ(menu.width(), 1280);
    EXPECT_GT(distinctColours(menu), 20) << "the menu, dimmed, with its panel";
    EXPECT_GT(count(menu, {400, 310}, {900, 380}, [](glm::vec3 c) { return glm::all(glm::greaterThan(c, glm::vec3(0.93f))); }),
              20000)
        << "the white name field";
    EXPECT_GT(count(menu, {525, 426}, {755, 494}, [](glm::vec3 c) { return c.g > 0.5f && c.r < 0.35f && c.b < 0.4f; }), 8000)
        << "the green OK button";
    EXPECT_LT(count(menu, {380, 40}, {900, 130}, orange), 100) << "the title stays dimmed behind the panel";
}

TEST(GameImage, ARaceJustAfterGoShowsTheCarsTheGoTextAndTheRaceScreen) {
    const std::filesystem::path folder = freshFolder("image-race");
    std::filesystem::create_directories(folder / "save");
    SaveStore(folder / "save").Save(std::string_view("Ann"), "Name");
    // The lights take 6.2 s after the set-up, then "GO !" shows for a second.
    Texture race = screenshotOf("--scene Canada --seconds 7", folder);
    if (race.width() == 0) DIRTLINE_SKIP_WITHOUT_DRAWING("no window can be opened here");
    ASSERT_EQ(race.width(), 1280);
    EXPECT_GT(distinctColours(race), 60) << "the track, the cars and the screen";
    EXPECT_GT(count(race, {340, 205}, {940, 355}, [](glm::vec3 c) { return c.r > 0.9f && c.g > 0.7f && c.b < 0.35f; }),
              1500)
        << "the yellow GO !";
    EXPECT_GT(count(race, {1086, 526}, {1256, 696}, orange), 8000) << "the orange boost button";
    EXPECT_EQ(count(race, {460, 20}, {820, 116}, [](glm::vec3 c) { return c.r < 0.1f && c.g > 0.7f && c.b < 0.4f; }), 0)
        << "the lights are gone once the race is on";
}

}  // namespace
}  // namespace dirtline::test
