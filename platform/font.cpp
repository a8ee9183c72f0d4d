#include "platform/font.h"

#include <algorithm>
#include <cmath>
#include <limits>

// The font library's code is compiled here, private to this file.
#define STBTT_STATIC
#define STB_TRUETYPE_IMPLEMENTATION
#include <stb_truetype.h>

namespace Platform {
namespace Detail {
// The embedded face, generated from the font file at build time.
extern const unsigned char kDefaultFont[];
extern const std::size_t kDefaultFontSize;
} // namespace Detail

namespace {

constexpr float kAtlasPixelHeight = 48.f; // large enough to stay sharp on a phone title
constexpr int kAtlasWidth = 512;
constexpr int kAtlasPadding = 2; // keeps neighbours out of a filtered sample
constexpr char32_t kReplacement = 0xFFFD;

// What the game can show: ASCII, Latin-1 and the usual typographic marks.
void AtlasCodepoints(std::vector<char32_t>& out)
{
    for (char32_t c = 0x20; c <= 0x7E; ++c) {
        out.push_back(c);
    }
    for (char32_t c = 0xA0; c <= 0xFF; ++c) {
        out.push_back(c);
    }
    for (char32_t c : {0x2013, 0x2014, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2026, 0x20AC, 0xFFFD}) {
        out.push_back(c);
    }
}

bool IsSpace(char32_t c)
{
    return c == U' ' || c == U'\t' || c == 0xA0;
}

} // namespace

// ---- alignment, UTF-8 ----------------------------------------------------

const char* ToString(Alignment value)
{
    switch (value) {
    case Alignment::TopLeft:
        return "TopLeft";
    case Alignment::Top:
        return "Top";
    case Alignment::TopRight:
        return "TopRight";
    case Alignment::Left:
        return "Left";
    case Alignment::Centre:
        return "Centre";
    case Alignment::Right:
        return "Right";
    case Alignment::BottomLeft:
        return "BottomLeft";
    case Alignment::Bottom:
        return "Bottom";
    case Alignment::BottomRight:
        return "BottomRight";
    }
    return "Unknown";
}

float HorizontalFraction(Alignment value)
{
    switch (value) {
    case Alignment::TopLeft:
    case Alignment::Left:
    case Alignment::BottomLeft:
        return 0.f;
    case Alignment::TopRight:
    case Alignment::Right:
    case Alignment::BottomRight:
        return 1.f;
    default:
        return 0.5f;
    }
}

float VerticalFractionFromTop(Alignment value)
{
    switch (value) {
    case Alignment::TopLeft:
    case Alignment::Top:
    case Alignment::TopRight:
        return 0.f;
    case Alignment::BottomLeft:
    case Alignment::Bottom:
    case Alignment::BottomRight:
        return 1.f;
    default:
        return 0.5f;
    }
}

char32_t NextCodepoint(std::string_view text, std::size_t& at)
{
    if (at >= text.size()) {
        return 0;
    }
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(at);
    if (lead < 0x80) {
        ++at;
        return lead;
    }
    int length = 0;
    char32_t cp = 0;
    char32_t least = 0;
    if ((lead & 0xE0) == 0xC0) {
        length = 2;
        cp = lead & 0x1F;
        least = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3;
        cp = lead & 0x0F;
        least = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4;
        cp = lead & 0x07;
        least = 0x10000;
    } else {
        ++at;
        return kReplacement;
    }
    if (at + static_cast<std::size_t>(length) > text.size()) {
        ++at;
        return kReplacement;
    }
    for (int i = 1; i < length; ++i) {
        const unsigned char next = byte(at + static_cast<std::size_t>(i));
        if ((next & 0xC0) != 0x80) {
            ++at;
            return kReplacement;
        }
        cp = (cp << 6) | (next & 0x3F);
    }
    // Overlong forms, surrogates and values past Unicode are not characters.
    if (cp < least || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
        ++at;
        return kReplacement;
    }
    at += static_cast<std::size_t>(length);
    return cp;
}

// ---- font ------------------------------------------------------------------

struct Font::Impl {
    stbtt_fontinfo info {};
    bool valid = false;
    float unitsHigh = 1.f; // ascent minus descent, font units
    float ascent = 0.f; // font units
    float descent = 0.f; // font units, positive
    float lineGap = 0.f;
    std::vector<char32_t> codepoints; // sorted, same order as atlas.glyphs
    std::vector<int> glyphIndex; // the font's glyph per atlas entry
    std::uint16_t fallback = 0;
    mutable FontAtlas atlas;
    mutable bool baked = false;

