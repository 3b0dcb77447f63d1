// The championship table: what a save's stored track numbers mean, one clear error for a damaged
// file, and the check that the game's sources leave the table to the data file.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <regex>
#include <set>

#include <nlohmann/json.hpp>

#include "platform/core/Log.h"
#include "race/Championships.h"
#include "support/TestSupport.h"

namespace dirtline::test {
namespace {

// Checks the championship table from three sides: the loaded values, the loader's refusals, and
// the source tree around it. Tests of values read Championships::shipped(), while the damage test
// parses the shipped JSON afresh, spoils one thing, writes the result to a scratch folder and
// judges Championships::load by the table it returns and by the Log. The Log is shared state, so
// it is cleared before a load whose messages are examined. tablesIn searches source lines for
// content taken from the loaded table; one test expects it to find nothing in the real sources,
// another expects exact finds in a planted file.
const std::filesystem::path shippedFile = std::filesystem::path(DIRTLINE_SOURCE_DATA_DIR) / "championships.json";

// Parses the file again on each call, so a caller may damage its copy without touching the next
// one. The two true arguments let a syntax error throw and let the parser skip comments in the
// JSON.
nlohmann::json shippedJson() {
    std::ifstream in(shippedFile);
    return nlohmann::json::parse(in, nullptr, true, true);
}

TEST(Championships, StoredTrackNumbersKeepTheMeaningSavesGaveThem) {
    // Saves written before the table moved to data hold these numbers in "TrackName".
    const std::vector<std::string> stored = {"Canada", "Australia", "France", "England", "Brazil",
                                             "Portugal", "Japan", "Spain", "Croatia", "USA",
                                             "Italy", "RookieEnded", "AmateurEnded", "ProEnded"};
    // Order matters here, not just content: a stored number is an index into this list, so
    // inserting or sorting names would change what existing saves mean.
    EXPECT_EQ(Championships::shipped().trackNames(), stored);
    EXPECT_EQ(Championships::shipped().trackNameOf(5), "Portugal");
    // The list holds 14 names, numbered 0 to 13, so 14 is the first number past the end. Numbers
    // outside the list give no name instead of a neighbouring one.
    EXPECT_EQ(Championships::shipped().trackNameOf(14), std::nullopt);
    EXPECT_EQ(Championships::shipped().trackNameOf(-1), std::nullopt);
}

TEST(Championships, EachChampionshipStartsOnItsOwnTrackAndDrivesSevenDifferentOnes) {
    std::set<std::string> openers;
    for (const Championships::Championship& c : Championships::shipped().all()) {
        openers.insert(c.tracks.front());
        // A repeated track collapses in the set, so seven tracks with one driven twice would count
        // as 6.
        EXPECT_EQ(std::set<std::string>(c.tracks.begin(), c.tracks.end()).size(), 7u) << c.name;
    }
    // Two championships opening on the same track would leave a name missing here. An empty table
    // fails too, so the loop above cannot pass by having nothing to check.
    EXPECT_EQ(openers, (std::set<std::string>{"Canada", "Portugal", "Japan"}));
}

TEST(Championships, ADamagedFileIsOneErrorNamingFileAndFieldAndLeavesNoChampionship) {
    struct Case {
        const char* what;
        std::function<void(nlohmann::json&)> damage;
        const char* field;  // as the error names it
    };
    // Indices in the field names count from 0, as in the JSON: erase(6) drops the seventh track
    // and leaves six. Each entry spoils one thing, so that the single error expected below can be
    // tied to one field.
    const Case cases[] = {
        {"six tracks", [](auto& j) { j["championships"][1]["tracks"].erase(6); }, "championships[1].tracks"},
        {"a track the list lacks", [](auto& j) { j["championships"][0]["tracks"][3] = "Atlantis"; },
         "championships[0].tracks[3]"},
        {"a prize as text", [](auto& j) { j["championships"][2]["racePrizes"][1]["cash"] = "7000"; },
         "championships[2].racePrizes[1].cash"},
        {"no race counter key", [](auto& j) { j["championships"][0]["keys"].erase("raceCounter"); },
         "championships[0].keys.raceCounter"},
        {"two podium places", [](auto& j) { j["championships"][1]["trophy"]["podium"].erase(2); },
         "championships[1].trophy.podium"},
        {"an unknown closing track", [](auto& j) { j["championships"][2]["trophy"]["outsideTrack"] = "Mars"; },
         "championships[2].trophy.outsideTrack"},
        {"an empty speed range", [](auto& j) { j["championships"][1]["opponentSpeed"]["to"] = 10; },
         "championships[1].opponentSpeed"},
        {"two championships", [](auto& j) { j["championships"].erase(2); }, "championships"},
        {"no track list", [](auto& j) { j.erase("trackNames"); }, "trackNames"},
        // Prizes that would wrap the cash round, or read as negative once cut to an int.
        {"a prize near the cash limit", [](auto& j) { j["championships"][0]["racePrizes"][0]["cash"] = 2147483000; },
         "championships[0].racePrizes[0].cash"},
        {"a prize past an int", [](auto& j) { j["championships"][1]["trophy"]["podium"][0]["cash"] = 2147483648u; },
         "championships[1].trophy.podium[0].cash"},
        // Progress written over another value of the profile, or over another championship's.
        {"a race counter named Cash", [](auto& j) { j["championships"][0]["keys"]["raceCounter"] = "Cash"; },
         "championships[0].keys.raceCounter"},
        {"standings shared by two championships",
         [](auto& j) { j["championships"][2]["keys"]["overallStandings"] = "OverallStandingsRookie"; },
         "championships[2].keys.overallStandings"},
        {"an unlock that is a race counter", [](auto& j) { j["championships"][1]["trophy"]["unlocks"] = "CurrentRaceRookie"; },
         "championships[1].trophy.unlocks"},
        {"a reset of the cash", [](auto& j) { j["championships"][2]["trophy"]["resetCounters"][0] = "Cash"; },
         "championships[2].trophy.resetCounters[0]"},
    };
    const std::filesystem::path folder = freshFolder("championships");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        nlohmann::json j = shippedJson();
        c.damage(j);
        const std::filesystem::path file = folder / "championships.json";
        // The unnamed stream is closed at the end of this statement, so the text is on disk before
        // load opens the file. Opening it again for the next case truncates the previous one.
        std::ofstream(file) << j.dump(2);
        Log::clear();
        Championships table = Championships::load(file);
        EXPECT_TRUE(table.all().empty());
        // ASSERT, because entries()[0] is read next and must exist. Exactly one entry also shows
        // that a damaged field does not set off follow-up errors.
        ASSERT_EQ(Log::entries().size(), 1u);
        EXPECT_EQ(Log::entries()[0].level, LogLevel::Error);
        EXPECT_NE(Log::entries()[0].text.find(file.string()), std::string::npos) << Log::entries()[0].text;
        // The added colon pins the end of the field name: "championships[1].tracks:" does not
        // match an error about "championships[1].tracks[3]:", so a message naming a deeper or
        // shallower field fails.
        EXPECT_NE(Log::entries()[0].text.find(std::string(c.field) + ":"), std::string::npos) << Log::entries()[0].text;
    }
    Log::clear();
    nlohmann::json j = shippedJson();
    // Repeats one case to check the wording. The message must show 2147483648, one more than a
    // 32-bit int holds, which proves the range is tested before the value is narrowed.
    j["championships"][1]["trophy"]["podium"][0]["cash"] = 2147483648u;
    std::ofstream(folder / "championships.json") << j.dump(2);
    Championships::load(folder / "championships.json");
    EXPECT_TRUE(Log::contains(LogLevel::Error, "cash: is 2147483648; it must be from 0 to 10000000"));
    // The first two texts are not complete JSON; the third parses but has an array where the table
    // needs an object. No field can be named for these, so only the file is looked for.
    for (const char* text : {"", "{ \"trackNames\": [", "[1, 2]"}) {
        std::ofstream(folder / "broken.json") << text;
        Log::clear();
        EXPECT_TRUE(Championships::load(folder / "broken.json").all().empty()) << text;
        EXPECT_TRUE(Log::contains(LogLevel::Error, (folder / "broken.json").string())) << text;
    }
    Log::clear();
    // This name is not written in the folder, so opening fails; "the file" then stands in the
    // message where a field name would.
    EXPECT_TRUE(Championships::load(folder / "absent.json").all().empty());
    EXPECT_TRUE(Log::contains(LogLevel::Error, "absent.json: the file: cannot be opened"));
    Log::clear();
}

// What of the table a source file must not hold: the track names as words, the result texts, and
// prize figures written as a table (two of one table's figures on a line; a figure shown as
// money is a result text). A single number that equals a prize (a starting cash of 1000) is not
// a table.
std::vector<std::string> tablesIn(const std::filesystem::path& sources, const Championships& table) {
    std::set<std::string> tracks, texts;
    // Race prizes and podium prizes go in as separate sets per championship, because two figures
    // on a line count only when they belong to the same set.
    std::vector<std::set<std::string>> figureTables;
    for (const Championships::Championship& c : table.all()) {
        tracks.insert(c.tracks.begin(), c.tracks.end());
        std::set<std::string> race, closing;
        for (const Championships::Prize& p : c.racePrizes) {
            texts.insert({p.placeText, p.moneyText});
            // Kept as decimal text, to be compared directly with the digits cut from a source
            // line.
            race.insert(std::to_string(p.cash));
        }
        for (const Championships::Prize& p : c.podium) {
            texts.insert({p.placeText, p.moneyText});
            closing.insert(std::to_string(p.cash));
        }
        texts.insert(c.outsidePodiumText);
        figureTables.push_back(race);
        figureTables.push_back(closing);
    }
    // Matches whole runs of letters and underscores, so a track counts only when it is the entire
    // run: "USA" is found in "USA2" but not in "USA_flag".
    const std::regex word(R"([A-Za-z_]+)");
    // Group 2 is the number. The character before it is consumed as group 1, while the one after
    // is only looked at, so in "10,20" the comma can still introduce 20. Digits next to a point
    // are left out: "1.28" gives no number.
    const std::regex wholeNumber(R"((^|[^0-9.])([0-9]+)(?![0-9.]))");
    std::vector<std::string> found;
    // A missing folder throws here, so a wrong path cannot pass as sources without finds. Files
    // are visited in no specified order, whatever their extension.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(sources)) {
        if (!entry.is_regular_file()) continue;
        std::ifstream in(entry.path());
        std::string line;
        for (int number = 1; std::getline(in, line); ++number) {
            const std::string where = entry.path().filename().string() + ":" + std::to_string(number) + ": ";
            for (std::sregex_iterator w(line.begin(), line.end(), word), end; w != end; ++w)
                if (tracks.count(w->str())) found.push_back(where + "track " + w->str());
            // The longest text a line holds ("Finished 1st Position" holds "Finished 1st" too).
            const std::string* longest = nullptr;
            for (const std::string& text : texts)
                if (line.find(text) != std::string::npos && (!longest || text.size() > longest->size())) longest = &text;
            if (longest) found.push_back(where + "text \"" + *longest + "\"");
            // A set, so the same figure written twice on a line counts once towards the two that
            // make a table.
            std::set<std::string> numbers;
            for (std::sregex_iterator n(line.begin(), line.end(), wholeNumber), end; n != end; ++n) numbers.insert((*n)[2].str());
            for (const auto& figures : figureTables) {
                int shared = 0;
                for (const std::string& n : numbers) shared += static_cast<int>(figures.count(n));
                if (shared >= 2) {
                    found.push_back(where + "prize figures");
                    // One report per line is enough, even when its figures also match another
                    // championship's table.
                    break;
                }
            }
        }
    }
    return found;
}

TEST(Championships, TheSourcesLeaveTheChampionshipTableToTheDataFile) {
    const std::vector<std::string> found =
        tablesIn(std::filesystem::path(DIRTLINE_SOURCE_DATA_DIR).parent_path() / "src", Championships::shipped());
    // Prints the finds, so a failure lists file, line and content at once.
    EXPECT_TRUE(found.empty()) << testing::PrintToString(found);
}

TEST(Championships, TheSourceCheckFindsAPlantedTrackTextAndPrizeTable) {
    // Uses the shipped table as well, so the planted lines have to follow the data file: if its
    // prize figures or texts change, the planted file must change with them.
    const std::vector<std::string> found =
        tablesIn(std::filesystem::path(DIRTLINE_TEST_DATA_DIR) / "tables" / "src", Championships::shipped());
    const std::vector<std::string> expected = {"Planted.cpp:3: track Australia",
                                               "Planted.cpp:4: text \"Finished 1st Position\"",
                                               "Planted.cpp:5: prize figures"};
    EXPECT_EQ(found, expected);
}

}  // namespace
}  // namespace dirtline::test
