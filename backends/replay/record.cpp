/*
 * Turns a Record into compact bytes or text and back, and refuses input that is damaged or comes
 * from another build. The Walk templates describe the body once for both directions: a Writer
 * codes the value it is handed, and a Reader overwrites that value with the decoded one. Around
 * the body stand a plain header and a checksum, which DecodeBytes tests before it starts the range
 * decoder. Range checks on values apply when reading, and the caller's record is replaced only
 * after everything has passed.
 */
#include "backends/replay/record.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>

#include "backends/replay/base64url.h"
#include "backends/replay/build_identity.h"
#include "backends/replay/range_coder.h"

namespace Ornel::Backends::Replay {
namespace {

// The binary form:
//   'O' 'R', the format (1), the version's length and letters, the rules
//   hash (4 bytes, big-endian), the range-coded body, and an FNV-1a hash of
//   everything before it (4 bytes, big-endian).
constexpr std::uint8_t kMagic0 = 'O';
constexpr std::uint8_t kMagic1 = 'R';
constexpr std::uint8_t kFormat = 1;
// The version's length travels in one byte. The encoder cuts a longer version to this many
// letters, and the decoder refuses a larger length.
constexpr std::size_t kMaxVersion = 32;

using Kind = ScriptAction::Kind;
constexpr std::size_t kKinds = 13; // ScriptAction::Kind's values; Time and Quit never occur

// The XOR comes before the multiplication, which makes this the 1a variant. The wrap at 32 bits is
// part of the hash.
std::uint32_t Fnv1a(const std::uint8_t* data, std::size_t size)
{
    std::uint32_t hash = 0x811c9dc5u;
    for (std::size_t i = 0; i < size; ++i) {
        hash = (hash ^ data[i]) * 0x01000193u;
    }
    return hash;
}

// Written by shifts, top byte first, so the result does not depend on the machine's byte order;
// GetU32 is its inverse.
void PutU32(std::vector<std::uint8_t>& out, std::uint32_t v)
{
    for (int shift = 24; shift >= 0; shift -= 8) {
        out.push_back(static_cast<std::uint8_t>(v >> shift));
    }
}

std::uint32_t GetU32(const std::uint8_t* p)
{
    return (std::uint32_t {p[0]} << 24) | (std::uint32_t {p[1]} << 16) | (std::uint32_t {p[2]} << 8) | p[3];
}

// An empty text passes, so callers that need a name test for that themselves.
bool Printable(const std::string& text, bool spaces)
{
    for (const char c : text) {
        const auto u = static_cast<unsigned char>(c);
        if (u < (spaces ? 0x20 : 0x21) || u > 0x7e) {
            return false;
        }
    }
    return true;
}

// Looser than Printable: bytes from 0x80 up pass, so a UTF-8 key is accepted. The unsigned cast
// matters, since where char is signed such a byte would be negative and count as a control
// character.
bool KeyText(const std::string& text)
{
    for (const char c : text) {
        const auto u = static_cast<unsigned char>(c);
        if (u < 0x20 || u == 0x7f) {
            return false;
        }
    }
    return true;
}

bool Pointer(Kind kind)
{
    return kind == Kind::Down || kind == Kind::Move || kind == Kind::Up || kind == Kind::Cancel;
}

bool Named(Kind kind)
{
    return kind == Kind::Tap || kind == Kind::Key || kind == Kind::KeyDown || kind == Kind::KeyUp;
}

bool Insets(const Platform::ScreenInsets& in)
{
    // NaN fails every comparison, so isfinite has to catch it before the bounds are tried.
    for (const float v : {in.left, in.right, in.top, in.bottom}) {
        if (!std::isfinite(v) || v < 0.f || v > 16384.f) {
            return false;
        }
    }
    return true;
}

// Every model of the body, in one place for both directions.
struct Models {
    // Each walk starts with a fresh set, so both directions begin at the same odds. Adding,
    // removing or sharing a model changes which odds a value is coded with, and with that the
    // meaning of the stored bytes.
    Probability atBoot = kEven;
    Probability share = kEven;
    Probability focus = kEven;
    CountModel width;
    CountModel height;
    SignedModel crowd;
    CountModel storeCount;
    TextModel key;
    SignedModel value;
    TextModel scene;
    CountModel audio;
    CountModel gameState;
    CountModel frames;
    CountModel deltaValues;
    CountModel deltaIndex;
    Probability sameDelta = kEven;
    CountModel actionCount;
    // The last slot, number kKinds, serves the first action, which has no kind before it.
    std::array<CountModel, kKinds + 1> gap; // by the kind before
    std::array<std::array<Probability, 16>, kKinds + 1> kind {}; // by the kind before
    std::array<std::array<Probability, 4>, 2> form {}; // x, y: whole pixels, sixteenths or bits
    std::array<std::array<SignedModel, 3>, 2> step; // x, y, by form
    TextModel name;
    Probability on = kEven;
    CountModel screen;
    Models()
    {
        // The braces above set these to 0, which would give a 0 bit no room in the range; they
        // must start even, like the other models.
        for (auto& tree : kind) {
            tree.fill(kEven);
        }
        for (auto& tree : form) {
            tree.fill(kEven);
        }
    }
};

// The coding direction. Its value methods leave their arguments unchanged and return true, and the
// max parameters exist only to match Reader's signatures.
class Writer {
public:
    static constexpr bool Reading = false;
    bool Flag(Probability& p, bool& v)
    {
        _e.Bit(p, v ? 1 : 0);
        return true;
    }
    bool Count(CountModel& m, std::uint32_t& v, std::uint32_t /*max*/)
    {
        m.Encode(_e, v);
        return true;
    }
    bool Signed(SignedModel& m, std::int32_t& v)
    {
        m.Encode(_e, v);
        return true;
    }
    bool Bits(std::uint32_t& v, int count)
    {
        _e.Direct(v, count);
        return true;
    }
    bool Text(TextModel& m, std::string& text, std::size_t /*max*/)
    {
        m.Encode(_e, text);
        return true;
    }
    bool Tree(std::array<Probability, 16>& tree, std::uint32_t& v)
    {
        // Four bits, top one first, reach 16 values, enough for the 13 kinds. Every path through
        // the tree has its own probabilities, at nodes 1 to 15.
        std::size_t node = 1;
        for (int i = 3; i >= 0; --i) {
            const int bit = static_cast<int>((v >> i) & 1u);
            _e.Bit(tree[node], bit);
            node = node * 2 + static_cast<std::size_t>(bit);
        }
        return true;
    }
    // 0, 1 or 2 through a two-bit tree.
    bool Form(std::array<Probability, 4>& tree, std::uint32_t& v)
    {
        _e.Bit(tree[1], v == 0 ? 0 : 1);
        if (v != 0) {
            _e.Bit(tree[2], v == 1 ? 0 : 1);
        }
        return true;
    }
    // Stops the walk without keeping the message; only Reader stores one.
    bool Fail(const char*) { return false; }
    bool Truncated() const { return false; }
    std::vector<std::uint8_t> Finish() { return _e.Finish(); }

private:
    RangeEncoder _e;
};

// The decoding direction. Each value method overwrites its argument, and a false result ends the
// walk with the reason left in Problem().
class Reader {
public:
    static constexpr bool Reading = true;
    Reader(const std::uint8_t* data, std::size_t size)
        : _d(data, size)
    {
    }
    bool Flag(Probability& p, bool& v)
    {
        v = _d.Bit(p) != 0;
        return true;
    }
    bool Count(CountModel& m, std::uint32_t& v, std::uint32_t max)
    {
        v = m.Decode(_d);
        // The value is already stored when the check fails, so a caller must stop on false and not
        // use it.
        return v <= max || Fail("a count is out of range");
    }
    bool Signed(SignedModel& m, std::int32_t& v)
    {
        v = m.Decode(_d);
        return true;
    }
    bool Bits(std::uint32_t& v, int count)
    {
        v = _d.Direct(count);
        return true;
    }
    bool Text(TextModel& m, std::string& text, std::size_t max)
    {
        return m.Decode(_d, max, text) || Fail("a name is too long");
    }
    bool Tree(std::array<Probability, 16>& tree, std::uint32_t& v)
    {
        std::size_t node = 1;
        for (int i = 0; i < 4; ++i) {
            node = node * 2 + static_cast<std::size_t>(_d.Bit(tree[node]));
        }
        // Four steps from node 1 end between 16 and 31, so the result is 0 to 15. That is more
        // than there are kinds, and WalkActions checks the rest.
        v = static_cast<std::uint32_t>(node - 16);
        return true;
    }
    bool Form(std::array<Probability, 4>& tree, std::uint32_t& v)
    {
        v = _d.Bit(tree[1]) == 0 ? 0 : (_d.Bit(tree[2]) == 0 ? 1 : 2);
        return true;
    }
    bool Fail(const char* problem)
    {
        // The first problem is kept, because later ones may only follow from it.
        if (_problem.empty()) {
            _problem = problem;
        }
        return false;
    }
    // The encoder leaves out at most the four zero bytes of its flush.
    bool Truncated() const { return _d.Overrun() > 4; }
    const std::string& Problem() const { return _problem; }

private:
    RangeDecoder _d;
    std::string _problem;
};

// Sent as two halves because Direct takes at most 32 bits. With a Writer the halves come back
// unchanged, so v is rebuilt as it was.
template <typename Coder> bool U64(Coder& c, std::uint64_t& v)
{
    std::uint32_t high = static_cast<std::uint32_t>(v >> 32);
    std::uint32_t low = static_cast<std::uint32_t>(v);
    if (!c.Bits(high, 32) || !c.Bits(low, 32)) {
        return false;
    }
    v = (std::uint64_t {high} << 32) | low;
    return true;
}

// Moves the exact bit pattern, so the value returns without rounding. A Reader can receive NaN or
// infinity this way, and the callers test for both.
template <typename Coder> bool Float(Coder& c, float& v)
{
    std::uint32_t bits = 0;
    std::memcpy(&bits, &v, sizeof bits);
    if (!c.Bits(bits, 32)) {
        return false;
    }
    std::memcpy(&v, &bits, sizeof v);
    return true;
}

// The bound is checked on the unsigned value before it goes back to int, so a decoded number
// cannot turn negative as long as max fits an int.
template <typename Coder> bool Int(Coder& c, CountModel& m, int& v, std::uint32_t max)
{
    auto u = static_cast<std::uint32_t>(v);
    if (!c.Count(m, u, max)) {
        return false;
    }
    v = static_cast<int>(u);
    return true;
}

// A pointer coordinate, as a step from the last one on the finest of three
// grids it lies on exactly: whole pixels (every finger: the front ends
// round them), sixteenths (layout centres), or the float's own bits.
// Where a pointer coordinate was last, and its last step in float bits: a
// steady glide costs little.
struct Track {
    float last = 0.f;
    // Only the raw-bits form reads or updates this; steps on the two grids leave it alone.
    std::int32_t glide = 0;
};

template <typename Coder> bool Coordinate(Coder& c, Models& m, int axis, float& v, Track& track)
{
    constexpr float kWhole = 1 << 24; // past that a float skips whole numbers
    const auto a = static_cast<std::size_t>(axis);
    std::uint32_t form = 2;
    if constexpr (!Coder::Reading) {
        // The coarsest grid that holds the value exactly wins: 12 uses whole pixels, 12.5 is 200
        // sixteenths, and 0.1 needs its float bits. A Reader skips this choice and gets the form
        // from the stream.
        if (std::isfinite(v) && std::fabs(v) < kWhole && std::nearbyint(v) == v) {
            form = 0;
        } else if (std::isfinite(v) && std::fabs(v * 16.f) < kWhole && std::nearbyint(v * 16.f) == v * 16.f) {
            form = 1;
        }
    }
    if (!c.Form(m.form[a], form)) {
        return false;
    }
    if (form == 2) {
        std::uint32_t bits = 0;
        std::uint32_t lastBits = 0;
        std::memcpy(&bits, &v, sizeof bits);
        std::memcpy(&lastBits, &track.last, sizeof lastBits);
        // The guess repeats the last change in bit pattern, so a change equal to the one before
        // costs a step of 0. Unsigned arithmetic wraps, which lets any pattern be reached from any
        // other. While reading, the step computed here means nothing and is overwritten by Signed.
        const std::uint32_t guess = lastBits + static_cast<std::uint32_t>(track.glide);
        auto step = static_cast<std::int32_t>(bits - guess);
        if (!c.Signed(m.step[a][2], step)) {
            return false;
        }
        bits = guess + static_cast<std::uint32_t>(step);
        track.glide = static_cast<std::int32_t>(bits - lastBits);
        std::memcpy(&v, &bits, sizeof v);
        if (Coder::Reading && (!std::isfinite(v) || std::fabs(v) > 1e6f)) {
            return c.Fail("a pointer position is out of range");
        }
        track.last = v;
        return true;
    }
    const float scale = form == 0 ? 1.f : 16.f;
    // The last position may come from another form and lie off this grid, so it is rounded first.
    // Both directions round the same value, so nothing is lost. From 103 to 103.5 in sixteenths,
    // from is 1648, the step is 8, and 1656 / 16 gives 103.5.
    const auto from
        = static_cast<std::int32_t>(std::nearbyint(std::clamp(track.last * scale, -kWhole, kWhole)));
    auto step = static_cast<std::int32_t>(static_cast<std::int64_t>(std::nearbyint(v * scale)) - from);
    if (!c.Signed(m.step[a][form], step)) {
        return false;
    }
    // Added in 64 bits, because a step from a damaged input could overflow 32.
    const std::int64_t at = static_cast<std::int64_t>(from) + step;
    if (Coder::Reading
        && (at >= static_cast<std::int64_t>(kWhole) || at <= -static_cast<std::int64_t>(kWhole))) {
        return c.Fail("a pointer position is out of range");
    }
    // Dividing by 1 or 16 is exact for a float of this size. The writer goes through the same
    // line, so track.last agrees in both directions.
    v = static_cast<float>(at) / scale;
    track.last = v;
    return true;
}

template <typename Coder> bool WalkStart(Coder& c, Models& m, LevelStart& s)
{
    if (!c.Text(m.scene, s.scene, Limits::NameLength)) {
        return false;
    }
    // The order random, presentation, sound is part of the format. Generator words go out at even
    // odds through U64, without a model.
    for (auto* state : {&s.random, &s.presentation, &s.sound}) {
        for (std::uint64_t& word : *state) {
            if (!U64(c, word)) {
                return false;
            }
        }
    }
    // Coded through an unsigned copy and written back only after the check, so a decoded state
    // lies between 0 and 1000.
    std::uint32_t state = static_cast<std::uint32_t>(s.gameState);
    if (!Float(c, s.time) || !Float(c, s.unscaledTime) || !Float(c, s.timeScale)
        || !c.Count(m.audio, s.audioSources, 0xFFFFFFFFu) || !c.Count(m.gameState, state, 1000)
        || !c.Flag(m.focus, s.focus)) {
        return false;
    }
    s.gameState = static_cast<std::int32_t>(state);
    return true;
}

template <typename Coder> bool WalkDeltas(Coder& c, Models& m, std::vector<float>& deltas)
{
    std::uint32_t frames = static_cast<std::uint32_t>(deltas.size());
    if (!c.Count(m.frames, frames, Limits::Frames)) {
        return false;
    }
    // The distinct deltas in order of first use, then an index per frame
    // where it changes: a steady frame rate costs almost nothing.
    std::vector<float> values;
    // The deltas a, a, b, a give the values a, b and the indexes 0, 0, 1, 0. What is stored then
    // is index 0, "same", index 1, index 0.
    std::vector<std::uint32_t> index(frames, 0);
    if constexpr (!Coder::Reading) {
        for (std::uint32_t f = 0; f < frames; ++f) {
            std::uint32_t i = 0;
            // Compares bits, not numbers, so 0 and -0 stay separate entries and playback gets the
            // exact delta that was recorded.
            while (i < values.size() && std::memcmp(&values[i], &deltas[f], sizeof(float)) != 0) {
                ++i;
            }
            if (i == values.size()) {
                values.push_back(deltas[f]);
            }
            index[f] = i;
        }
    }
    std::uint32_t distinct = static_cast<std::uint32_t>(values.size());
    if (!c.Count(m.deltaValues, distinct, static_cast<std::uint32_t>(Limits::DeltaValues))) {
        return false;
    }
    values.resize(distinct);
    for (float& v : values) {
        if (!Float(c, v)) {
            return false;
        }
        // Everything in the table is checked here, so the deltas built from it below need no test
        // of their own.
        if (Coder::Reading && (!std::isfinite(v) || v < 0.f || v > 10.f)) {
            return c.Fail("a frame's time is out of range");
        }
    }
    // Without this, distinct - 1 below would wrap to the largest count and let any index into an
    // empty table pass.
    if (frames > 0 && distinct == 0) {
        return c.Fail("frames without a time");
    }
    for (std::uint32_t f = 0; f < frames; ++f) {
        // The first frame has no neighbour, so it stores its index and no flag. While reading,
        // index[f] is still 0 here and the flag from the stream decides.
        bool same = f > 0 && index[f] == index[f - 1];
        if (f > 0 && !c.Flag(m.sameDelta, same)) {
            return false;
        }
        if (same) {
            index[f] = index[f - 1];
        } else if (!c.Count(m.deltaIndex, index[f], distinct - 1)) {
            return false;
        }
        // Past its end the decoder keeps supplying zeros, so a short input could otherwise run on
        // through the whole frame count it claims.
        if (c.Truncated()) {
            return c.Fail("it is cut short");
        }
    }
    if constexpr (Coder::Reading) {
        deltas.resize(frames);
        // Safe to index directly: each index was held to distinct - 1 when it was read, or copied
        // from one that was.
        for (std::uint32_t f = 0; f < frames; ++f) {
            deltas[f] = values[index[f]];
        }
    }
    return true;
}

// Codes only the fields that a.kind uses, so the kind must be known before the call; on reading,
// the other fields keep their defaults. The last positions carry over from one pointer action to
// the next, whatever their kinds.
template <typename Coder> bool WalkAction(Coder& c, Models& m, ScriptAction& a, Track (&last)[2])
{
    if (Pointer(a.kind)) {
        return Coordinate(c, m, 0, a.x, last[0]) && Coordinate(c, m, 1, a.y, last[1]);
    }
    if (Named(a.kind)) {
        if (!c.Text(m.name, a.name, Limits::NameLength)) {
            return false;
        }
        // When writing, the first test settles it and the name goes unchecked. When reading, a
        // name must have at least one character and no spaces.
        return !Coder::Reading || (!a.name.empty() && Printable(a.name, false))
            || c.Fail("a name is unreadable");
    }
    switch (a.kind) {
    case Kind::Focus:
        return c.Flag(m.on, a.on);
    case Kind::Screen: {
        // The size travels as whole numbers, although the action holds floats; up to 16384 a float
        // holds each of them exactly.
        int w = static_cast<int>(a.x);
        int h = static_cast<int>(a.y);
        if (!Int(c, m.screen, w, 16384) || !Int(c, m.screen, h, 16384)) {
            return false;
        }
        if (Coder::Reading && (w < 1 || h < 1)) {
            return c.Fail("a screen size is out of range");
        }
        a.x = static_cast<float>(w);
        a.y = static_cast<float>(h);
        return true;
    }
    case Kind::Insets:
        if (!Float(c, a.insets.left) || !Float(c, a.insets.right) || !Float(c, a.insets.top)
            || !Float(c, a.insets.bottom)) {
            return false;
        }
        return !Coder::Reading || Insets(a.insets) || c.Fail("a safe area is out of range");
    default:
        return c.Fail("an action no record holds");
    }
}

// Each action stores its distance in frames from the one before, starting from 0: actions in
// frames 3, 3 and 10 store 3, 0 and 7. The list must therefore be in frame order, which is how
// BeforeFrame appends it.
template <typename Coder>
bool WalkActions(Coder& c, Models& m, std::vector<ScriptAction>& actions, int frames)
{
    std::uint32_t count = static_cast<std::uint32_t>(actions.size());
    if (!c.Count(m.actionCount, count, static_cast<std::uint32_t>(Limits::Actions))) {
        return false;
    }
    if constexpr (Coder::Reading) {
        actions.clear();
    }
    std::size_t before = kKinds; // none yet
    int frame = 0;
    Track last[2];
    for (std::uint32_t i = 0; i < count; ++i) {
        if constexpr (Coder::Reading) {
            actions.emplace_back(); // grows only as far as the input goes
        }
        ScriptAction& a = actions[i];
        std::uint32_t gap = static_cast<std::uint32_t>(a.frame - frame);
        std::uint32_t kind = static_cast<std::uint32_t>(a.kind);
        if (!c.Count(m.gap[before], gap, static_cast<std::uint32_t>(frames))
            || !c.Tree(m.kind[before], kind)) {
            return false;
        }
        if (Coder::Reading) {
            // This must come before kind is cast or becomes the next index into the models: the
            // tree can yield 13 to 15, and 14 or 15 would lie outside those arrays.
            if (kind >= kKinds || kind == static_cast<std::uint32_t>(Kind::Time)
                || kind == static_cast<std::uint32_t>(Kind::Quit)) {
                return c.Fail("an action no record holds");
            }
            a.kind = static_cast<Kind>(kind);
            a.frame = frame + static_cast<int>(gap);
            // Frames count from 1, so a first action with a gap of 0 is refused here.
            if (a.frame < 1 || a.frame > frames) {
                return c.Fail("an action lies outside the recorded frames");
            }
        }
        if (!WalkAction(c, m, a, last)) {
            return false;
        }
        if (c.Truncated()) {
            return c.Fail("it is cut short");
        }
        frame = a.frame;
        before = kind;
    }
    return true;
}

template <typename Coder> bool WalkBody(Coder& c, Record& r)
{
    // The models take more than ten kilobytes, so they live on the heap and not on the stack.
    auto models = std::make_unique<Models>();
    Models& m = *models;
    // A fresh Record has no level, so when reading this starts as true and the stored flag then
    // replaces it.
    bool atBoot = !r.level.has_value();
    if (!c.Flag(m.atBoot, atBoot) || !c.Flag(m.share, r.shareButton) || !U64(c, r.seed)
        || !Int(c, m.width, r.width, 16384) || !Int(c, m.height, r.height, 16384) || !Float(c, r.insets.left)
        || !Float(c, r.insets.right) || !Float(c, r.insets.top) || !Float(c, r.insets.bottom)) {
        return false;
    }
    // -1 is a valid crowd, so it goes through the signed model; the copy gives Signed the
    // std::int32_t reference it takes.
    std::int32_t crowd = r.crowd;
    if (!c.Signed(m.crowd, crowd)) {
        return false;
    }
    r.crowd = crowd;
    if (Coder::Reading) {
        if (r.width < 1 || r.height < 1 || !Insets(r.insets)) {
            return c.Fail("the screen is out of range");
        }
        if (r.crowd < -1 || r.crowd > Limits::Crowd) {
            return c.Fail("the crowd is out of range");
        }
    }

    std::uint32_t keys = static_cast<std::uint32_t>(r.store.size());
    if (!c.Count(m.storeCount, keys, static_cast<std::uint32_t>(Limits::StoreKeys))) {
        return false;
    }
    // The two branches differ in how they handle the map but must code the same sequence, a key
    // and then its value, for every entry.
    if constexpr (Coder::Reading) {
        r.store.clear();
        for (std::uint32_t i = 0; i < keys; ++i) {
            std::string key;
            std::int32_t value = 0;
            if (!c.Text(m.key, key, Limits::KeyLength) || !c.Signed(m.value, value)) {
                return false;
            }
            // emplace reports false for a key already present, so a duplicate ends the decoding
            // and does not silently keep the first value.
            if (key.empty() || !KeyText(key) || !r.store.emplace(std::move(key), value).second) {
                return c.Fail("a stored key is unreadable or given twice");
            }
            if (c.Truncated()) {
                return c.Fail("it is cut short");
            }
        }
    } else {
        for (auto& [key, value] : r.store) {
            // The map's keys are const while the coder takes plain references, so copies are
            // passed. Writer's results need no check, as these methods return true.
            std::string k = key;
            std::int32_t v = value;
            c.Text(m.key, k, Limits::KeyLength);
            c.Signed(m.value, v);
        }
    }

    if (!atBoot) {
        if (Coder::Reading) {
            // The level must exist before WalkStart can fill it through the reference below.
            r.level.emplace();
        }
        LevelStart& s = *r.level;
        if (!WalkStart(c, m, s)) {
            return false;
        }
        if (Coder::Reading) {
            // Joining the four words with OR gives 0 only if all of them are 0, so a single
            // nonzero word is enough to pass.
            const auto zero
                = [](const Platform::Random::State& st) { return (st[0] | st[1] | st[2] | st[3]) == 0; };
            if (s.scene.empty() || !Printable(s.scene, true)) {
                return c.Fail("the level's name is unreadable");
            }
            if (zero(s.random) || zero(s.presentation) || zero(s.sound)) {
                return c.Fail("a random generator is broken");
            }
            // NaN would slip through the plain comparisons, so each clock is tested with isfinite
            // first. A time scale of 0 is accepted.
            if (!std::isfinite(s.time) || s.time < 0.f || !std::isfinite(s.unscaledTime)
                || s.unscaledTime < 0.f || !std::isfinite(s.timeScale) || s.timeScale < 0.f
                || s.timeScale > 100.f) {
                return c.Fail("a clock is out of range");
            }
        }
    } else if (Coder::Reading) {
        r.level.reset();
    }
    // The deltas come first because their number gives r.Frames(), the limit for the actions'
    // frames. The last test catches an input that ran out without a loop noticing; it sets no
    // problem text, and DecodeBody supplies one.
    return WalkDeltas(c, m, r.deltas) && WalkActions(c, m, r.actions, r.Frames()) && !c.Truncated();
}

std::string Unplayable(const std::string& why)
{
    return "This replay cannot be played: " + why + ".";
}

} // namespace

// Sets the two values that DecodeBytes compares with its own build before it accepts a record.
void StampThisBuild(Record& record)
{
    record.version = kBuildVersion;
    record.rules = kRulesHash;
}

// Writes the header by hand, since a reader needs it before it can judge the body, then appends
// the coded body and the checksum.
std::vector<std::uint8_t> EncodeBytes(const Record& record)
{
    std::vector<std::uint8_t> out = {kMagic0, kMagic1, kFormat};
    const std::string version = record.version.substr(0, kMaxVersion);
    out.push_back(static_cast<std::uint8_t>(version.size()));
    out.insert(out.end(), version.begin(), version.end());
    PutU32(out, record.rules);
    Record copy = record; // the walk takes what it reads and writes alike
    Writer writer;
    WalkBody(writer, copy);
    const std::vector<std::uint8_t> body = writer.Finish();
    out.insert(out.end(), body.begin(), body.end());
    // The hash is computed before PutU32 appends anything, so it covers all the bytes up to its
    // own place.
    PutU32(out, Fnv1a(out.data(), out.size()));
    return out;
}

std::string Encode(const Record& record)
{
    return Base64UrlEncode(EncodeBytes(record));
}

// Expects the coded body alone. The caller sets version and rules in record beforehand, and they
// are carried over, since the body holds neither. On failure record stays as it was and problem
// says why.
bool DecodeBody(const std::uint8_t* data, std::size_t size, Record& record, std::string& problem)
{
    Reader reader(data, size);
    Record decoded;
    if (!WalkBody(reader, decoded)) {
        problem = reader.Problem().empty() ? "it is cut short" : reader.Problem();
        return false;
    }
    decoded.version = record.version;
    decoded.rules = record.rules;
    record = std::move(decoded);
    return true;
}

// The checks run from the outside in: the marker, the format, the sizes, the checksum, the body,
// and last the build. A record from another build in this format must therefore still decode
// cleanly before it is reported as such. The caller's record changes only with Ok.
DecodeResult DecodeBytes(const std::vector<std::uint8_t>& bytes, Record& record, std::string& message)
{
    if (bytes.size() < 3 || bytes[0] != kMagic0 || bytes[1] != kMagic1) {
        message = Unplayable("it is not a replay of this game");
        return DecodeResult::Damaged;
    }
    // Tested before the length and checksum, because the layout of everything after this byte
    // depends on the format.
    if (bytes[2] != kFormat) {
        message
            = Unplayable("it was recorded by another version of the game, which writes replays differently");
        return DecodeResult::OtherBuild;
    }
    // A missing length byte counts as 0, and the size test below then refuses the input. A version
    // of 5 letters puts the body at byte 13 and needs at least 17 bytes in all.
    const std::size_t versionLength = bytes.size() > 3 ? bytes[3] : 0;
    const std::size_t bodyAt = 4 + versionLength + 4;
    if (bytes.size() < bodyAt + 4 || versionLength > kMaxVersion) {
        message = Unplayable("it is cut short");
        return DecodeResult::Damaged;
    }
    const std::size_t end = bytes.size() - 4;
    if (Fnv1a(bytes.data(), end) != GetU32(bytes.data() + end)) {
        message = Unplayable("it is damaged (its checksum does not match)");
        return DecodeResult::Damaged;
    }
    Record decoded;
    decoded.version.assign(bytes.begin() + 4, bytes.begin() + static_cast<std::ptrdiff_t>(4 + versionLength));
    decoded.rules = GetU32(bytes.data() + 4 + versionLength);
    if (!Printable(decoded.version, false)) {
        message = Unplayable("it is damaged (its version is unreadable)");
        return DecodeResult::Damaged;
    }
    std::string problem;
    if (!DecodeBody(bytes.data() + bodyAt, end - bodyAt, decoded, problem)) {
        message = Unplayable("it is damaged (" + problem + ")");
        return DecodeResult::Damaged;
    }
    // Both must match, so a build with the same version but other rules is refused too, and the
    // message shows both pairs.
    if (decoded.version != kBuildVersion || decoded.rules != kRulesHash) {
        char rules[16];
        std::snprintf(rules, sizeof rules, "%08x", static_cast<unsigned>(decoded.rules));
        char ours[16];
        std::snprintf(ours, sizeof ours, "%08x", static_cast<unsigned>(kRulesHash));
        message = Unplayable(std::string("it was recorded by another build of the game (version ")
            + decoded.version + ", rules " + rules + "; this is version " + kBuildVersion + ", rules " + ours
            + ")");
        return DecodeResult::OtherBuild;
    }
    record = std::move(decoded);
    return DecodeResult::Ok;
}

DecodeResult Decode(std::string_view text, Record& record, std::string& message)
{
    // Line ends and spaces after the text are dropped, so a replay saved with a final newline
    // still decodes. Spaces at the front are not removed.
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' ')) {
        text.remove_suffix(1);
    }
    if (text.empty()) {
        message = Unplayable("it is empty");
        return DecodeResult::Damaged;
    }
    // Measured before Base64UrlDecode runs, so no buffer is filled for an oversized text.
    if (text.size() > Limits::Text) {
        message = Unplayable("it is larger than any replay (" + std::to_string(text.size()) + " characters)");
        return DecodeResult::TooLarge;
    }
    std::vector<std::uint8_t> bytes;
    if (!Base64UrlDecode(text, bytes)) {
        // If every character belongs to the base64url alphabet or is "=", the failure is reported
        // as missing text; any other character is reported as damage.
        const bool letters
            = text.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_=")
            == std::string_view::npos;
        message
            = Unplayable(letters ? "it is cut short" : "it is damaged (it holds characters no replay has)");
        return DecodeResult::Damaged;
    }
    return DecodeBytes(bytes, record, message);
}

} // namespace Ornel::Backends::Replay