    // Caller units per font unit at that size.
    float Scale(float fontSize) const { return fontSize / unitsHigh; }

    // The atlas entry of a character, the fallback's when there is none.
    std::uint16_t Index(char32_t cp) const
    {
        if (cp < 128) {
            return ascii[cp];
        }
        const auto it = std::lower_bound(codepoints.begin(), codepoints.end(), cp);
        if (it != codepoints.end() && *it == cp) {
            return static_cast<std::uint16_t>(it - codepoints.begin());
        }
        return fallback;
    }

    // Pen advance, font units.
    float Advance(char32_t cp) const { return advances[Index(cp)]; }

    // Kerning between two characters, font units. Pairs of printable ASCII
    // are looked up once and remembered: they are most of what is shown.
    float Kern(char32_t a, char32_t b) const
    {
        if (a == 0) {
            return 0.f;
        }
        const bool printable = a >= 32 && a < 127 && b >= 32 && b < 127;
        if (!printable) {
            return static_cast<float>(
                stbtt_GetGlyphKernAdvance(&info, glyphIndex[Index(a)], glyphIndex[Index(b)]));
        }
        std::int16_t& known = asciiKern[(a - 32) * 95 + (b - 32)];
        if (known == kUnknownKern) {
            known = static_cast<std::int16_t>(
                stbtt_GetGlyphKernAdvance(&info, glyphIndex[Index(a)], glyphIndex[Index(b)]));
        }
        return static_cast<float>(known);
    }

