/*
 * These tests pin down the save store's file format byte by byte and its behaviour on damaged
 * files, foreign records, bad keys and failed writes. The fixture gives each test its own folder,
 * so a test can save through the store and inspect the raw file, or plant raw bytes and load them.
 * Expected files are written as hex text, which serves both as input and as the value to compare
 * with. Failures are checked by exception message, and problems that do not stop a load are
 * checked in the shared log, which the fixture clears before each test.
 */
#include "profile/SaveStore.h"

#include <sys/resource.h>

#include <csignal>
#include <cstdint>
#include <filesystem>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/core/BitCast.h"
#include "support/TestSupport.h"
#include "platform/core/Log.h"

namespace dirtline {
namespace {

namespace fs = std::filesystem;
using test::fileNames;
using test::fromHex;
using test::hex;
using test::readBytes;
using test::writeBytes;
using Bytes = std::vector<std::uint8_t>;

// Layout of a single value: marker 7E, tag length 00, then the body length as four little-endian
// bytes, here 0A for 10. The body is FF, a four-byte type tag, the value and the closing 7B, so 1
// + 4 + 4 + 1 = 10. E8 03 00 00 is 0x3E8, or 1000. Offsets quoted in the tests count from the
// marker, which puts the body at byte 6 and the value at byte 11.
constexpr const char* kCash1000 = "7E 00 0A 00 00 00 FF 56 08 A8 E2 E8 03 00 00 7B";
constexpr const char* kCash1200 = "7E 00 0A 00 00 00 FF 56 08 A8 E2 B0 04 00 00 7B";
constexpr const char* kGrip = "7E 00 0A 00 00 00 FF 6B D7 3E 6E 9A 99 29 40 7B";
// Text is one length byte, 03, followed by the three bytes of "Ann". That also takes four bytes,
// so the body length is again 10.
constexpr const char* kNameAnn = "7E 00 0A 00 00 00 FF EE F1 E9 FD 03 41 6E 6E 7B";
// A map body starts with the collection kind 52 before FF, then has two type tags, for key and
// value, two zero bytes and a four-byte entry count. The count therefore starts at byte 18, and
// the body is 1 + 1 + 4 + 4 + 2 + 4 + 1 = 17, or 0x11.
constexpr const char* kEmptyMap = "7E 00 11 00 00 00 52 FF 56 08 A8 E2 EE F1 E9 FD 00 00 00 00 00 00 7B";
// Each entry is a length-prefixed name followed by four bytes of points. "Ann" with 12 adds 4 + 4
// bytes to the empty map's 17, giving the body length 0x19, or 25.
constexpr const char* kMapAnn12 =
    "7E 00 19 00 00 00 52 FF 56 08 A8 E2 EE F1 E9 FD 00 00 01 00 00 00 03 41 6E 6E 0C 00 00 00 7B";

// Runs `action` and returns the message of the SaveStoreError it must throw.
template <class F>
std::string errorOf(F&& action) {
    try {
        action();
    } catch (const SaveStoreError& e) {
        return e.what();
    }
    // Reaching this point means nothing was thrown. The failure is recorded without ending the
    // test, and the empty string returned also fails the caller's comparison with a real message.
    // An exception of another type is not caught here and passes through to the test framework.
    ADD_FAILURE() << "expected a SaveStoreError";
    return {};
}

// Each test works in a folder named after itself, so leftovers from one test cannot affect the
// file lists another one checks.
class SaveStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        folder = test::freshFolder(std::string("SaveStore-") +
                                   ::testing::UnitTest::GetInstance()->current_test_info()->name());
        store = SaveStore(folder);
        // The log is shared by all tests in the process. Without this, checks for an empty log or
        // for a certain message could be decided by an earlier test.
        Log::clear();
    }

    std::string fileHex(std::string_view key) const { return hex(readBytes(folder / std::string(key))); }
    void put(std::string_view key, std::string_view bytes) const {
        // Writes the bytes directly, past the store's key check and framing, which is how tests
        // plant damaged files.
        writeBytes(folder / std::string(key), fromHex(bytes));
    }

    fs::path folder;
    // Built on an empty path only so that the member exists; SetUp replaces it before a test body
    // runs.
    SaveStore store{fs::path()};
};

