#include "platform/font.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <limits>

// The font library's code is compiled here, private to this file.
#define STBTT_STATIC
#define STB_TRUETYPE_IMPLEMENTATION
#include <stb_truetype.h>

namespace Platform {
namespace Detail {
// The embedded faces, generated from the font files at build time.
extern const unsigned char kDefaultFont[];
extern const std::size_t kDefaultFontSize;
extern const unsigned char kTitleFont[];
extern const std::size_t kTitleFontSize;
extern const unsigned char kIconFont[];
extern const std::size_t kIconFontSize;
} // namespace Detail

namespace {

constexpr float kAtlasPixelHeight = 48.f; // line height of the text faces in the atlas
constexpr float kIconPixelHeight = 64.f; // an icon's em in the atlas: icons show larger than letters
constexpr int kDistanceRange = 8; // atlas pixels the distance field reaches beyond an outline
constexpr int kAtlasWidth = 1024;
constexpr int kAtlasPadding = 1; // keeps neighbours out of a filtered sample
constexpr char32_t kReplacement = 0xFFFD;
constexpr int kFaceCount = 3;

// What the text faces can show (font_charset.inc).
void TextCodepoints(std::vector<char32_t>& out)
{
    struct Range {
        char32_t first;
        char32_t last;
    };
    constexpr Range kRanges[] = {
#define CHARS(first, last) {first, last},
#include "platform/font_charset.inc"
#undef CHARS
    };
    for (const Range& r : kRanges) {
        for (char32_t c = r.first; c <= r.last; ++c) {
            out.push_back(c);
        }
    }
}

// What the icon face can show (ui_icons.inc).
void IconCodepoints(std::vector<char32_t>& out)
{
    constexpr char32_t kIcons[] = {
#define ICON(name, codepoint) codepoint,
#include "platform/ui_icons.inc"
#undef ICON
    };
    out.assign(std::begin(kIcons), std::end(kIcons));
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

const char* ToString(FontFace value)
{
    switch (value) {
    case FontFace::Body:
        return "Body";
    case FontFace::Title:
        return "Title";
    case FontFace::Icons:
        return "Icons";
    }
    return "Unknown";
}

namespace {

// One embedded face and its glyphs' share of the atlas.
struct Face {
    stbtt_fontinfo info {};
    bool valid = false;
    float unitsHigh = 1.f; // ascent minus descent, font units
    float ascent = 0.f; // font units
    float descent = 0.f; // font units, positive
    float lineGap = 0.f;
    float pixelHeight = kAtlasPixelHeight; // its glyphs' size in the atlas
    std::vector<char32_t> codepoints; // sorted, same order as its atlas glyphs
    std::vector<int> glyphIndex; // the font's glyph per entry
    std::vector<float> advances; // per entry, font units
    std::uint16_t first = 0; // atlas index of its first entry
    std::uint16_t fallback = 0; // atlas index shown for what it lacks
    std::uint16_t ascii[128] = {};

    static constexpr std::int16_t kUnknownKern = -32768;
    mutable std::vector<std::int16_t> asciiKern = std::vector<std::int16_t>(95 * 95, kUnknownKern);

    bool Open(const unsigned char* data, std::size_t size, const std::vector<char32_t>& wanted)
    {
        if (size < 12 || stbtt_InitFont(&info, data, stbtt_GetFontOffsetForIndex(data, 0)) == 0) {
            return false;
        }
        int a = 0;
        int d = 0;
        int gap = 0;
        stbtt_GetFontVMetrics(&info, &a, &d, &gap);
        if (a - d <= 0) {
            return false;
        }
        ascent = static_cast<float>(a);
        descent = static_cast<float>(-d);
        lineGap = static_cast<float>(gap);
        unitsHigh = static_cast<float>(a - d);
        // Keep only what the face can draw; the replacement mark (or '?')
        // stands in for the rest.
        std::vector<char32_t> sorted = wanted;
        std::sort(sorted.begin(), sorted.end());
        for (char32_t cp : sorted) {
            const int glyph = stbtt_FindGlyphIndex(&info, static_cast<int>(cp));
            if (glyph != 0 || cp == U' ') {
                codepoints.push_back(cp);
                glyphIndex.push_back(glyph);
                int advance = 0;
                int lsb = 0;
                stbtt_GetGlyphHMetrics(&info, glyph, &advance, &lsb);
                advances.push_back(static_cast<float>(advance));
            }
        }
        valid = !codepoints.empty();
        return valid;
    }

    // Entry of a character in this face, or -1.
    int Local(char32_t cp) const
    {
        const auto it = std::lower_bound(codepoints.begin(), codepoints.end(), cp);
        return it != codepoints.end() && *it == cp ? static_cast<int>(it - codepoints.begin()) : -1;
    }

    // Caller units per font unit at that size.
    float Scale(float fontSize) const { return fontSize / unitsHigh; }

    // The atlas index of a character, the fallback's when there is none.
    std::uint16_t Index(char32_t cp) const
    {
        if (cp < 128) {
            return ascii[cp];
        }
        const int local = Local(cp);
        return local >= 0 ? static_cast<std::uint16_t>(first + local) : fallback;
    }

    // Kerning between two characters, font units. Pairs of printable ASCII
    // are looked up once and remembered: they are most of what is shown.
    float Kern(char32_t a, char32_t b) const
    {
        if (a == 0) {
            return 0.f;
        }
        const int la = Local(a);
        const int lb = Local(b);
        if (la < 0 || lb < 0) {
            return 0.f;
        }
        const bool printable = a >= 32 && a < 127 && b >= 32 && b < 127;
        if (!printable) {
            return static_cast<float>(stbtt_GetGlyphKernAdvance(
                &info, glyphIndex[static_cast<std::size_t>(la)], glyphIndex[static_cast<std::size_t>(lb)]));
        }
        std::int16_t& known = asciiKern[(a - 32) * 95 + (b - 32)];
        if (known == kUnknownKern) {
            known = static_cast<std::int16_t>(stbtt_GetGlyphKernAdvance(
                &info, glyphIndex[static_cast<std::size_t>(la)], glyphIndex[static_cast<std::size_t>(lb)]));
        }
        return static_cast<float>(known);
    }
};

} // namespace

struct Font::Impl {
    Face faces[kFaceCount];
    int faceOf[kFaceCount] = {0, 0, 0}; // the face that serves each FontFace (a lacking one falls back)
    std::vector<float> advances; // per atlas entry, font units of the face it belongs to
    std::vector<const Face*> owner; // per atlas entry
    std::vector<int> glyphOf; // per atlas entry: the font's glyph
    mutable std::vector<std::uint8_t> wanted; // per atlas entry: asked for
    mutable std::vector<std::uint8_t> baked; // per atlas entry: in the bitmap
    mutable bool pending = false;
    mutable FontAtlas atlas;
    bool valid = false;

    const Face& Of(FontFace face) const { return faces[faceOf[static_cast<int>(face)]]; }

    // Pen advance of a character in face's font units; a stand-in from
    // another face advances as it does there.
    float AdvanceUnits(const Face& face, char32_t cp) const
    {
        const std::uint16_t index = face.Index(cp);
        return advances[index] * (face.unitsHigh / owner[index]->unitsHigh);
    }

    void Want(std::uint16_t index) const
    {
        if (index < wanted.size() && wanted[index] == 0) {
            wanted[index] = 1;
            pending = pending || baked[index] == 0;
        }
    }
};

Font::Font()
    : _impl(std::make_unique<Impl>())
{
    Impl& f = *_impl;
    std::vector<char32_t> text;
    TextCodepoints(text);
    std::vector<char32_t> icons;
    IconCodepoints(icons);
    Face& body = f.faces[static_cast<int>(FontFace::Body)];
    Face& title = f.faces[static_cast<int>(FontFace::Title)];
    Face& icon = f.faces[static_cast<int>(FontFace::Icons)];
    if (!body.Open(Detail::kDefaultFont, Detail::kDefaultFontSize, text)) {
        return;
    }
    f.faceOf[static_cast<int>(FontFace::Title)] = title.Open(Detail::kTitleFont, Detail::kTitleFontSize, text)
        ? static_cast<int>(FontFace::Title)
        : 0;
    f.faceOf[static_cast<int>(FontFace::Icons)]
        = icon.Open(Detail::kIconFont, Detail::kIconFontSize, icons) ? static_cast<int>(FontFace::Icons) : 0;
    icon.pixelHeight = kIconPixelHeight;

    // Places in the atlas, face after face: shelves left to right, top to
    // bottom. Each box carries the distance field's margin.
    FontAtlas& atlas = f.atlas;
    atlas.width = kAtlasWidth;
    atlas.pixelHeight = kAtlasPixelHeight;
    atlas.distanceRange = static_cast<float>(kDistanceRange);
    int x = kAtlasPadding;
    int y = kAtlasPadding;
    int shelf = 0;
    for (int k = 0; k < kFaceCount; ++k) {
        Face& face = f.faces[k];
        if (!face.valid) {
            continue;
        }
        face.first = static_cast<std::uint16_t>(atlas.glyphs.size());
        const float scale = stbtt_ScaleForPixelHeight(&face.info, face.pixelHeight);
        for (std::size_t i = 0; i < face.codepoints.size(); ++i) {
            int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
            stbtt_GetGlyphBitmapBoxSubpixel(
                &face.info, face.glyphIndex[i], scale, scale, 0.f, 0.f, &x0, &y0, &x1, &y1);
            AtlasGlyph g;
            g.codepoint = face.codepoints[i];
            g.face = static_cast<FontFace>(k);
            if (x1 > x0 && y1 > y0) {
                g.width = x1 - x0 + 2 * kDistanceRange;
                g.height = y1 - y0 + 2 * kDistanceRange;
                g.left = static_cast<float>(x0 - kDistanceRange);
                g.bottom = static_cast<float>(-(y1 + kDistanceRange));
            }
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
            f.advances.push_back(face.advances[i]);
            f.owner.push_back(&face);
            f.glyphOf.push_back(face.glyphIndex[i]);
        }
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
    f.wanted.assign(atlas.glyphs.size(), 0);
    f.baked.assign(atlas.glyphs.size(), 0);

    // The stand-in for a missing character: the replacement mark, else '?',
    // of the body face; a face's ASCII table points at its own glyphs.
    std::uint16_t fallback = 0;
    for (char32_t cp : {kReplacement, char32_t(U'?')}) {
        const int local = body.Local(cp);
        if (local >= 0) {
            fallback = static_cast<std::uint16_t>(body.first + local);
            break;
        }
    }
    for (Face& face : f.faces) {
        face.fallback = fallback;
        for (char32_t c = 0; c < 128; ++c) {
            const int local = face.valid ? face.Local(c) : -1;
            face.ascii[c] = local >= 0 ? static_cast<std::uint16_t>(face.first + local) : fallback;
        }
    }
    f.valid = true;
}

Font::~Font() = default;

bool Font::Valid() const
{
    return _impl->valid;
}

float Font::Ascent(float fontSize, FontFace face) const
{
    const Face& f = _impl->Of(face);
    return _impl->valid ? f.ascent * f.Scale(fontSize) : 0.f;
}

float Font::Descent(float fontSize, FontFace face) const
{
    const Face& f = _impl->Of(face);
    return _impl->valid ? f.descent * f.Scale(fontSize) : 0.f;
}

float Font::Advance(char32_t codepoint, char32_t next, float fontSize, FontFace face) const
{
    if (!_impl->valid) {
        return 0.f;
    }
    const Face& f = _impl->Of(face);
    return (_impl->AdvanceUnits(f, codepoint) + f.Kern(next != 0 ? codepoint : 0, next)) * f.Scale(fontSize);
}

std::uint16_t Font::AtlasIndex(char32_t codepoint, FontFace face) const
{
    const Face& f = _impl->Of(face);
    const int local = f.valid ? f.Local(codepoint) : -1;
    return local >= 0 ? static_cast<std::uint16_t>(f.first + local) : f.fallback;
}

void Font::Use(std::uint16_t atlasIndex) const
{
    _impl->Want(atlasIndex);
}

Vec2 Font::Measure(std::string_view text, float fontSize, FontFace face) const
{
    if (!_impl->valid || !(fontSize > 0.f) || !std::isfinite(fontSize) || text.empty()) {
        return Vec2(0.f);
    }
    const Face& f = _impl->Of(face);
    const float scale = f.Scale(fontSize);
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
            pen += f.Kern(previous, cp) * scale;
        }
        pen += _impl->AdvanceUnits(f, cp) * scale;
        previous = cp;
    }
    widest = std::max(widest, pen);
    const float lineAdvance = (f.unitsHigh + f.lineGap) * scale;
    return {widest, fontSize + static_cast<float>(lines - 1) * lineAdvance};
}

void Font::Layout(std::string_view text, const TextStyle& style, const Rect& area, TextLayout& out) const
{
    out.Clear();
    const Impl& impl = *_impl;
    const float fontSize = style.fontSize;
    if (!impl.valid || !(fontSize > 0.f) || !std::isfinite(fontSize) || text.empty()) {
        return;
    }
    const Face& f = impl.Of(style.face);
    const float scale = f.Scale(fontSize);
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

    auto advance = [&](char32_t cp) { return impl.AdvanceUnits(f, cp) * scale; };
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
        const std::uint16_t index = f.Index(cp);
        const AtlasGlyph& g = impl.atlas.glyphs[index];
        if (g.width > 0 && g.height > 0) {
            // A stand-in from another face keeps that face's proportions.
            const float k = fontSize / impl.owner[index]->pixelHeight;
            LaidGlyph laid;
            laid.box = {pen + g.left * k, g.bottom * k, static_cast<float>(g.width) * k,
                static_cast<float>(g.height) * k};
            laid.uvMin = g.uvMin;
            laid.uvMax = g.uvMax;
            laid.atlasIndex = index;
            laid.byte = static_cast<std::uint32_t>(byte);
            out.glyphs.push_back(laid);
            impl.Want(index);
        }
        pen += advance(cp);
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
            pendingSpace += kern(pendingLast != 0 ? pendingLast : previous, cp) + advance(cp);
            pendingLast = cp;
            continue;
        }
        // A word: up to the next space or line break.
        std::size_t wordEnd = at;
        float wordWidth = advance(cp);
        char32_t last = cp;
        while (wordEnd < text.size()) {
            std::size_t probe = wordEnd;
            const char32_t next = NextCodepoint(text, probe);
            if (next == U'\n' || IsSpace(next)) {
                break;
            }
            if (next != U'\r') {
                wordWidth += kern(last, next) + advance(next);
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
            const float width = kern(previous, c) + advance(c);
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
    if (!f.valid || !f.pending) {
        return f.atlas;
    }
    f.pending = false;
    FontAtlas& atlas = f.atlas;
    if (atlas.pixels.empty()) {
        atlas.pixels.assign(
            static_cast<std::size_t>(atlas.width) * static_cast<std::size_t>(atlas.height), 0);
    }
    constexpr float kPerPixel = static_cast<float>(FontAtlas::kEdge) / static_cast<float>(kDistanceRange);
    for (std::size_t i = 0; i < atlas.glyphs.size(); ++i) {
        const AtlasGlyph& g = atlas.glyphs[i];
        if (f.wanted[i] == 0 || f.baked[i] != 0) {
            continue;
        }
        f.baked[i] = 1;
        if (g.width <= 0 || g.height <= 0) {
            continue;
        }
        const Face& face = *f.owner[i];
        const float scale = stbtt_ScaleForPixelHeight(&face.info, face.pixelHeight);
        int w = 0, h = 0, xoff = 0, yoff = 0;
        unsigned char* field = stbtt_GetGlyphSDF(&face.info, scale, f.glyphOf[i], kDistanceRange,
            FontAtlas::kEdge, kPerPixel, &w, &h, &xoff, &yoff);
        if (field == nullptr) {
            continue;
        }
        // The field has the size its place was made for; copy what fits.
        const int rows = std::min(h, g.height);
        const int columns = std::min(w, g.width);
        for (int row = 0; row < rows; ++row) {
            std::copy_n(field + static_cast<std::size_t>(row) * static_cast<std::size_t>(w), columns,
                atlas.pixels.data()
                    + static_cast<std::size_t>(g.y + row) * static_cast<std::size_t>(atlas.width)
                    + static_cast<std::size_t>(g.x));
        }
        stbtt_FreeSDF(field, nullptr);
    }
    ++atlas.revision;
    return atlas;
}

} // namespace Platform