    static constexpr std::int16_t kUnknownKern = -32768;
    std::uint16_t ascii[128] = {};
    std::vector<float> advances; // per atlas entry
    mutable std::vector<std::int16_t> asciiKern = std::vector<std::int16_t>(95 * 95, kUnknownKern);
};

Font::Font()
    : _impl(std::make_unique<Impl>())
{
    Impl& f = *_impl;
    const unsigned char* data = Detail::kDefaultFont;
    if (Detail::kDefaultFontSize < 12
        || stbtt_InitFont(&f.info, data, stbtt_GetFontOffsetForIndex(data, 0)) == 0) {
        return;
    }
    int ascent = 0;
    int descent = 0;
    int lineGap = 0;
    stbtt_GetFontVMetrics(&f.info, &ascent, &descent, &lineGap);
    if (ascent - descent <= 0) {
        return;
    }
    f.ascent = static_cast<float>(ascent);
    f.descent = static_cast<float>(-descent);
    f.lineGap = static_cast<float>(lineGap);
    f.unitsHigh = static_cast<float>(ascent - descent);

    // Keep only what the face can draw; the replacement mark (or '?')
    // stands in for the rest.
    std::vector<char32_t> wanted;
    AtlasCodepoints(wanted);
    std::sort(wanted.begin(), wanted.end());
    for (char32_t cp : wanted) {
        const int glyph = stbtt_FindGlyphIndex(&f.info, static_cast<int>(cp));
        if (glyph != 0 || cp == U' ') {
            f.codepoints.push_back(cp);
            f.glyphIndex.push_back(glyph);
        }
    }
    if (f.codepoints.empty()) {
        return;
    }
    for (char32_t cp : {kReplacement, char32_t(U'?')}) {
        const auto it = std::lower_bound(f.codepoints.begin(), f.codepoints.end(), cp);
        if (it != f.codepoints.end() && *it == cp) {
            f.fallback = static_cast<std::uint16_t>(it - f.codepoints.begin());
            break;
        }
    }

    for (std::size_t i = 0; i < f.codepoints.size(); ++i) {
        int advance = 0;
        int lsb = 0;
        stbtt_GetGlyphHMetrics(&f.info, f.glyphIndex[i], &advance, &lsb);
        f.advances.push_back(static_cast<float>(advance));
    }
    for (char32_t c = 0; c < 128; ++c) {
        const auto it = std::lower_bound(f.codepoints.begin(), f.codepoints.end(), c);
        f.ascii[c] = it != f.codepoints.end() && *it == c
            ? static_cast<std::uint16_t>(it - f.codepoints.begin())
            : f.fallback;
    }

    // Places in the atlas: shelves left to right, top to bottom.
    FontAtlas& atlas = f.atlas;
    atlas.width = kAtlasWidth;
    atlas.pixelHeight = kAtlasPixelHeight;
    const float scale = stbtt_ScaleForPixelHeight(&f.info, kAtlasPixelHeight);
    int x = kAtlasPadding;
    int y = kAtlasPadding;
    int shelf = 0;
    for (std::size_t i = 0; i < f.codepoints.size(); ++i) {
        int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        stbtt_GetGlyphBitmapBox(&f.info, f.glyphIndex[i], scale, scale, &x0, &y0, &x1, &y1);
        AtlasGlyph g;
        g.codepoint = f.codepoints[i];
        g.width = std::max(x1 - x0, 0);
        g.height = std::max(y1 - y0, 0);
        g.left = static_cast<float>(x0);
        g.bottom = static_cast<float>(-y1);
        if (x + g.width + kAtlasPadding > kAtlasWidth) {
            x = kAtlasPadding;
            y += shelf + kAtlasPadding;
            shelf = 0;
        }
        g.x = x;
        g.y = y;
        x += g.width + kAtlasPadding;
        shelf = std::max(shelf, g.height);
        atlas.glyphs.push_back(g);
    }
    int height = 64;
    while (height < y + shelf + kAtlasPadding) {
        height *= 2;
    }
    atlas.height = height;
    for (AtlasGlyph& g : atlas.glyphs) {
        g.uvMin = {static_cast<float>(g.x) / static_cast<float>(atlas.width),
            static_cast<float>(g.y) / static_cast<float>(atlas.height)};
        g.uvMax = {static_cast<float>(g.x + g.width) / static_cast<float>(atlas.width),
            static_cast<float>(g.y + g.height) / static_cast<float>(atlas.height)};
    }
    f.valid = true;
}

Font::~Font() = default;

bool Font::Valid() const
{
    return _impl->valid;
}

float Font::Ascent(float fontSize) const
{
    return _impl->valid ? _impl->ascent * _impl->Scale(fontSize) : 0.f;
}

float Font::Descent(float fontSize) const
{
    return _impl->valid ? _impl->descent * _impl->Scale(fontSize) : 0.f;
}

float Font::Advance(char32_t codepoint, char32_t next, float fontSize) const
{
    if (!_impl->valid) {
        return 0.f;
    }
    return (_impl->Advance(codepoint) + _impl->Kern(next != 0 ? codepoint : 0, next))
        * _impl->Scale(fontSize);
}

std::uint16_t Font::AtlasIndex(char32_t codepoint) const
{
    const Impl& f = *_impl;
    const auto it = std::lower_bound(f.codepoints.begin(), f.codepoints.end(), codepoint);
    if (it != f.codepoints.end() && *it == codepoint) {
        return static_cast<std::uint16_t>(it - f.codepoints.begin());
    }
    return f.fallback;
}

Vec2 Font::Measure(std::string_view text, float fontSize) const
{
    if (!_impl->valid || !(fontSize > 0.f) || !std::isfinite(fontSize) || text.empty()) {
        return Vec2(0.f);
    }
    const float scale = _impl->Scale(fontSize);
    float widest = 0.f;
    float pen = 0.f;
    int lines = 1;
    char32_t previous = 0;
    for (std::size_t at = 0; at < text.size();) {
        const char32_t cp = NextCodepoint(text, at);
        if (cp == U'\n') {
            widest = std::max(widest, pen);
            pen = 0.f;
            previous = 0;
            ++lines;
            continue;
        }
        if (cp == U'\r') {
            continue;
        }
        if (previous != 0) {
            pen += _impl->Kern(previous, cp) * scale;
        }
        pen += _impl->Advance(cp) * scale;
        previous = cp;
    }
    widest = std::max(widest, pen);
    const float lineAdvance = (_impl->unitsHigh + _impl->lineGap) * scale;
    return {widest, fontSize + static_cast<float>(lines - 1) * lineAdvance};
}

void Font::Layout(std::string_view text, const TextStyle& style, const Rect& area, TextLayout& out) const
{
    out.Clear();
    const Impl& f = *_impl;
    const float fontSize = style.fontSize;
    if (!f.valid || !(fontSize > 0.f) || !std::isfinite(fontSize) || text.empty()) {
        return;
    }
    const float scale = f.Scale(fontSize);
    const float toLayout = fontSize / f.atlas.pixelHeight; // atlas pixels to layout units
    const float spacing = std::isfinite(style.lineSpacing) ? style.lineSpacing : 1.f;
    const float lineAdvance = (f.unitsHigh + f.lineGap) * scale * spacing;
    // A width of zero or less fits nothing: every character then stands on a line of its own.
    const float maxWidth
        = style.wrap && std::isfinite(area.width) ? area.width : std::numeric_limits<float>::infinity();

    TextLine line;
    float pen = 0.f;
    char32_t previous = 0; // on the current line, for kerning
    bool hasContent = false;
    bool wrapped = false; // the current line began at a wrap, not at a line break
    float pendingSpace = 0.f; // spaces after the last word, placed only if a word follows
    char32_t pendingLast = 0;

    auto kern = [&](char32_t a, char32_t b) { return f.Kern(a, b) * scale; };
    auto finishLine = [&](std::uint32_t nextBegin, bool byWrap) {
        line.glyphCount = static_cast<std::uint32_t>(out.glyphs.size()) - line.firstGlyph;
        line.width = pen;
        if (!hasContent) {
            line.end = line.begin;
        }
        out.lines.push_back(line);
        line = {};
        line.firstGlyph = static_cast<std::uint32_t>(out.glyphs.size());
        line.begin = nextBegin;
        pen = 0.f;
        previous = 0;
        hasContent = false;
        wrapped = byWrap;
        pendingSpace = 0.f;
        pendingLast = 0;
    };
    auto place = [&](char32_t cp, std::size_t byte) {
        pen += kern(previous, cp);
        const std::uint16_t index = AtlasIndex(cp);
        const AtlasGlyph& g = f.atlas.glyphs[index];
        if (g.width > 0 && g.height > 0) {
            LaidGlyph laid;
            laid.box = {pen + g.left * toLayout, g.bottom * toLayout, static_cast<float>(g.width) * toLayout,
                static_cast<float>(g.height) * toLayout};
            laid.uvMin = g.uvMin;
            laid.uvMax = g.uvMax;
            laid.atlasIndex = index;
            laid.byte = static_cast<std::uint32_t>(byte);
            out.glyphs.push_back(laid);
        }
        pen += f.Advance(cp) * scale;
        previous = cp;
    };

    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t start = at;
        const char32_t cp = NextCodepoint(text, at);
        if (cp == U'\n') {
            finishLine(static_cast<std::uint32_t>(at), false);
            continue;
        }
        if (cp == U'\r') {
            continue;
        }
        if (IsSpace(cp)) {
            if (!hasContent) {
                // Spaces the writer put at a line's start indent it; a wrap's do not.
                if (wrapped) {
                    line.begin = static_cast<std::uint32_t>(at);
                } else {
                    place(cp, start);
                }
                continue;
            }
            pendingSpace += kern(pendingLast != 0 ? pendingLast : previous, cp) + f.Advance(cp) * scale;
            pendingLast = cp;
            continue;
        }
        // A word: up to the next space or line break.
        std::size_t wordEnd = at;
        float wordWidth = f.Advance(cp) * scale;
        char32_t last = cp;
        while (wordEnd < text.size()) {
            std::size_t probe = wordEnd;
            const char32_t next = NextCodepoint(text, probe);
            if (next == U'\n' || IsSpace(next)) {
                break;
            }
            if (next != U'\r') {
                wordWidth += kern(last, next) + f.Advance(next) * scale;
                last = next;
            }
            wordEnd = probe;
        }
        if (hasContent && pen + pendingSpace + wordWidth > maxWidth) {
            finishLine(static_cast<std::uint32_t>(start), true);
        }
        if (hasContent && pendingSpace > 0.f) {
            pen += pendingSpace;
            previous = pendingLast;
        }
        pendingSpace = 0.f;
        pendingLast = 0;
        // Place the word; one longer than a line breaks between characters.
        at = start;
        while (at < wordEnd) {
            const std::size_t charStart = at;
            const char32_t c = NextCodepoint(text, at);
            if (c == U'\r') {
                continue;
            }
            const float width = kern(previous, c) + f.Advance(c) * scale;
            if (hasContent && pen + width > maxWidth && wordWidth > maxWidth) {
                line.end = static_cast<std::uint32_t>(charStart);
                finishLine(static_cast<std::uint32_t>(charStart), true);
            }
            place(c, charStart);
            hasContent = true;
        }
        line.end = static_cast<std::uint32_t>(wordEnd);
    }
    finishLine(static_cast<std::uint32_t>(text.size()), false);

