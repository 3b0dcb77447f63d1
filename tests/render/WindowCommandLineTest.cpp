// The executable's window run modes: a drawn run with --screenshot, the option's misuse, and the
// game going on headless when no display can be opened.
#include <cstdlib>

#include <gtest/gtest.h>

#include "support/TestSupport.h"

namespace dirtline::test {
namespace {

// Each test starts the game through runGame with its own fresh data folder, then judges the run by
// its exit code, its printed output and the files it left. This message serves two ways: in the
// drawing test it means the machine has no display and the test is skipped, while in the last test
// it is the expected result. The screenshot is checked by its header alone, not by its picture.
constexpr const char* noWindow = "cannot open a window";

// Width and height from a PNG file's header, or zeros when it is not one.
std::pair<std::uint32_t, std::uint32_t> pngSize(const std::filesystem::path& file) {
    std::vector<std::uint8_t> bytes = readBytes(file);
    const std::uint8_t signature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    // The length check comes first because both the signature comparison and the reads up to byte
    // 23 rely on it.
    if (bytes.size() < 24 || !std::equal(std::begin(signature), std::end(signature), bytes.begin())) return {0, 0};
    auto be32 = [&](std::size_t at) {
        // PNG stores numbers with the highest byte first: 00 00 05 00 is 5 × 256 = 1280. Each byte
        // is widened before its shift so that a high bit cannot land in the sign of an int.
        return std::uint32_t(bytes[at]) << 24 | std::uint32_t(bytes[at + 1]) << 16 | std::uint32_t(bytes[at + 2]) << 8 |
               std::uint32_t(bytes[at + 3]);
    };
    // After the 8 signature bytes come the first chunk's length and type, 4 bytes each, so the
    // width is at 16 and the height at 20.
    return {be32(16), be32(20)};
}

TEST(WindowCommandLine, DrawsInTheWindowAndWritesTheLastFrameAsPng) {
    std::filesystem::path folder = freshFolder("window-run");
    std::filesystem::path shot = folder / "shot.png";
    GameRun run = runGame("--scene Canada --frames 20 --seed 3 --screenshot " + shot.string() + " --data-dir " +
                          (folder / "save").string());
    if (run.output.find(noWindow) != std::string::npos) DIRTLINE_SKIP_WITHOUT_DRAWING(run.output);
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_NE(run.output.find("Stopped after 20 frames"), std::string::npos) << run.output;
    EXPECT_EQ(run.output.find("no window yet"), std::string::npos) << run.output;
    EXPECT_EQ(pngSize(shot), std::make_pair(1280u, 720u));
}

TEST(WindowCommandLine, ScreenshotWithHeadlessIsACommandLineError) {
    std::filesystem::path folder = freshFolder("window-headless-shot");
    GameRun run = runGame("--headless --frames 2 --screenshot " + (folder / "x.png").string() + " --data-dir " +
                          folder.string());
    EXPECT_NE(run.exitCode, 0);
    EXPECT_NE(run.output.find("--screenshot"), std::string::npos) << run.output;
    EXPECT_FALSE(std::filesystem::exists(folder / "x.png"));
}

TEST(WindowCommandLine, WithoutADisplayItSaysSoOnceAndPlaysOneHeadlessRace) {
    const char* previous = std::getenv("SDL_VIDEODRIVER");
    // Copied because the setenv below may invalidate the pointer getenv returned.
    std::string kept = previous ? previous : "";
    setenv("SDL_VIDEODRIVER", "no-such-display", 1);
    GameRun run = runGame("--seed 11 --data-dir " + freshFolder("window-none").string());
    // Put back before any check, since a failing ASSERT leaves the test at once and would skip it.
    setenv("SDL_VIDEODRIVER", kept.c_str(), 1);

    EXPECT_EQ(run.exitCode, 0) << run.output;
    std::size_t said = run.output.find(noWindow);
    // Must stop the test on failure: npos + 1 wraps to 0, and the search below would then start
    // from the beginning.
    ASSERT_NE(said, std::string::npos) << run.output;
    EXPECT_EQ(run.output.find(noWindow, said + 1), std::string::npos) << "one line";
    EXPECT_NE(run.output.find("Race \"Canada\""), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("Standings of the rookie championship"), std::string::npos) << run.output;
}

}  // namespace
}  // namespace dirtline::test
