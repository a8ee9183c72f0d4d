#pragma once
// Text with real fonts: the faces embedded in the binary, so that measuring
// and wrapping give the same result headless as on any screen. Three faces:
// Body (DejaVu Sans) for text, Title (Quicksand Bold, rounded) for titles
// and Icons (Material Icons) for the pictures on buttons.
//
//   Measure   width and height of a string at a font size, one line per '\n'
//   Layout    lines wrapped within a width, aligned in a rectangle, as glyph
//             boxes that point into the atlas
//   Atlas     one distance-field bitmap of the glyphs of every face, with each
//             glyph's place in it; a glyph is baked the first time it is
//             laid out (or Use'd), for a renderer to upload. A distance field
//             stays sharp at any size and draws outlines for nothing.
//
// Sizes: fontSize is the height from the highest ascender to the lowest
// descender, which is also the distance between two lines. Units are the
// caller's (UI units on a canvas, world units for a label in the world); y
// points up. Text is UTF-8; a broken sequence shows the replacement glyph
// and a character the font cannot show its fallback, never a crash.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "platform/maths.h"

namespace Platform {

// An axis-aligned rectangle; x, y is its bottom-left corner.
struct Rect {
    float x = 0.f;
    float y = 0.f;
    float width = 0.f;
    float height = 0.f;

    Vec2 Min() const { return {x, y}; }
    Vec2 Max() const { return {x + width, y + height}; }
    Vec2 Size() const { return {width, height}; }
    Vec2 Centre() const { return {x + width * 0.5f, y + height * 0.5f}; }
    // Edges included.
    bool Contains(Vec2 p) const { return p.x >= x && p.y >= y && p.x <= x + width && p.y <= y + height; }

    friend bool operator==(const Rect&, const Rect&) = default;
};

// Where something sits in a box: text in its rectangle, a layout group's
// children in the group.
enum class Alignment : int32_t {
    TopLeft,
    Top,
    TopRight,
    Left,
    Centre,
    Right,
    BottomLeft,
    Bottom,
    BottomRight,
};
const char* ToString(Alignment value);
using TextAlignment = Alignment;

enum class FontFace : int32_t {
    Body, // DejaVu Sans: every text
    Title, // Quicksand Bold: titles and big numbers
    Icons, // Material Icons: pictures by code point (ui_icons.inc)
};
const char* ToString(FontFace value);

// 0 at the left edge, 0.5 centred, 1 at the right.
float HorizontalFraction(Alignment value);
// 0 at the top edge, 0.5 centred, 1 at the bottom.
float VerticalFractionFromTop(Alignment value);

// Decodes the code point at `at` and moves past it. A malformed or
// truncated sequence gives U+FFFD and moves one byte on.
char32_t NextCodepoint(std::string_view text, std::size_t& at);

// One glyph of the atlas.
struct AtlasGlyph {
    char32_t codepoint = 0;
    FontFace face = FontFace::Body;
    // The bitmap's place in the atlas, in pixels (x right, y down from the top row).
    int x = 0, y = 0, width = 0, height = 0;
    // The bitmap's box relative to the pen on the baseline, in atlas pixels,
    // y up; the distance field's margin included.
    float left = 0.f, bottom = 0.f;
    Vec2 uvMin {0.f}; // texture coordinates of the bitmap's top-left corner
    Vec2 uvMax {0.f}; // and of its bottom-right corner
};

// Every glyph the game shows, baked at pixelHeight into one bitmap of
// distances to the glyph's outline: kEdge on it, rising by kEdge /
// distanceRange per atlas pixel inside and falling as much outside, so 0
// lies distanceRange atlas pixels out.
struct FontAtlas {
    static constexpr std::uint8_t kEdge = 128; // the value on the outline

    int width = 0;
    int height = 0;
    float pixelHeight = 0.f; // the font size (line height; an icon's em) the glyphs were baked at
    float distanceRange = 0.f; // atlas pixels from the outline out to the value 0
    std::vector<std::uint8_t> pixels; // width * height distance values, top row first
    std::vector<AtlasGlyph> glyphs; // index = LaidGlyph::atlasIndex
    std::uint32_t revision = 0; // moves each time newly used glyphs are baked in
};

// A glyph placed by Layout, in the layout's units.
struct LaidGlyph {
    Rect box; // where the glyph's bitmap is drawn
    Vec2 uvMin {0.f}; // its atlas coordinates (as AtlasGlyph)
    Vec2 uvMax {0.f};
    std::uint16_t atlasIndex = 0;
    std::uint32_t byte = 0; // offset of its character in the text
};

struct TextLine {
    std::uint32_t firstGlyph = 0;
    std::uint32_t glyphCount = 0;
    std::uint32_t begin = 0; // byte range of the line's text, trailing spaces excluded
    std::uint32_t end = 0;
    float width = 0.f; // advance of the line's text
    float baseline = 0.f; // y of the pen
};

struct TextStyle {
    FontFace face = FontFace::Body;
    float fontSize = 36.f; // line height, in the caller's units
    Alignment alignment = Alignment::Centre; // of the block of lines in the area
    bool wrap = true; // break lines that would leave the area's width
    float lineSpacing = 1.f; // multiplies the distance between lines
};

// Lines and glyphs of one text; reuse one to lay out without allocating.
struct TextLayout {
    std::vector<LaidGlyph> glyphs;
    std::vector<TextLine> lines;
    Vec2 size {0.f}; // widest line by the lines' total height
    Rect bounds; // that block, placed in the area

    void Clear()
    {
        glyphs.clear();
        lines.clear();
        size = Vec2(0.f);
        bounds = {};
    }
};

class Font {
public:
    // The embedded faces.
    Font();
    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    // False when the body face could not be read; every measure is 0 then.
    // A title or icon face that cannot be read falls back to the body face.
    bool Valid() const;

    // Above and below the baseline at that size (descent is positive).
    float Ascent(float fontSize, FontFace face = FontFace::Body) const;
    float Descent(float fontSize, FontFace face = FontFace::Body) const;
    // Pen advance of one character at that size, kerning with the next one
    // (0 for none) included.
    float Advance(char32_t codepoint, char32_t next, float fontSize, FontFace face = FontFace::Body) const;

    // Width of the widest line and the lines' total height, without wrapping.
    Vec2 Measure(std::string_view text, float fontSize, FontFace face = FontFace::Body) const;
    // Lays the text out in area (same units as the font size). Reuses out's buffers.
    void Layout(std::string_view text, const TextStyle& style, const Rect& area, TextLayout& out) const;

    // The atlas index of a character of a face; the fallback glyph when the
    // atlas lacks it.
    std::uint16_t AtlasIndex(char32_t codepoint, FontFace face = FontFace::Body) const;
    // Asks for a glyph to be baked at the next Atlas() (Layout asks for
    // what it places).
    void Use(std::uint16_t atlasIndex) const;
    // The atlas with every glyph asked for so far baked in. Glyph places and
    // texture coordinates are known before that.
    const FontAtlas& Atlas() const;

private:
    struct Impl;
    std::unique_ptr<Impl> _impl;
};

} // namespace Platform