TEST(SaveStoreStandingsMap, KeepsFirstPositionsAndLatestValues) {
    // A repeated name overwrites the points but keeps its first place, so Ann stays ahead of Bob
    // with 3.
    StandingsMap map{{"Ann", 1}, {"Bob", 2}, {"Ann", 3}};
    EXPECT_EQ(map.entries(), (std::vector<StandingsMap::Entry>{{"Ann", 3}, {"Bob", 2}}));

    map.set("Bob", 5);
    // Indexing an absent name adds it at the end with 0 points, so the += leaves Cy at 4.
    map["Cy"] += 4;
    EXPECT_EQ(map.entries(), (std::vector<StandingsMap::Entry>{{"Ann", 3}, {"Bob", 5}, {"Cy", 4}}));
    EXPECT_FALSE(map.contains("ann"));  // names compare exactly

    EXPECT_TRUE(map.erase("Ann"));
    EXPECT_FALSE(map.erase("Ann"));
    EXPECT_EQ(map.find("Ann"), std::nullopt);
    EXPECT_EQ(map.find("Cy"), 4);  // positions after the erased one still resolve
    // An erased name loses its place, so setting Ann again appends her after Cy.
    map.set("Ann", 7);
    EXPECT_EQ(map.entries(), (std::vector<StandingsMap::Entry>{{"Bob", 5}, {"Cy", 4}, {"Ann", 7}}));

    // Equality takes order into account, so the same names and points in another order make a
    // different map.
    EXPECT_NE((StandingsMap{{"A", 1}, {"B", 2}}), (StandingsMap{{"B", 2}, {"A", 1}}));
    EXPECT_EQ((StandingsMap{{"A", 1}, {"B", 2}}), (StandingsMap{{"A", 9}, {"B", 2}, {"A", 1}}));
}

TEST_F(SaveStoreTest, WritesTheWorkedFilesIntoANewFolderAndReadsThemBack) {
    SaveStore fresh(folder / "profiles" / "p1");
    // Constructing a store must not touch the disk. The first Save creates the folder along with
    // its missing parents.
    ASSERT_FALSE(fs::exists(fresh.folder()));
    fresh.Save(1000, "Cash");
    fresh.Save(2.65f, "Grip");
    fresh.Save("Ann", "Name");
    fresh.Save(StandingsMap{}, "Empty");
    fresh.Save(StandingsMap{{"Ann", 12}}, "Standings");

    struct {
        const char* key;
        const char* bytes;
    } files[] = {{"Cash", kCash1000}, {"Grip", kGrip}, {"Name", kNameAnn}, {"Empty", kEmptyMap}, {"Standings", kMapAnn12}};
    for (const auto& file : files)
        EXPECT_EQ(hex(readBytes(fresh.folder() / file.key)), file.bytes) << file.key;
    EXPECT_EQ(readBytes(fresh.folder() / "Empty").size(), 23u);
    // Nothing else in the folder: no temporary files left behind.
    EXPECT_EQ(fileNames(fresh.folder()), (std::vector<std::string>{"Cash", "Empty", "Grip", "Name", "Standings"}));

    EXPECT_EQ(fresh.Load<std::int32_t>("Cash"), 1000);
    EXPECT_EQ(fresh.Load<float>("Grip"), 2.65f);
    EXPECT_EQ(fresh.Load<std::string>("Name"), "Ann");
    EXPECT_TRUE(fresh.Load<StandingsMap>("Empty").empty());
    EXPECT_EQ(fresh.Load<StandingsMap>("Standings"), (StandingsMap{{"Ann", 12}}));
    EXPECT_TRUE(Log::entries().empty());
}

