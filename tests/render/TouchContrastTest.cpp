// The touch controls stay readable on the palest road (Croatia's, nearly white): each button's
// label stands out from the backing around it, drawn through the whole path and read back.
#include <cmath>

#include <gtest/gtest.h>

#include "support/TestSupport.h"
#include "platform/render/PngFile.h"
#include "platform/render/Texture.h"
#include "profile/SaveStore.h"

namespace dirtline::test {
namespace {

float linear(float c) { return c <= 0.04045f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f); }
float luminance(glm::vec3 c) { return 0.2126f * linear(c.r) + 0.7152f * linear(c.g) + 0.0722f * linear(c.b); }

struct Contrast {
    int labelPixels = 0;
    float ratio = 0.0f;
};

// Within the round button centred at `centre`: its label (the pixels much brighter than the
// button's median) against the backing of the ring between the label and the edge.
Contrast buttonContrast(const Texture& image, glm::vec2 centre, float radius) {
    float backing = 0.0f, label = 0.0f;
    int backingPixels = 0;
    Contrast out;
    for (int y = int(centre.y - radius); y < int(centre.y + radius); ++y)
        for (int x = int(centre.x - radius); x < int(centre.x + radius); ++x) {
            const float r = glm::length(glm::vec2(x, y) - centre) / radius;
            const float l = luminance(glm::vec3(image.pixel(x, y)));
            if (r > 0.75f && r < 0.92f) {
                backing += l;
                ++backingPixels;
            } else if (r < 0.6f && l > 0.6f) {
                label += l;
                ++out.labelPixels;
            }
        }
    if (backingPixels == 0 || out.labelPixels == 0) return out;
    out.ratio = (label / out.labelPixels + 0.05f) / (backing / backingPixels + 0.05f);
    return out;
}

TEST(TouchContrast, TheTouchButtonsLabelsStandOutOnThePalestRoad) {
    const std::filesystem::path folder = freshFolder("image-contrast");
    std::filesystem::create_directories(folder / "save");
    SaveStore(folder / "save").Save(std::string_view("Ann"), "Name");
    const std::filesystem::path shot = folder / "shot.png";
    GameRun run = runGame("--scene Croatia --seconds 7 --seed 3 --screenshot " + shot.string() + " --data-dir " +
                          (folder / "save").string());
    if (run.output.find("cannot open a window") != std::string::npos) GTEST_SKIP() << "no window can be opened here";
    ASSERT_EQ(run.exitCode, 0) << run.output;
    std::optional<Texture> image = readPng(shot);
    ASSERT_TRUE(image && image->width() == 1280) << run.output;

    // The road under the buttons is pale: what the labels must stand out against.
    EXPECT_GT(luminance(glm::vec3(image->pixel(560, 600))), 0.45f) << "the screenshot no longer shows the pale road";
    // The 150-unit round buttons of the 1280 x 720 race screen, 50 from the bottom edge.
    struct Button {
        const char* name;
        glm::vec2 centre;
    };
    for (const Button& b : {Button{"Left", {125, 595}}, Button{"Right", {295, 595}}, Button{"Brake", {795, 595}},
                            Button{"Gas", {965, 595}}}) {
        const Contrast c = buttonContrast(*image, b.centre, 75.0f);
        EXPECT_GT(c.labelPixels, 150) << b.name << ": the label is gone";
        // 3:1, the usual floor for large bold text.
        EXPECT_GE(c.ratio, 3.0f) << b.name;
    }
}

}  // namespace
}  // namespace dirtline::test
