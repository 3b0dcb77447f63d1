// The UI font's glyph atlas without a GPU: decoding, missing or damaged font files, and the
// atlas filling up.
#include <fstream>

#include <gtest/gtest.h>

#include "support/TestSupport.h"
#include "platform/core/Log.h"
#include "platform/ui/FontAtlas.h"

namespace dirtline::test {
namespace {

TEST(FontAtlas, DecodesUtf8AndReplacesEachIllFormedByte) {
    struct Case {
        const char* text;
        std::u32string expected;
    };
    // Valid text of one to four bytes comes first, then ill-formed input, which gives one U+FFFD
    // per byte: a stray continuation byte, a cut-off sequence, an overlong slash (C0 AF), the
    // surrogate U+D800 (ED A0 80) and U+110000, just past the last code point. The literal is
    // split before "b" because b is a hex digit and would join the \x80 escape.
    for (const Case& c : {Case{"Ab", U"Ab"}, Case{"\xC3\xA9", U"\u00E9"}, Case{"\xE2\x82\xAC", U"\u20AC"},
                          Case{"\xF0\x9F\x98\x80", U"\U0001F600"}, Case{"a\x80" "b", U"a\uFFFDb"},
                          Case{"\xC3", U"\uFFFD"}, Case{"\xC0\xAF", U"\uFFFD\uFFFD"},
                          Case{"\xED\xA0\x80", U"\uFFFD\uFFFD\uFFFD"}, Case{"\xF4\x90\x80\x80", U"\uFFFD\uFFFD\uFFFD\uFFFD"}})
        EXPECT_EQ(FontAtlas::decodeUtf8(c.text), c.expected) << c.text;
}

TEST(FontAtlas, AMissingOrDamagedFaceIsOneErrorAndDrawsNothing) {
    std::filesystem::path damaged = freshFolder("fonts") / "damaged.ttf";
    std::ofstream(damaged) << "not a font at all";
    // The regular face is bad and the bold one good, so each round expects one logged error naming
    // the bad file.
    for (const std::filesystem::path& file : {std::filesystem::path("/no/such/folder/Font.ttf"), damaged}) {
        Log::clear();
        FontAtlas atlas(file, FontAtlas::defaultBoldFile());
        ASSERT_EQ(Log::entries().size(), 1u) << file;
        EXPECT_NE(Log::entries()[0].text.find(file.string()), std::string::npos) << Log::entries()[0].text;
        EXPECT_FALSE(atlas.hasFace(false));
        // A missing face yields a null glyph and zero width, with no exception, so callers must
        // check the pointer.
        EXPECT_EQ(atlas.glyph(U'A', false, 24), nullptr);
        EXPECT_EQ(atlas.lineWidth("Dirt", false, 24), 0.0f);
        EXPECT_GT(atlas.lineWidth("Dirt", true, 24), 0.0f) << "the other face still works";
    }
}

TEST(FontAtlas, AFullAtlasLeavesGlyphsOutUntilTheNextFrameEmptiesIt) {
    Log::clear();
    FontAtlas atlas(FontAtlas::defaultRegularFile(), FontAtlas::defaultBoldFile());
    ASSERT_TRUE(Log::entries().empty());
    const FontAtlas::Glyph* small = atlas.glyph(U'W', false, 20);
    ASSERT_NE(small, nullptr);
    EXPECT_GT(small->advance, atlas.glyph(U'i', false, 20)->advance);
    // The pointer is the same although 'i' was added in between, so a cached glyph must not move
    // when others join it.
    EXPECT_EQ(atlas.glyph(U'W', false, 20), small) << "rasterised once";
    EXPECT_EQ(atlas.glyph(U'\r', false, 20), nullptr) << "no box for control characters";

    // Each size of 'W' takes its own space, so asking for 120, 124 and so on up to 396 fills the
    // atlas. The first size refused ends the loop and is kept for the checks below.
    int refused = 0;
    for (int size = 120; size < 400 && !refused; size += 4)
        if (!atlas.glyph(U'W', false, size)) refused = size;
    ASSERT_GT(refused, 0) << "the atlas never filled";
    EXPECT_EQ(atlas.glyph(U'W', false, refused), nullptr) << "still full within the frame";
    std::uint64_t before = atlas.revision();
    // Starting a frame after a refusal empties the atlas, so the size that didn't fit now does,
    // and the revision changes with it. Glyph pointers taken earlier are not used past this point.
    atlas.beginFrame();
    EXPECT_NE(atlas.revision(), before);
    EXPECT_NE(atlas.glyph(U'W', false, refused), nullptr);
}

}  // namespace
}  // namespace dirtline::test
