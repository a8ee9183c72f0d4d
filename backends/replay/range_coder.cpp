/*
 * Packs yes/no decisions into bytes by narrowing a numeric range, and unpacks them by repeating
 * the same narrowing. The encoder tracks the range's lower end and size, while the decoder tracks
 * how far the coded number lies above that lower end. Both adjust a bit's probability in the same
 * way after using it, so their models stay equal as long as the calls match in order. The number,
 * byte and text models only choose which probability each bit uses.
 */
#include "backends/replay/range_coder.h"

namespace Ornel::Backends::Replay {
namespace {

constexpr int kModelBits = 11; // probabilities out of 2048
constexpr int kAdapt = 5; // a probability moves 1/32 of the way at each bit
// Between bits the range stays at or above this, so range >> 11 is at least 8192 and both outcomes
// keep some room.
constexpr std::uint32_t kTop = 1u << 24;

// p is the chance of a 0. From 1024 a 0 moves it to 1056 and a 1 to 992. The shifts round down, so
// it settles at 2017 or 31 at the extremes and never reaches certainty, which would leave the
// other bit no range.
void Learn(Probability& p, int bit)
{
    if (bit == 0) {
        p = static_cast<Probability>(p + (((1u << kModelBits) - p) >> kAdapt));
    } else {
        p = static_cast<Probability>(p - (p >> kAdapt));
    }
}

} // namespace

// ---- encoder -----------------------------------------------------------------

void RangeEncoder::Bit(Probability& p, int bit)
{
    // The lower part of the range stands for 0, the rest for 1. At the start, with p at 1024,
    // bound is 0x7FFFFC00, about half.
    const std::uint32_t bound = (_range >> kModelBits) * p;
    if (bit == 0) {
        _range = bound;
    } else {
        _low += bound;
        _range -= bound;
    }
    Learn(p, bit);
    while (_range < kTop) {
        _range <<= 8;
        ShiftLow();
    }
}

void RangeEncoder::Direct(std::uint32_t value, int count)
{
    for (int i = count - 1; i >= 0; --i) {
        _range >>= 1;
        if (((value >> i) & 1u) != 0) {
            _low += _range;
        }
        while (_range < kTop) {
            _range <<= 8;
            ShiftLow();
        }
    }
}

// A byte leaves once no carry can reach it; 0xFF bytes wait with the one
// before them, since a carry would ripple through them all.
void RangeEncoder::ShiftLow()
{
    // _low can grow to 33 bits, with bit 32 as the carry. With 0x12 in the cache, one 0xFF waiting
    // and a carry, the loop sends 0x13 and 0x00.
    if (static_cast<std::uint32_t>(_low) < 0xFF000000u || (_low >> 32) != 0) {
        const auto carry = static_cast<std::uint8_t>(_low >> 32);
        std::uint8_t byte = _cache;
        do {
            _out.push_back(static_cast<std::uint8_t>(byte + carry));
            byte = 0xFF;
        } while (--_pending != 0);
        _cache = static_cast<std::uint8_t>(static_cast<std::uint32_t>(_low) >> 24);
    }
    // Counts the byte just taken off the top of _low, whether it went to the cache or waits as
    // another 0xFF.
    ++_pending;
    _low = (_low & 0x00FFFFFFu) << 8;
}

std::vector<std::uint8_t> RangeEncoder::Finish()
{
    // Five shifts push out the cached byte and the four bytes still in _low.
    for (int i = 0; i < 5; ++i) {
        ShiftLow();
    }
    // The first byte is always 0, and zeros the flush ends in need not be
    // sent: the decoder supplies both itself. At most four go, so a decoder
    // reading more than four past the end knows its input was cut short.
    std::vector<std::uint8_t> out(_out.begin() + (_out.empty() ? 0 : 1), _out.end());
    for (int i = 0; i < 4 && !out.empty() && out.back() == 0; ++i) {
        out.pop_back();
    }
    return out;
}

// ---- decoder -----------------------------------------------------------------

RangeDecoder::RangeDecoder(const std::uint8_t* data, std::size_t size)
    : _data(data)
    , _size(size)
{
    // Four bytes fill _code; the encoder's leading zero was dropped and is not read.
    for (int i = 0; i < 4; ++i) {
        _code = (_code << 8) | Next();
    }
}

std::uint8_t RangeDecoder::Next()
{
    if (_at < _size) {
        return _data[_at++];
    }
    ++_overrun;
    return 0;
}

void RangeDecoder::Normalise()
{
    while (_range < kTop) {
        _range <<= 8;
        _code = (_code << 8) | Next();
    }
}

int RangeDecoder::Bit(Probability& p)
{
    const std::uint32_t bound = (_range >> kModelBits) * p;
    int bit = 0;
    if (_code < bound) {
        _range = bound;
    } else {
        _code -= bound;
        _range -= bound;
        bit = 1;
    }
    Learn(p, bit);
    Normalise();
    return bit;
}

std::uint32_t RangeDecoder::Direct(int count)
{
    std::uint32_t value = 0;
    for (int i = 0; i < count; ++i) {
        _range >>= 1;
        std::uint32_t bit = 0;
        if (_code >= _range) {
            _code -= _range;
            bit = 1;
        }
        value = (value << 1) | bit;
        Normalise();
    }
    return value;
}

// ---- models ------------------------------------------------------------------

void CountModel::Ready()
{
    // The arrays start at 0, which would leave a 0 bit no range, so they are filled on first use
    // in either direction.
    if (!_ready) {
        _length.fill(kEven);
        for (auto& top : _top) {
            top.fill(kEven);
        }
        _ready = true;
    }
}

void CountModel::Encode(RangeEncoder& e, std::uint32_t value)
{
    Ready();
    // Adding 1 gives even 0 a top bit, and 64 bits hold the result for 0xFFFFFFFF. Value 9 becomes
    // binary 1010: length 3 goes out as 1, 1, 1, 0, then 0 and 1 through the learnt tree, then the
    // last 0 directly.
    const std::uint64_t v = std::uint64_t {value} + 1;
    int length = 0; // bits under the top one
    while ((v >> (length + 1)) != 0) {
        ++length;
    }
    for (int i = 0; i < length; ++i) {
        e.Bit(_length[static_cast<std::size_t>(i)], 1);
    }
    // Length 32 is the longest possible, so it needs no closing 0; Decode stops there too, which
    // keeps its index inside the arrays.
    if (length < 32) {
        e.Bit(_length[static_cast<std::size_t>(length)], 0);
    }
    auto& top = _top[static_cast<std::size_t>(length)];
    int below = length;
    std::size_t node = 1;
    for (int i = 0; i < 2 && below > 0; ++i) {
        --below;
        const int bit = static_cast<int>((v >> below) & 1u);
        e.Bit(top[node], bit);
        node = node * 2 + static_cast<std::size_t>(bit);
    }
    if (below > 0) {
        e.Direct(static_cast<std::uint32_t>(v & ((std::uint64_t {1} << below) - 1)), below);
    }
}

std::uint32_t CountModel::Decode(RangeDecoder& d)
{
    Ready();
    int length = 0;
    while (length < 32 && d.Bit(_length[static_cast<std::size_t>(length)]) == 1) {
        ++length;
    }
    auto& top = _top[static_cast<std::size_t>(length)];
    std::uint64_t v = 1;
    int below = length;
    std::size_t node = 1;
    for (int i = 0; i < 2 && below > 0; ++i) {
        --below;
        const int bit = d.Bit(top[node]);
        node = node * 2 + static_cast<std::size_t>(bit);
        v = (v << 1) | static_cast<std::uint64_t>(bit);
    }
    if (below > 0) {
        v = (v << below) | d.Direct(below);
    }
    return static_cast<std::uint32_t>(v - 1);
}

void SignedModel::Encode(RangeEncoder& e, std::int32_t value)
{
    const auto u = static_cast<std::uint32_t>(value);
    // Shifting as unsigned avoids overflow for the lowest value. -2 becomes 3, and Decode turns 3
    // back through 1 ^ 0xFFFFFFFF.
    _count.Encode(e, (u << 1) ^ (value < 0 ? 0xFFFFFFFFu : 0u));
}

std::int32_t SignedModel::Decode(RangeDecoder& d)
{
    const std::uint32_t u = _count.Decode(d);
    return static_cast<std::int32_t>((u >> 1) ^ (0u - (u & 1u)));
}

void ByteModel::Encode(RangeEncoder& e, std::uint8_t value)
{
    std::size_t node = 1;
    for (int i = 7; i >= 0; --i) {
        const int bit = (value >> i) & 1;
        e.Bit(_tree[node], bit);
        node = node * 2 + static_cast<std::size_t>(bit);
    }
}

std::uint8_t ByteModel::Decode(RangeDecoder& d)
{
    std::size_t node = 1;
    for (int i = 0; i < 8; ++i) {
        node = node * 2 + static_cast<std::size_t>(d.Bit(_tree[node]));
    }
    // Eight steps from node 1 end between 256 and 511, so the byte is what lies above 256: 0x41
    // ends at node 321.
    return static_cast<std::uint8_t>(node - 256);
}

void TextModel::Encode(RangeEncoder& e, const std::string& text)
{
    _length.Encode(e, static_cast<std::uint32_t>(text.size()));
    for (const char c : text) {
        _bytes.Encode(e, static_cast<std::uint8_t>(c));
    }
}

bool TextModel::Decode(RangeDecoder& d, std::size_t max, std::string& text)
{
    const std::uint32_t length = _length.Decode(d);
    // Tested before any letter is decoded, so an oversized length costs no memory and leaves text
    // unchanged.
    if (length > max) {
        return false;
    }
    text.clear();
    for (std::uint32_t i = 0; i < length; ++i) {
        text.push_back(static_cast<char>(_bytes.Decode(d)));
    }
    return true;
}

} // namespace Ornel::Backends::Replay