// Files a shipped build wrote after one Canada race, kept so that no change to the code can move a
// byte of the format unnoticed: each loads as its value, and saving that value again rewrites the
// file exactly.
TEST_F(SaveStoreTest, AProfileTheGameWroteLoadsAndSavesBackByteForByte) {
    const fs::path profile = fs::path(DIRTLINE_TEST_DATA_DIR) / "saves" / "after-canada";
    // Works on a copy, because the saves below would otherwise overwrite the reference files.
    for (const std::string& key : fileNames(profile)) fs::copy_file(profile / key, folder / key);
    const StandingsMap overall{{"Caribou", 12}, {"Loon", 10}, {"Otter", 8},     {"Moose", 5},
                               {"Maple", 4},    {"Beaver", 3}, {"Autopilot", 2}, {"Lynx", 1}};

    EXPECT_EQ(store.Load<std::int32_t>("Cash"), 1000);
    EXPECT_EQ(store.Load<float>("Grip"), 2.65f);
    EXPECT_EQ(store.Load<float>("BestLapCanada"), 21.0f);
    EXPECT_EQ(store.Load<std::string>("Name"), "Autopilot");
    EXPECT_EQ(store.Load<StandingsMap>("OverallStandingsRookie"), overall);
    EXPECT_TRUE(store.Load<StandingsMap>("RaceStandingsPro").empty());

    store.Save(1000, "Cash");
    store.Save(2.65f, "Grip");
    store.Save(21.0f, "BestLapCanada");
    store.Save("Autopilot", "Name");
    store.Save(overall, "OverallStandingsRookie");
    store.Save(StandingsMap{}, "RaceStandingsPro");
    // Matching file lists come first, so that the loop compares every file and no extra one goes
    // unnoticed.
    ASSERT_EQ(fileNames(folder), fileNames(profile));
    for (const std::string& key : fileNames(profile))
        EXPECT_EQ(fileHex(key), hex(readBytes(profile / key))) << key;
    EXPECT_TRUE(Log::entries().empty());
}

TEST_F(SaveStoreTest, SavingAgainReplacesTheValue) {
    store.Save(1000, "Cash");
    store.Save(1200, "Cash");
    EXPECT_EQ(fileHex("Cash"), kCash1200);
    EXPECT_EQ(store.Load<std::int32_t>("Cash"), 1200);
}

// The length counts bytes, not characters, in groups of seven bits with the lowest first; the high
// bit says that more follow. For 200, the low seven bits are 72 (0x48), which become C8 with the
// high bit set, and the remaining 1 is the second byte. The cases sit on both sides of the change
// from one to two bytes, and at the first length that needs three.
TEST_F(SaveStoreTest, TextLengthIsASevenBitVarint) {
    std::string twoHundredUtf8;
    for (int i = 0; i < 100; ++i) twoHundredUtf8 += "\xC3\xA9";  // U+00E9, two bytes each
    struct {
        std::string text;
        const char* prefix;
    } cases[] = {{"", "00"},
                 {"Ann", "03"},
                 {std::string(127, 'x'), "7F"},
                 {std::string(128, 'x'), "80 01"},
                 {twoHundredUtf8, "C8 01"},
                 {std::string(16384, 'x'), "80 80 01"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.size());
        store.Save(c.text, "Name");
        Bytes bytes = readBytes(folder / "Name");
        Bytes prefix = fromHex(c.prefix);
        // Eleven bytes come before the length prefix: six of framing, FF and the four-byte type
        // tag. The last 1 is the closing 7B. This is an ASSERT because the next check slices the
        // buffer at these positions.
        ASSERT_EQ(bytes.size(), 11 + prefix.size() + c.text.size() + 1);
        EXPECT_EQ(hex(Bytes(bytes.begin() + 11, bytes.begin() + 11 + static_cast<long>(prefix.size()))), c.prefix);
        EXPECT_EQ(store.Load<std::string>("Name"), c.text);
    }
}

TEST_F(SaveStoreTest, MapsKeepInsertionOrder) {
    store.Save(StandingsMap{{"Ann", 12}, {"Bob", 10}}, "Standings");
    EXPECT_EQ(fileHex("Standings"),
              "7E 00 21 00 00 00 52 FF 56 08 A8 E2 EE F1 E9 FD 00 00 02 00 00 00 "
              "03 41 6E 6E 0C 00 00 00 03 42 6F 62 0A 00 00 00 7B");

    // Sorting by name or by highest points would put Ann first, so this order survives only if the
    // store keeps it as given.
    StandingsMap reversed{{"Zed", 1}, {"Max", 2}, {"Ann", 3}};
    store.Save(reversed, "Standings");
    EXPECT_EQ(store.Load<StandingsMap>("Standings").entries(), reversed.entries());

    // A name listed twice in a file: the later points win, the first position stays.
    put("Twice",
        "7E 00 29 00 00 00 52 FF 56 08 A8 E2 EE F1 E9 FD 00 00 03 00 00 00 "
        "03 41 6E 6E 01 00 00 00 03 42 6F 62 05 00 00 00 03 41 6E 6E 02 00 00 00 7B");
    EXPECT_EQ(store.Load<StandingsMap>("Twice").entries(), (std::vector<StandingsMap::Entry>{{"Ann", 2}, {"Bob", 5}}));
}

