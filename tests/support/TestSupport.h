#pragma once
// Helpers shared by the tests: scratch folders, reading files as bytes, hex dumps for messages.
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace dirtline::test {

// An empty folder under the build tree, unique to the running test and `name`; removed and made
// anew on each call.
std::filesystem::path freshFolder(std::string_view name);

std::vector<std::uint8_t> readBytes(const std::filesystem::path& file);
void writeBytes(const std::filesystem::path& file, const std::vector<std::uint8_t>& bytes);
// "7E 00 0A ..." for readable assertion messages.
std::string hex(const std::vector<std::uint8_t>& bytes);
std::vector<std::uint8_t> fromHex(std::string_view text);

// The game's executable run with `arguments` (a shell command line), waited for.
struct GameRun {
    int exitCode;        // -1 when it did not exit normally
    std::string output;  // standard output and standard error together
};
GameRun runGame(const std::string& arguments);

// Image tests skip where no GL context can be made, but under CI (the variable CI set) drawing
// must work, so there the same condition fails the test instead of hiding it.
bool drawingRequired();
#define DIRTLINE_SKIP_WITHOUT_DRAWING(why)                                          \
    do {                                                                            \
        if (::dirtline::test::drawingRequired()) GTEST_FAIL() << "CI: " << why;     \
        GTEST_SKIP() << why;                                                        \
    } while (0)

// The number the profile stores for the track scene `name` (the championship table's list).
std::int32_t trackNumber(std::string_view name);

// File names in a folder, sorted.
std::vector<std::string> fileNames(const std::filesystem::path& folder);
// The same without the save session's journal and undo file, which a running game keeps beside the keys.
std::vector<std::string> keyFileNames(const std::filesystem::path& folder);

}  // namespace dirtline::test
