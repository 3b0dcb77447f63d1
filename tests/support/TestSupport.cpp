/*
 * Gives tests scratch folders, raw file bytes, hex text and a way to run the built game as a child
 * process. The functions keep no state between calls; what they share is the disk, where
 * freshFolder wipes its folder on each call, so a test must call it before writing there. Failed
 * reads and unknown tracks throw, while a failed launch comes back as exit code -1.
 */
#include "support/TestSupport.h"

#include "profile/SaveJournal.h"
#include "race/Championships.h"

#include <algorithm>
#include <array>
#include <sys/wait.h>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include <gtest/gtest.h>

namespace dirtline::test {

std::filesystem::path freshFolder(std::string_view name) {
    // CTest runs tests in parallel processes: each test gets folders of its own.
    std::filesystem::path folder = std::filesystem::path(DIRTLINE_TEST_SCRATCH_DIR);
    // Outside a running test this is null and the folder depends on the name alone. Parameterized
    // tests have slashes in their names, which become nested folders.
    if (const auto* test = ::testing::UnitTest::GetInstance()->current_test_info())
        folder /= std::string(test->test_suite_name()) + "." + test->name();
    folder /= std::string(name);
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    return folder;
}

std::vector<std::uint8_t> readBytes(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) throw std::runtime_error("cannot open " + file.string());
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeBytes(const std::filesystem::path& file, const std::vector<std::uint8_t>& bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

std::string hex(const std::vector<std::uint8_t>& bytes) {
    std::string out;
    char buffer[4];
    // Four chars hold a space, two digits and the terminator; the first byte gets no space, so 7E
    // 00 gives "7E 00".
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        std::snprintf(buffer, sizeof buffer, i ? " %02X" : "%02X", bytes[i]);
        out += buffer;
    }
    return out;
}

// Spaces are skipped even inside a pair, so "7E 0 0" gives 7E 00. A last unpaired digit is
// dropped, and a pair that starts with a non-hex character makes stoi throw.
std::vector<std::uint8_t> fromHex(std::string_view text) {
    std::vector<std::uint8_t> out;
    std::string digits;
    for (char c : text) {
        if (c == ' ') continue;
        digits += c;
        if (digits.size() == 2) {
            out.push_back(static_cast<std::uint8_t>(std::stoi(digits, nullptr, 16)));
            digits.clear();
        }
    }
    return out;
}

GameRun runGame(const std::string& arguments) {
    std::string command = std::string(DIRTLINE_EXECUTABLE) + " " + arguments + " 2>&1";
    GameRun run{-1, ""};
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return run;
    std::array<char, 4096> buffer;
    while (std::size_t n = std::fread(buffer.data(), 1, buffer.size(), pipe)) run.output.append(buffer.data(), n);
    // The output is read to its end first, so a talkative game can't block on a full pipe while
    // this waits for it.
    int status = pclose(pipe);
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

std::vector<std::string> fileNames(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    return names;
}

bool drawingRequired() {
    const char* ci = std::getenv("CI");
    // Unset, empty, "0" and "false" mean no; the match is case-sensitive, so "False" means yes.
    return ci && *ci && std::string_view(ci) != "0" && std::string_view(ci) != "false";
}

std::vector<std::string> keyFileNames(const std::filesystem::path& folder) {
    std::vector<std::string> names = fileNames(folder);
    std::erase(names, SaveJournal::fileName);
    std::erase(names, SaveJournal::undoFileName);
    return names;
}

std::int32_t trackNumber(std::string_view name) {
    std::optional<std::int32_t> number = Championships::shipped().trackValue(name);
    if (!number) throw std::runtime_error("the championship table names no track \"" + std::string(name) + "\"");
    return *number;
}

}  // namespace dirtline::test