TEST_F(SaveStoreTest, RoundTripsEveryType) {
    for (std::int32_t value : {std::numeric_limits<std::int32_t>::min(), -1, 0, std::numeric_limits<std::int32_t>::max()}) {
        store.Save(value, "Int");
        EXPECT_EQ(store.Load<std::int32_t>("Int"), value);
    }
    for (float value : {-0.0f, std::numeric_limits<float>::infinity(), std::numeric_limits<float>::denorm_min(),
                        std::numeric_limits<float>::max(), std::numeric_limits<float>::quiet_NaN()}) {
        store.Save(value, "Float");
        // Compares bit patterns, because NaN is not equal to itself and -0.0f equals 0.0f, so a
        // plain comparison would fail on the first and miss a lost sign on the second.
        EXPECT_EQ(bitCast<std::uint32_t>(store.Load<float>("Float")), bitCast<std::uint32_t>(value));
    }
    for (const std::string& text : {std::string(), std::string("\xC3\x9Cmit \xC3\x96zdemir"), std::string("a\0b", 3),
                                    std::string(300, 'z')}) {
        store.Save(text, "Text");
        EXPECT_EQ(store.Load<std::string>("Text"), text);
    }
    StandingsMap many;
    // Names run from "Driver 499" down to "Driver 0" with points from -250 to 249, which covers
    // negative points and an order that is not alphabetical.
    for (int i = 0; i < 500; ++i) many.set("Driver " + std::to_string(499 - i), i - 250);
    for (const StandingsMap& map : {StandingsMap{{"", -5}, {"Ann", std::numeric_limits<std::int32_t>::min()}}, many}) {
        store.Save(map, "Map");
        EXPECT_EQ(store.Load<StandingsMap>("Map"), map);
    }
    EXPECT_TRUE(Log::entries().empty());
}

TEST_F(SaveStoreTest, ExistsAndDelete) {
    EXPECT_FALSE(store.Exists("Cash"));
    // Asking a store whose folder does not exist is an ordinary "no", not an error.
    EXPECT_FALSE(SaveStore(folder / "missing").Exists("Cash"));
    EXPECT_NO_THROW(store.Delete("Cash"));  // never saved

    store.Save(1000, "Cash");
    EXPECT_TRUE(store.Exists("Cash"));
    store.Delete("Cash");
    EXPECT_FALSE(store.Exists("Cash"));
    EXPECT_FALSE(fs::exists(folder / "Cash"));
    EXPECT_NO_THROW(store.Delete("Cash"));
}

TEST_F(SaveStoreTest, LoadingAMissingKeyNamesTheKeyAndTheReason) {
    EXPECT_EQ(errorOf([&] { store.Load<std::int32_t>("Cash"); }),
              "Save store: cannot open key 'Cash': No such file or directory");
}

// An empty file or one that starts with a zero byte counts as having no record, whatever follows
// the zero. Loading it is an error with its own message and a log entry, but a save may replace
// it, unlike a file whose first byte is neither zero nor the marker.
TEST_F(SaveStoreTest, AFileWithoutARecordHoldsNoDataAndASaveReplacesIt) {
    for (const char* bytes : {"", "00", "00 7E 00 0A 00 00 00"}) {
        SCOPED_TRACE(bytes);
        Log::clear();
        put("Cash", bytes);
        EXPECT_EQ(errorOf([&] { store.Load<std::int32_t>("Cash"); }), "Save store: key 'Cash' holds no data");
        EXPECT_TRUE(Log::contains(LogLevel::Error, "key 'Cash' holds no data"));
        store.Save(1000, "Cash");
        EXPECT_EQ(fileHex("Cash"), kCash1000);
    }
}

