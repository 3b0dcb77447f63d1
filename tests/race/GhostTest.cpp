// The ghost's text form: what it keeps, how small it stays, and that every damaged, cut,
// oversized or hostile text is refused with a message instead of read.
#include <gtest/gtest.h>

#include "race/Ghost.h"

namespace dirtline {
namespace {

Ghost sampleGhost() {
    Ghost g;
    g.version = "dirtline 1.28";
    g.track = "USA";
    g.trackDigest = 0x0123456789ABCDEFull;
    g.driver = "Ann Driver";
    g.tuning = {650, 3.5f, 110, 1.25f, 42};
    g.laps = {33.81f, 31.875f, 32.4f};
    // Keys (full deflections held for a while), then analog steering that changes every step.
    for (int i = 0; i < 300; ++i) g.inputs.push_back({static_cast<std::int8_t>(i < 100 ? 0 : i < 200 ? 64 : -64), 64});
    for (int i = 0; i < 200; ++i) g.inputs.push_back({static_cast<std::int8_t>((i * 7) % 129 - 64), static_cast<std::int8_t>(i % 3 == 0 ? -20 : 50)});
    g.inputs.push_back({-64, -64});
    g.boosts = {0, 150, 499};
    g.respawns = {320};
    return g;
}

std::string refusal(const std::string& text) {
    std::string error;
    EXPECT_FALSE(Ghost::fromText(text, error).has_value()) << text.substr(0, 80);
    return error;
}

TEST(Ghost, TextGivesBackEveryInputTimeAndName) {
    const Ghost g = sampleGhost();
    std::string error;
    const std::optional<Ghost> back = Ghost::fromText(g.toText(), error);
    ASSERT_TRUE(back) << error;
    EXPECT_EQ(*back, g);
    EXPECT_FLOAT_EQ(back->totalSeconds(), 33.81f + 31.875f + 32.4f);
}

TEST(Ghost, TextIsLinkSafeAndSurvivesSurroundingBlanks) {
    const std::string text = sampleGhost().toText();
    EXPECT_EQ(text.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_."), std::string::npos);
    std::string error;
    EXPECT_TRUE(Ghost::fromText("  " + text + "\r\n", error)) << error;
}

TEST(Ghost, HeldKeysCostAboutABytePerChange) {
    Ghost g = sampleGhost();
    g.inputs.assign(6000, {64, 64});  // two minutes of one key held
    const std::size_t held = g.toText().size();
    for (int i = 0; i < 6000; i += 20) g.inputs[static_cast<std::size_t>(i)].steering = 0;  // a tap every 0.4 s
    const std::size_t tapped = g.toText().size();
    EXPECT_LT(held, 160u);  // the names, times and tuning
    // 300 taps, each two runs of two bytes at most, in base64.
    EXPECT_LE(tapped - held, 300u * 4u * 4u / 3u + 4u);
}

TEST(Ghost, InputsAreRoundedToTheGhostsSixtyFourths) {
    const struct {
        float value;
        int expected;
    } cases[] = {{0.0f, 0}, {1.0f, 64}, {-1.0f, -64}, {0.5f, 32}, {0.508f, 33}, {3.0f, 64}, {-7.0f, -64},
                 {std::numeric_limits<float>::quiet_NaN(), 0}, {std::numeric_limits<float>::infinity(), 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(Ghost::quantise(c.value), c.expected);
    }
    EXPECT_FLOAT_EQ(Ghost::value(Ghost::quantise(0.5f)), 0.5f);
}

TEST(Ghost, EveryDamagedOrCutTextIsRefused) {
    const std::string text = sampleGhost().toText();
    // Every cut and every changed character: none may read as a ghost, and none may crash.
    for (std::size_t n = 0; n < text.size(); ++n) {
        std::string error;
        EXPECT_FALSE(Ghost::fromText(text.substr(0, n), error)) << "cut to " << n;
        EXPECT_FALSE(error.empty());
    }
    for (std::size_t i = 5; i < text.size(); ++i) {
        std::string damaged = text;
        damaged[i] = damaged[i] == 'A' ? 'B' : 'A';
        std::string error;
        EXPECT_FALSE(Ghost::fromText(damaged, error)) << "character " << i;
    }
}

TEST(Ghost, RefusalsSayWhatIsWrong) {
    const std::string text = sampleGhost().toText();
    const struct {
        std::string text;
        std::string says;
    } cases[] = {
        {"", "not a Dirtline ghost"},
        {"https://example.org/", "not a Dirtline ghost"},
        {"DLG1." + std::string(Ghost::maxTextLength, 'A'), "more than the 12000"},
        {text.substr(0, 5) + "%%" + text.substr(7), "is not part of a ghost"},
        {text.substr(0, 20) + (text[20] == 'A' ? "B" : "A") + text.substr(21), "damaged or cut short"},
        {"DLG1.AA", "cut short"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.substr(0, 60));
        EXPECT_NE(refusal(c.text).find(c.says), std::string::npos) << refusal(c.text);
    }
}

TEST(Ghost, AWellSealedButHostileBodyIsRefused) {
    // Bodies that carry a right checksum but claim what they cannot hold: the reader must bound
    // every count by what follows and never trust a length.
    Ghost g = sampleGhost();
    const struct {
        const char* what;
        void (*change)(Ghost&);
        const char* says;
    } cases[] = {
        {"no laps", [](Ghost& h) { h.laps.clear(); }, nullptr},
        {"a boost past the run", [](Ghost& h) { h.boosts.push_back(static_cast<int>(h.inputs.size())); }, "the boosts"},
        {"boosts out of order", [](Ghost& h) { h.boosts = {10, 5}; }, "the boosts"},
        {"a lap of no time", [](Ghost& h) { h.laps[1] = 0.0f; }, "a lap time"},
        {"an endless lap", [](Ghost& h) { h.laps[0] = std::numeric_limits<float>::infinity(); }, "a lap time"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Ghost h = g;
        c.change(h);
        if (!c.says) {
            EXPECT_THROW((void)h.toText(), std::length_error);
            continue;
        }
        // The writer does not check what the reader must; written anyway, it is refused on reading.
        EXPECT_NE(refusal(h.toText()).find(c.says), std::string::npos) << refusal(h.toText());
    }
    Ghost longest = g;
    longest.inputs.assign(static_cast<std::size_t>(Ghost::maxSteps) + 1, {});
    EXPECT_THROW((void)longest.toText(), std::length_error);
}

}  // namespace
}  // namespace dirtline
