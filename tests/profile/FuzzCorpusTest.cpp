// Replays the save store fuzzer's corpus and every input that once crashed it through the same
// check the fuzz target runs, so the normal build (gcc included) keeps them fixed.
#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "SaveStoreCheck.h"
#include "support/TestSupport.h"

namespace dirtline::test {
namespace {

namespace fs = std::filesystem;

std::vector<fs::path> inputs(const fs::path& folder) {
    std::vector<fs::path> files;
    if (!fs::is_directory(folder)) return files;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder))
        if (entry.is_regular_file() && entry.path().filename().string().front() != '.') files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    return files;
}

// Whether `file` decodes as T without an error and without a logged type mismatch.
template <class T>
bool holds(const std::vector<std::uint8_t>& file) {
    Log::clear();
    try {
        SaveRecord::Decode<T>(file, "Corpus");
    } catch (const SaveStoreError&) {
        return false;
    }
    return Log::entries().empty();
}

TEST(FuzzCorpusTest, EveryCorpusFileAndPastCrashGetsAValueOrAnInvalidDataError) {
    const fs::path fuzz = DIRTLINE_FUZZ_DIR;
    std::vector<fs::path> corpus = inputs(fuzz / "corpus");
    std::vector<fs::path> crashes = inputs(fuzz / "crashes");
    ASSERT_FALSE(corpus.empty()) << "no corpus under " << (fuzz / "corpus");

    for (const std::vector<fs::path>* files : {&corpus, &crashes})
        for (const fs::path& file : *files) EXPECT_EQ(fuzz::checkFile(readBytes(file)), "") << file;

    // The corpus starts the fuzzer from every value type the game writes.
    std::map<std::string, int> types;
    for (const fs::path& file : corpus) {
        std::vector<std::uint8_t> bytes = readBytes(file);
        types["int"] += holds<std::int32_t>(bytes);
        types["float"] += holds<float>(bytes);
        types["text"] += holds<std::string>(bytes);
        types["map"] += holds<StandingsMap>(bytes);
    }
    Log::clear();
    for (const auto& [type, count] : types) EXPECT_GT(count, 0) << "no " << type << " record in the corpus";
}

}  // namespace
}  // namespace dirtline::test
