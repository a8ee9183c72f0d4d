// The embedded font: measuring, wrapping, alignment, UTF-8 and the atlas.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <string_view>
#include <vector>

#include "platform/font.h"

using namespace Platform;

namespace {

// Each test gets a new fixture and so a new font, which means that glyphs shown in one test are
// not already baked in the next. The layout is an output that each call to Layout fills again.
struct Text : ::testing::Test {
    Font font;
    TextLayout layout;

    // The text of each laid-out line.
    std::vector<std::string> Lines(std::string_view text)
    {
        std::vector<std::string> out;
        // begin and end are byte offsets into the text that was laid out, so the caller must pass
        // that same text. An empty line has equal offsets and gives an empty string.
        for (const TextLine& line : layout.lines) {
            out.emplace_back(text.substr(line.begin, line.end - line.begin));
        }
        return out;
    }

    // The default size matches the 36 at which the tests measure their widths. The result also
    // stays in layout, for tests that look at more than the strings.
    std::vector<std::string> Wrap(std::string_view text, float width, float fontSize = 36.f)
    {
        TextStyle style;
        style.fontSize = fontSize;
        style.alignment = Alignment::TopLeft;
        font.Layout(text, style, {0.f, 0.f, width, 1000.f}, layout);
        return Lines(text);
    }
};

TEST_F(Text, TheEmbeddedFaceIsReadAndScalesWithTheFontSize)
{
    ASSERT_TRUE(font.Valid());
    // Ascent and descent share out the font size.
    EXPECT_NEAR(font.Ascent(36.f) + font.Descent(36.f), 36.f, 1e-3f);
    EXPECT_GT(font.Ascent(36.f), font.Descent(36.f));

    const Vec2 small = font.Measure("Best Scire 12", 20.f);
    const Vec2 large = font.Measure("Best Scire 12", 40.f);
    EXPECT_GT(small.x, 0.f);
    // Widths grow in proportion to the size: twice the font size gives twice the width.
    EXPECT_NEAR(large.x, 2.f * small.x, 1e-3f);
    EXPECT_FLOAT_EQ(small.y, 20.f);
    // A wider letter measures wider; a line break adds a line, not width.
    EXPECT_GT(font.Measure("W", 36.f).x, font.Measure("i", 36.f).x);
    const Vec2 two = font.Measure("12\n345", 36.f);
    // The width of several lines is that of the widest, here "345", and the height is two lines of
    // 36, so 72.
    EXPECT_FLOAT_EQ(two.x, font.Measure("345", 36.f).x);
    EXPECT_FLOAT_EQ(two.y, 72.f);
}

TEST_F(Text, PairsAreKernedAndAWordMeasuresAsItsAdvances)
{
    // The second argument is the character that follows, and 0 means none. The pair A and V is
    // drawn closer together than A standing alone.
    EXPECT_LT(font.Advance('A', 'V', 36.f), font.Advance('A', 0, 36.f));
    // Each letter advances with its successor in view and the last one with none, which is how
    // Measure has to add up a word.
    const float sum
        = font.Advance('A', 'V', 36.f) + font.Advance('V', 'e', 36.f) + font.Advance('e', 0, 36.f);
    EXPECT_NEAR(font.Measure("AVe", 36.f).x, sum, 1e-3f);
}

TEST_F(Text, BadSizesAndEmptyTextMeasureNothing)
{
    // Zero, negative, not a number and infinite: each must give a zero size and no glyphs, rather
    // than spread into the positions.
    for (float size : {0.f, -12.f, std::nanf(""), INFINITY}) {
        EXPECT_EQ(font.Measure("abc", size), Vec2(0.f)) << size;
        TextStyle style;
        style.fontSize = size;
        font.Layout("abc", style, {0, 0, 100, 100}, layout);
        EXPECT_TRUE(layout.glyphs.empty()) << size;
    }
    EXPECT_EQ(font.Measure("", 36.f), Vec2(0.f));
}

TEST_F(Text, LinesWrapAtSpacesWithinTheWidth)
{
    // The limits are measured from the font instead of written as numbers, so the cases can stand
    // right on a boundary: a width of three holds all three words, and one unit less sends "ccc"
    // to the next line.
    const float two = font.Measure("aaa bbb", 36.f).x;
    const float three = font.Measure("aaa bbb ccc", 36.f).x;
    // Spaces are treated by where they fall. The four between "bbb" and "ccc" belong to neither
    // line when the wrap comes there, while the two after a line break in "a\n  b" are kept as
    // indentation.
    struct Case {
        const char* name;
        std::string text;
        float width;
        std::vector<std::string> lines;
    } cases[] = {
        {"fits on one line", "aaa bbb ccc", three + 1.f, {"aaa bbb ccc"}},
        {"exactly the width fits", "aaa bbb ccc", three, {"aaa bbb ccc"}},
        {"the last word moves down", "aaa bbb ccc", three - 1.f, {"aaa bbb", "ccc"}},
        {"two words a line", "aaa bbb ccc ddd", two, {"aaa bbb", "ccc ddd"}},
        {"spaces at a wrap are dropped", "aaa bbb    ccc", two + 1.f, {"aaa bbb", "ccc"}},
        {"a line break always breaks", "aaa\nbbb", 1000.f, {"aaa", "bbb"}},
        {"an empty line stays", "aaa\n\nbbb", 1000.f, {"aaa", "", "bbb"}},
        {"a word longer than the line breaks inside", "abcdefghij", font.Measure("abcde", 36.f).x + 1.f,
            {"abcde", "fghij"}},
        {"indentation after a line break stays", "a\n  b", 1000.f, {"a", "  b"}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Wrap(c.text, c.width), c.lines) << c.name;
    }
    // Not wrapping ignores the width.
    TextStyle style;
    // The area is only 10 wide, far less than the text, yet one line must come out.
    style.wrap = false;
    font.Layout("aaa bbb ccc", style, {0, 0, 10, 10}, layout);
    EXPECT_EQ(layout.lines.size(), 1u);
}

TEST_F(Text, WrappedLinesStayInsideTheWidthAndKeepEveryCharacter)
{
    const std::string text = "Do you want to get 20 extra coins for watching a short video?";
    const float width = 300.f;
    // The returned strings are not needed; the call is made for the layout it leaves behind.
    Wrap(text, width, 40.f);
    // More than two lines proves that wrapping took place and makes the access to lines[1] below
    // valid.
    ASSERT_GT(layout.lines.size(), 2u);
    std::size_t glyphs = 0;
    for (const TextLine& line : layout.lines) {
        EXPECT_LE(line.width, width + 1e-3f);
        glyphs += line.glyphCount;
    }
    std::size_t visible = 0;
    for (char c : text) {
        // Spaces get no glyph, so the count of other characters is the number of glyphs expected.
        // Counting bytes works because the text is plain ASCII.
        visible += c != ' ' ? 1 : 0;
    }
    EXPECT_EQ(glyphs, visible);
    EXPECT_EQ(layout.glyphs.size(), visible);
    // Lines go down by one line height each.
    EXPECT_FLOAT_EQ(layout.lines[0].baseline - layout.lines[1].baseline, 40.f);
}

TEST_F(Text, LineSpacingStretchesTheGapsBetweenLinesOnly)
{
    TextStyle style;
    style.fontSize = 20.f;
    style.lineSpacing = 1.5f;
    style.alignment = Alignment::TopLeft;
    font.Layout("a\nb\nc", style, {0.f, 0.f, 100.f, 100.f}, layout);
    ASSERT_EQ(layout.lines.size(), 3u);
    // 20 times 1.5 puts the baselines 30 apart. The first baseline is the larger number because y
    // grows upwards.
    EXPECT_FLOAT_EQ(layout.lines[0].baseline - layout.lines[1].baseline, 30.f);
    // Only the two gaps are stretched: 20 for one line plus twice 30 makes 80, not three times 30.
    EXPECT_FLOAT_EQ(layout.size.y, 20.f + 2.f * 30.f);
    font.Layout("a", style, {0.f, 0.f, 100.f, 100.f}, layout);
    EXPECT_FLOAT_EQ(layout.size.y, 20.f) << "one line is as high as the font";
}

TEST_F(Text, TheBlockIsAlignedInTheArea)
{
    // x, y, width and height with y upwards: the area runs from 100 to 500 across and from 200 to
    // 500 up, so its top edge is 500. A centred line of 30 leaves 270 free, half of it above,
    // which puts the block's top at 365.
    const Rect area {100.f, 200.f, 400.f, 300.f};
    const float width = font.Measure("Level 3", 30.f).x;
    struct Case {
        Alignment alignment;
        float left; // of the block
        float top;
    } cases[] = {
        {Alignment::TopLeft, 100.f, 500.f},
        {Alignment::Centre, 100.f + (400.f - width) / 2.f, 500.f - (300.f - 30.f) / 2.f},
        {Alignment::BottomRight, 500.f - width, 230.f},
        {Alignment::Bottom, 100.f + (400.f - width) / 2.f, 230.f},
        {Alignment::Right, 500.f - width, 500.f - (300.f - 30.f) / 2.f},
    };
    for (const auto& c : cases) {
        TextStyle style;
        style.fontSize = 30.f;
        style.alignment = c.alignment;
        font.Layout("Level 3", style, area, layout);
        ASSERT_EQ(layout.lines.size(), 1u) << ToString(c.alignment);
        EXPECT_NEAR(layout.bounds.x, c.left, 1e-3f) << ToString(c.alignment);
        EXPECT_NEAR(layout.bounds.y + layout.bounds.height, c.top, 1e-3f) << ToString(c.alignment);
        // The baseline lies one ascent below the top of the block, whichever alignment placed it.
        EXPECT_NEAR(layout.lines[0].baseline, c.top - font.Ascent(30.f), 1e-3f) << ToString(c.alignment);
        // Every glyph sits within a pixel of the block (side bearings aside).
        for (const LaidGlyph& g : layout.glyphs) {
            EXPECT_GE(g.box.x, layout.bounds.x - 3.f);
            EXPECT_LE(g.box.x + g.box.width, layout.bounds.x + layout.bounds.width + 3.f);
        }
    }
}

TEST_F(Text, Utf8IsDecodedAndBrokenBytesShowTheReplacement)
{
    // Malformed input gives one replacement for each byte that cannot be used, so the cut-off pair
    // E2 82 yields two and the three surrogate bytes yield three. The stray byte's literal is
    // split in two because "\x80a" would read the a as another hex digit.
    struct Case {
        const char* name;
        std::string bytes;
        std::vector<char32_t> codepoints;
    } cases[] = {
        {"ascii", "Ab", {U'A', U'b'}},
        {"two bytes", "\xC3\xA9", {0xE9}},
        {"three bytes", "\xE2\x82\xAC", {0x20AC}},
        {"four bytes", "\xF0\x9F\x98\x80", {0x1F600}},
        {"a stray continuation byte",
            "\x80"
            "a",
            {0xFFFD, U'a'}},
        {"a truncated sequence", "a\xE2\x82", {U'a', 0xFFFD, 0xFFFD}},
        {"an overlong form", "\xC0\xAF", {0xFFFD, 0xFFFD}},
        {"a surrogate", "\xED\xA0\x80", {0xFFFD, 0xFFFD, 0xFFFD}},
        {"an invalid lead byte", "\xFF", {0xFFFD}},
    };
    for (const auto& c : cases) {
        std::vector<char32_t> got;
        // NextCodepoint moves at forward itself; the loop ends only because it consumes at least
        // one byte even when the input is broken.
        for (std::size_t at = 0; at < c.bytes.size();) {
            got.push_back(NextCodepoint(c.bytes, at));
        }
        EXPECT_EQ(got, c.codepoints) << c.name;
    }
}

TEST_F(Text, CharactersTheFontCannotShowUseTheFallbackGlyph)
{
    const std::uint16_t fallback = font.AtlasIndex(0xFFFD);
    EXPECT_NE(font.AtlasIndex(U'e'), fallback);
    EXPECT_NE(font.AtlasIndex(0xE9), fallback); // é has its own
    EXPECT_EQ(font.AtlasIndex(0x4E2D), fallback); // not baked
    // These three bytes are the UTF-8 form of U+4E2D, the character looked up above, so layout and
    // lookup must agree on the fallback.
    font.Layout("\xE4\xB8\xAD", TextStyle {}, {0, 0, 100, 100}, layout);
    ASSERT_EQ(layout.glyphs.size(), 1u);
    EXPECT_EQ(layout.glyphs[0].atlasIndex, fallback);
}

// Ink of one atlas glyph: the texels inside its outline.
int Ink(const FontAtlas& atlas, const AtlasGlyph& a)
{
    int ink = 0;
    // Without pixels there is nothing to count, and indexing would read outside the vector.
    if (atlas.pixels.empty()) {
        return 0;
    }
    for (int y = a.y; y < a.y + a.height; ++y) {
        for (int x = a.x; x < a.x + a.width; ++x) {
            // Texels are stored row by row, so the index is y times the atlas width plus x. A
            // value at or above kEdge counts as inside the outline.
            ink += atlas.pixels[static_cast<std::size_t>(y * atlas.width + x)] >= FontAtlas::kEdge ? 1 : 0;
        }
    }
    return ink;
}

TEST_F(Text, TheAtlasHoldsEveryGlyphOnceAndBakesWhatIsShown)
{
    const FontAtlas& places = font.Atlas();
    // Glyph places do not overlap, whatever has been baked.
    for (std::size_t i = 0; i < places.glyphs.size(); ++i) {
        const AtlasGlyph& a = places.glyphs[i];
        ASSERT_LE(a.x + a.width, places.width);
        ASSERT_LE(a.y + a.height, places.height);
        // Starting at i + 1 visits each pair once and never compares a glyph with itself.
        for (std::size_t k = i + 1; k < places.glyphs.size(); ++k) {
            const AtlasGlyph& b = places.glyphs[k];
            // Two boxes are apart if one ends before the other begins on either axis. Touching is
            // allowed: a box from 0 to 10 and one starting at 10 do not overlap.
            const bool apart = a.x + a.width <= b.x || b.x + b.width <= a.x || a.y + a.height <= b.y
                || b.y + b.height <= a.y;
            ASSERT_TRUE(apart) << "glyphs " << i << " and " << k;
        }
    }

    // A laid glyph carries its place in the atlas and is baked at the next
    // look; what was never shown is not.
    const std::uint32_t before = font.Atlas().revision;
    font.Layout("A", TextStyle {}, {0, 0, 100, 100}, layout);
    ASSERT_EQ(layout.glyphs.size(), 1u);
    // Layout only notes that A is needed; asking for the atlas does the baking, which is why the
    // revision is compared after this call.
    const FontAtlas& atlas = font.Atlas();
    EXPECT_GT(atlas.revision, before);
    ASSERT_EQ(atlas.pixels.size(), static_cast<std::size_t>(atlas.width * atlas.height));
    const AtlasGlyph& a = atlas.glyphs[layout.glyphs[0].atlasIndex];
    EXPECT_EQ(a.codepoint, U'A');
    EXPECT_EQ(layout.glyphs[0].uvMin, a.uvMin);
    EXPECT_EQ(layout.glyphs[0].uvMax, a.uvMax);
    EXPECT_GT(Ink(atlas, a), 0);
    // Z has its place reserved but was never laid out, so its texels are still empty.
    EXPECT_EQ(Ink(atlas, atlas.glyphs[font.AtlasIndex(U'Z')]), 0);
    EXPECT_EQ(font.Atlas().revision, atlas.revision); // nothing new: nothing baked again

    // Every glyph of every face, once shown, has ink inside its outline.
    for (std::size_t i = 0; i < atlas.glyphs.size(); ++i) {
        // Marks a glyph as shown without laying out text, so that the single Atlas() call after
        // the loop can bake them all.
        font.Use(static_cast<std::uint16_t>(i));
    }
    font.Atlas();
    for (std::size_t i = 0; i < atlas.glyphs.size(); ++i) {
        const AtlasGlyph& g = atlas.glyphs[i];
        // Glyphs without an area, as a blank character may have, hold no ink and are left out.
        if (g.width > 0 && g.height > 0) {
            EXPECT_GT(Ink(atlas, g), 0)
                << ToString(g.face) << " U+" << std::hex << static_cast<unsigned>(g.codepoint);
        }
    }
}

TEST_F(Text, EachFaceMeasuresWithItsOwnMetricsAndTheIconsAreThere)
{
    // Titles are set in a face of their own; an icon is one glyph an em wide.
    EXPECT_NE(font.Measure("Ornel", 60.f, FontFace::Title).x, font.Measure("Ornel", 60.f).x);
    EXPECT_NEAR(font.Ascent(60.f, FontFace::Title) + font.Descent(60.f, FontFace::Title), 60.f, 1e-3f);
    const std::uint16_t fallback = font.AtlasIndex(0xFFFD);
    for (const char32_t icon : {char32_t(0xE8B8), char32_t(0xE034), char32_t(0xE5CD)}) {
        const std::uint16_t index = font.AtlasIndex(icon, FontFace::Icons);
        EXPECT_NE(index, fallback);
        EXPECT_EQ(font.Atlas().glyphs[index].face, FontFace::Icons);
    }
    // One em equals the font size, so an icon at size 48 advances by 48.
    EXPECT_NEAR(font.Advance(0xE8B8, 0, 48.f, FontFace::Icons), 48.f, 1e-3f);
    // A character a face lacks shows the body face's stand-in.
    EXPECT_EQ(font.AtlasIndex(0x4E2D, FontFace::Title), fallback);
    EXPECT_EQ(font.AtlasIndex(U'A', FontFace::Icons), fallback);
}

} // namespace