    // Align the block in the area, then each line across it.
    const std::size_t count = out.lines.size();
    float widest = 0.f;
    for (const TextLine& l : out.lines) {
        widest = std::max(widest, l.width);
    }
    const float height = fontSize + static_cast<float>(count - 1) * lineAdvance;
    const float top
        = area.y + area.height - (area.height - height) * VerticalFractionFromTop(style.alignment);
    const float ascent = f.ascent * scale;
    const float across = HorizontalFraction(style.alignment);
    for (std::size_t i = 0; i < count; ++i) {
        TextLine& l = out.lines[i];
        l.baseline = top - ascent - static_cast<float>(i) * lineAdvance;
        const float left = area.x + (area.width - l.width) * across;
        for (std::uint32_t k = 0; k < l.glyphCount; ++k) {
            Rect& box = out.glyphs[l.firstGlyph + k].box;
            box.x += left;
            box.y += l.baseline;
        }
    }
    out.size = {widest, height};
    out.bounds = {area.x + (area.width - widest) * across, top - height, widest, height};
}

const FontAtlas& Font::Atlas() const
{
    Impl& f = *_impl;
    if (f.valid && !f.baked) {
        f.baked = true;
        FontAtlas& atlas = f.atlas;
        atlas.pixels.assign(
            static_cast<std::size_t>(atlas.width) * static_cast<std::size_t>(atlas.height), 0);
        const float scale = stbtt_ScaleForPixelHeight(&f.info, atlas.pixelHeight);
        for (std::size_t i = 0; i < atlas.glyphs.size(); ++i) {
            const AtlasGlyph& g = atlas.glyphs[i];
            if (g.width <= 0 || g.height <= 0) {
                continue;
            }
            unsigned char* at = atlas.pixels.data()
                + static_cast<std::size_t>(g.y) * static_cast<std::size_t>(atlas.width)
                + static_cast<std::size_t>(g.x);
            stbtt_MakeGlyphBitmap(&f.info, at, g.width, g.height, atlas.width, scale, scale, f.glyphIndex[i]);
        }
    }
    return f.atlas;
}

} // namespace Platform