TEST_F(SaveStoreTest, InvalidDataNamesTheKeyTheOffsetAndWhatWasExpected) {
    EXPECT_EQ(errorOf([&] {
                  put("Cash", "41 00 0A 00 00 00 FF 56 08 A8 E2 E8 03 00 00 7B");
                  store.Load<std::int32_t>("Cash");
              }),
              "Save store: key 'Cash': invalid data at byte 0: expected record marker 0x7E, found 0x41");

    // Selects the type each case is loaded as, since the Load template needs it at compile time.
    enum class As { Int, Text, Map };
    // Framing faults are reported at the field that is wrong, not where the data runs out. The
    // truncated body, for instance, has 13 bytes, of which 7 follow the framing; its length field
    // at byte 2 claims 10, so the offset is 2. Inside the body, limits come from the record and
    // not the file: a body length of 7 leaves two bytes for an int at byte 11, even though more
    // bytes follow in the file.
    struct {
        const char* what;
        As as;
        const char* bytes;
        int offset;
        // A part of the message that must occur somewhere after "expected". The map count limit in
        // these messages follows from the smallest entry, an empty name of one length byte plus
        // four bytes of points, so one remaining byte can hold 0 entries. Checking this up front
        // rejects a count of 2147483647 before any entry is read.
        const char* expected;
    } cases[] = {
        {"file ends inside the tag", As::Int, "7E", 1, "record tag length, found the end of the file"},
        {"tag longer than the file", As::Int, "7E 05 41 42", 1, "record tag of 5 bytes"},
        {"file ends inside the body length", As::Int, "7E 00 0A 00", 2, "body length (4 bytes), found only 2 bytes"},
        {"negative body length", As::Int, "7E 00 FF FF FF FF FF", 2, "a body length of 0 or more, found -1"},
        {"truncated body", As::Int, "7E 00 0A 00 00 00 FF 56 08 A8 E2 E8 03", 2,
         "a body length within the file (at most 7), found 10"},
        {"oversized body length", As::Int, "7E 00 FF FF FF 7F FF 56 08 A8 E2 E8 03 00 00 7B", 2, "found 2147483647"},
        {"bad header byte", As::Int, "7E 00 0A 00 00 00 41 56 08 A8 E2 E8 03 00 00 7B", 6,
         "a type header (0xFF, or a collection kind 0x51..0x64), found 0x41"},
        {"enciphered body 0x79", As::Int, "7E 00 0A 00 00 00 79 56 08 A8 E2 E8 03 00 00 7B", 6,
         "found 0x79 (an enciphered body"},
        {"enciphered body 0x7F", As::Int, "7E 00 0A 00 00 00 7F 56 08 A8 E2 E8 03 00 00 7B", 6,
         "found 0x7F (an enciphered body"},
        {"body of terminators only", As::Int, "7E 00 02 00 00 00 7B 7B", 8,
         "a type header, found the end of the record"},
        {"collection kind without 0xFF", As::Map, "7E 00 0B 00 00 00 52 41 56 08 A8 E2 EE F1 E9 FD 7B", 7,
         "type-tag marker 0xFF after the collection kind, found 0x41"},
        {"int cut short by the body length", As::Int, "7E 00 07 00 00 00 FF 56 08 A8 E2 E8 03 00 00 7B", 11,
         "an int value (4 bytes), found only 2 bytes before the end of the record"},
        {"text longer than the record", As::Text, "7E 00 0A 00 00 00 FF EE F1 E9 FD 09 41 6E 6E 7B", 11,
         "text of 9 bytes, found only 4 bytes"},
        {"length prefix over 5 bytes", As::Text, "7E 00 0C 00 00 00 FF EE F1 E9 FD 80 80 80 80 80 01 7B", 11,
         "text length of at most 5 bytes"},
        {"negative map count", As::Map, "7E 00 11 00 00 00 52 FF 56 08 A8 E2 EE F1 E9 FD 00 00 FF FF FF FF 7B", 18,
         "an entry count of 0 or more, found -1"},
        {"map count the record cannot hold", As::Map,
         "7E 00 11 00 00 00 52 FF 56 08 A8 E2 EE F1 E9 FD 00 00 FF FF FF 7F 7B", 18,
         "an entry count the record can hold (at most 0 in its last 1 bytes), found 2147483647"},
        {"driver name longer than the record", As::Map,
         "7E 00 19 00 00 00 52 FF 56 08 A8 E2 EE F1 E9 FD 00 00 01 00 00 00 09 41 6E 6E 0C 00 00 00 7B", 22,
         "driver name of 9 bytes"},
        {"garbage after a tagged record", As::Int, "7E 01 41 01 00 00 00 7B 41", 8,
         "record marker 0x7E, found 0x41"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        put("Cash", c.bytes);
        std::string message = errorOf([&] {
            switch (c.as) {
                case As::Int: store.Load<std::int32_t>("Cash"); break;
                case As::Text: store.Load<std::string>("Cash"); break;
                case As::Map: store.Load<StandingsMap>("Cash"); break;
            }
        });
        // The offset is checked as part of an exact prefix, so byte 1 cannot pass for byte 11 as
        // it might in a loose search.
        std::string head = "Save store: key 'Cash': invalid data at byte " + std::to_string(c.offset) + ": expected ";
        EXPECT_EQ(message.substr(0, head.size()), head) << message;
        EXPECT_NE(message.find(c.expected), std::string::npos) << message;
    }
}

TEST_F(SaveStoreTest, DecodeRejectsEveryTruncationAndSurvivesEveryByteChange) {
    Log::setEcho(false);  // thousands of expected "no data" and mismatch lines
    for (const char* file : {kMapAnn12, kNameAnn}) {
        const Bytes whole = fromHex(file);
        // Stops one short of the full size, so each prefix lacks at least its last byte. Both
        // types must throw on both files, because the framing fails before the value type matters.
        for (std::size_t size = 0; size < whole.size(); ++size) {
            std::span<const std::uint8_t> prefix(whole.data(), size);
            EXPECT_THROW(SaveStore::Decode<StandingsMap>(prefix, "Cut"), SaveStoreError) << size;
            EXPECT_THROW(SaveStore::Decode<std::string>(prefix, "Cut"), SaveStoreError) << size;
        }
        // Whatever a single corrupted byte does, decoding returns or throws SaveStoreError; run under a
        // sanitizer this also shows no read strays outside the buffer.
        for (std::size_t at = 0; at < whole.size(); ++at) {
            for (int value = 0; value < 256; ++value) {
                // Starts from the intact file each time so that exactly one position is varied.
                // The two files have 31 and 16 bytes, which makes 47 * 256 = 12032 variants.
                Bytes changed = whole;
                changed[at] = static_cast<std::uint8_t>(value);
                try {
                    SaveStore::Decode<StandingsMap>(changed, "Flip");
                    SaveStore::Decode<std::string>(changed, "Flip");
                } catch (const SaveStoreError&) {
                }
            }
        }
    }
    // The echo setting belongs to the shared log, so it has to be restored for the tests that
    // follow.
    Log::setEcho(true);
    Log::clear();
}

// Save reads the framing of the existing file to find the records it must keep. If the record at
// the start cannot be walked, it throws instead of overwriting data it does not understand, and
// the file stays byte for byte the same.
TEST_F(SaveStoreTest, SaveOverAFileThatDoesNotWalkFailsAndLeavesItAlone) {
    struct {
        const char* what;
        std::string bytes;
        int offset;
    } cases[] = {
        {"bad marker", "41 00 0A 00 00 00 FF 56 08 A8 E2 E8 03 00 00 7B", 0},
        {"truncated", "7E 00 0A 00 00 00 FF 56 08 A8", 2},
        {"oversized body length", "7E 00 FF FF FF 7F FF 56 08 A8 E2 E8 03 00 00 7B", 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        put("Cash", c.bytes);
        EXPECT_NE(errorOf([&] { store.Save(1200, "Cash"); })
                      .find("Save store: key 'Cash': invalid data at byte " + std::to_string(c.offset) + ":"),
                  std::string::npos);
        EXPECT_EQ(fileHex("Cash"), hex(fromHex(c.bytes)));
        EXPECT_EQ(fileNames(folder), std::vector<std::string>{"Cash"});
    }
}

TEST_F(SaveStoreTest, BytesAfterTheValueDoNotStopALoadAndASaveDropsThem) {
    // Load stops at the value; a save keeps tagged records up to the bytes that are not one.
    const std::string tagged = "7E 01 41 0A 00 00 00 FF 56 08 A8 E2 05 00 00 00 7B";
    // The last three bytes begin like a record, but the tag length 05 reaches past the end of the
    // file. Since they come after the value, the save drops them with a warning instead of
    // refusing, while the complete record tagged "A" is kept.
    put("Cash", std::string(kCash1000) + " " + tagged + " 7E 05 41");
    EXPECT_EQ(store.Load<std::int32_t>("Cash"), 1000);
    store.Save(1200, "Cash");
    EXPECT_EQ(fileHex("Cash"), std::string(kCash1200) + " " + tagged);
    EXPECT_TRUE(Log::contains(LogLevel::Warning, "3 bytes after its value are not records and are dropped"));
}

TEST_F(SaveStoreTest, SaveReplacesARecordWhoseValueIsUnreadable) {
    // Only the record framing decides whether a save may proceed; the body it replaces is not read.
    put("Cash", "7E 00 0A 00 00 00 41 56 08 A8 E2 E8 03 00 00 7B");
    EXPECT_THROW(store.Load<std::int32_t>("Cash"), SaveStoreError);
    store.Save(1200, "Cash");
    EXPECT_EQ(fileHex("Cash"), kCash1200);
}

// A mismatch does not throw by itself. It is logged, and the bytes after the stored header are
// decoded as the requested type; only a failed bounds check makes the load throw.
TEST_F(SaveStoreTest, TypeMismatchIsLoggedAndDecodedAsRequested) {
    store.Save(1000, "Cash");
    // The bits of the int 1000 form a tiny denormal float, so the check compares the raw bits
    // instead of a float value.
    EXPECT_EQ(bitCast<std::uint32_t>(store.Load<float>("Cash")), 1000u);
    EXPECT_TRUE(Log::contains(LogLevel::Error,
                              "key 'Cash': type mismatch: stored value type int, requested float; decoding as requested"));

    store.Save("Ann", "Name");
    EXPECT_EQ(store.Load<std::int32_t>("Name"), 0x6E6E4103);  // the length prefix and "Ann", read as an int
    EXPECT_TRUE(Log::contains(LogLevel::Error, "key 'Name': type mismatch: stored value type text, requested int"));

    store.Save(StandingsMap{}, "Table");
    EXPECT_EQ(store.Load<std::int32_t>("Table"), 0);  // the two zero bytes and half the count
    EXPECT_TRUE(Log::contains(LogLevel::Error, "key 'Table': type mismatch: stored as a map, requested a single value"));

    // A single int is too short to read as a map: logged first, then rejected by the bounds checks.
    EXPECT_NE(errorOf([&] { store.Load<StandingsMap>("Cash"); }).find("invalid data at byte 13"), std::string::npos);
    // The load above fails at byte 13 because a map has two bytes before its count: bytes 11 and
    // 12 are taken as those, and only three of the 16 bytes are left for a four-byte count. The
    // log entry shows that the mismatch is reported even when the load then throws.
    EXPECT_TRUE(Log::contains(LogLevel::Error, "key 'Cash': type mismatch: stored as a single value, requested a map"));

    // A map whose key type tag says int.
    put("Odd", "7E 00 19 00 00 00 52 FF 56 08 A8 E2 56 08 A8 E2 00 00 01 00 00 00 03 41 6E 6E 0C 00 00 00 7B");
    EXPECT_EQ(store.Load<StandingsMap>("Odd"), (StandingsMap{{"Ann", 12}}));
    EXPECT_TRUE(Log::contains(LogLevel::Error, "key 'Odd': type mismatch: stored map key type int, requested text"));
}

TEST_F(SaveStoreTest, RecordsWithOtherTagsSurviveASave) {
    const std::string old = "7E 03 4F 6C 64 03 00 00 00 01 02 7B";  // tag "Old", opaque body
    const std::string x = "7E 01 58 00 00 00 00";                    // tag "X", empty body
    // The value's own record has an empty tag and sits between two foreign ones. Load has to step
    // over "Old" to reach it, and Save writes the value first, followed by the others in their
    // previous order.
    put("Cash", old + " " + kCash1000 + " " + x);
    EXPECT_EQ(store.Load<std::int32_t>("Cash"), 1000);

    store.Save(1200, "Cash");
    EXPECT_EQ(fileHex("Cash"), hex(fromHex(std::string(kCash1200) + " " + old + " " + x)));
    EXPECT_EQ(store.Load<std::int32_t>("Cash"), 1200);

    // Well-formed records with other tags do not count as a value, so this reads as no data and
    // not as invalid data.
    put("Other", old);
    EXPECT_EQ(errorOf([&] { store.Load<std::int32_t>("Other"); }), "Save store: key 'Other' holds no data");
}

TEST_F(SaveStoreTest, RefusesKeysThatAreNotPlainFileNames) {
    SaveStore inner(folder / "store");
    inner.Save(1, "Cash");
    // If a refused key slipped through, Save, Delete or Quarantine on "../x" would change or
    // remove this file, which the check after the loop would reveal.
    put("x", kCash1000);  // a sibling of the store folder that "../x" would reach

    EXPECT_EQ(errorOf([&] { inner.Save(1, "../x"); }),
              "Save store: refused key '../x': a key must be a plain file name");
    // The explicit length keeps the zero byte inside "a\0b", which would otherwise end the string
    // at "a". A leading dot alone is allowed, as the accepted names below show, but
    // ".savestore-journal" is refused by name.
    for (const std::string& key : {std::string(), std::string("."), std::string(".."), std::string("../x"),
                                   std::string("a/b"), std::string("/tmp/x"), std::string("a\\b"),
                                   std::string("a\0b", 3), std::string(".savestore-journal")}) {
        SCOPED_TRACE(key);
        for (std::string message : {errorOf([&] { inner.Save(1, key); }), errorOf([&] { inner.Load<std::int32_t>(key); }),
                                    errorOf([&] { inner.Exists(key); }), errorOf([&] { inner.Delete(key); }),
                                    errorOf([&] { inner.Quarantine(key); })})
            EXPECT_NE(message.find("refused key"), std::string::npos) << message;
    }
    EXPECT_EQ(errorOf([&] { inner.Exists(std::string("a\0b", 3)); }),
              "Save store: refused key 'a\\x00b': a key must be a plain file name");
    EXPECT_EQ(fileHex("x"), kCash1000);
    EXPECT_EQ(fileNames(folder / "store"), std::vector<std::string>{"Cash"});

    for (const char* key : {"..x", ".hidden", "Cash.corrupt", "two words", "\xC3\x9Cmit"}) {
        inner.Save(7, key);
        EXPECT_EQ(inner.Load<std::int32_t>(key), 7) << key;
    }
}

TEST_F(SaveStoreTest, AFailedWriteKeepsTheOldValueAndLeavesNoTempFile) {
    store.Save(1000, "Cash");

    // A file size limit stands in for a full disk: the write fails part way through the record.
    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    rlimit tight = saved;
    // Lowers only the soft limit, so that it can be raised again without privileges. The map
    // record takes 31 bytes, well over the 8 allowed.
    tight.rlim_cur = 8;
    // Exceeding the limit raises SIGXFSZ, which ends the process by default. With the signal
    // ignored, the write fails with an error that the store can report.
    auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &tight), 0);
    std::string message = errorOf([&] { store.Save(StandingsMap{{"Ann", 12}}, "Cash"); });
    // The limit applies to the whole process, so it is lifted before any check runs; otherwise
    // later file writes, including the test framework's own, could fail.
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previousHandler);

    EXPECT_EQ(message, "Save store: cannot save key 'Cash': File too large");
    EXPECT_EQ(fileHex("Cash"), kCash1000);
    EXPECT_EQ(fileNames(folder), std::vector<std::string>{"Cash"});
}

TEST_F(SaveStoreTest, QuarantineNeverOverwritesAnOlderQuarantinedFile) {
    EXPECT_NE(errorOf([&] { store.Quarantine("Cash"); }).find("cannot quarantine key 'Cash'"), std::string::npos);

    for (std::int32_t value : {1, 2, 3}) {
        store.Save(value, "Cash");
        // The first quarantined file gets the plain suffix and later ones are numbered from 2, so
        // three rounds leave three files, each with its own value.
        EXPECT_EQ(store.Quarantine("Cash"), value == 1 ? "Cash.corrupt" : "Cash.corrupt." + std::to_string(value));
        EXPECT_FALSE(store.Exists("Cash"));
    }
    EXPECT_EQ(fileNames(folder), (std::vector<std::string>{"Cash.corrupt", "Cash.corrupt.2", "Cash.corrupt.3"}));
    // A quarantined file keeps its contents, and its name is itself a valid key, so it can still
    // be loaded through the store.
    EXPECT_EQ(store.Load<std::int32_t>("Cash.corrupt"), 1);
    EXPECT_EQ(store.Load<std::int32_t>("Cash.corrupt.3"), 3);
}

}  // namespace
}  // namespace dirtline
