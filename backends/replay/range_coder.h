#pragma once
// Adaptive binary range coding, the scheme of LZMA's coder: every bit is
// coded with a probability that learns from the bits coded with it before,
// so a value that keeps coming back costs a fraction of a bit. The models
// below turn numbers and text into such bits; encoder and decoder must walk
// the same models in the same order.
//
// The decoder never reads outside its input: past the end it reads zeros
// and counts them, so a truncated input decodes to something the caller's
// checks refuse, never to a crash or an endless loop.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace Ornel::Backends::Replay {

// A probability of 0, out of 2048; starts even.
using Probability = std::uint16_t;
inline constexpr Probability kEven = 1024;

class RangeEncoder {
public:
    void Bit(Probability& p, int bit);
    // Bits at even odds (hashes, float bits), the top one first; count up to 32.
    void Direct(std::uint32_t value, int count);
    // The coded bytes; the encoder is spent afterwards.
    std::vector<std::uint8_t> Finish();

private:
    void ShiftLow();

    std::uint64_t _low = 0;
    std::uint32_t _range = 0xFFFFFFFFu;
    std::uint8_t _cache = 0;
    std::uint64_t _pending = 1; // bytes waiting for a carry: the cache and 0xFF ones
    std::vector<std::uint8_t> _out;
};

class RangeDecoder {
public:
    RangeDecoder(const std::uint8_t* data, std::size_t size);

    int Bit(Probability& p);
    std::uint32_t Direct(int count);
    // Bytes read past the end of the input. The encoder leaves out the
    // trailing zero bytes of its flush, so a few are normal.
    std::size_t Overrun() const { return _overrun; }

private:
    std::uint8_t Next();
    void Normalise();

    const std::uint8_t* _data;
    std::size_t _size;
    std::size_t _at = 0;
    std::size_t _overrun = 0;
    std::uint32_t _range = 0xFFFFFFFFu;
    std::uint32_t _code = 0;
};

// A whole number from 0 to 2^32 - 1, as Elias gamma with learning bits: the
// bit length in unary, then the two bits under the top one learnt per
// length, the rest at even odds. Small values that repeat cost little.
class CountModel {
public:
    void Encode(RangeEncoder& e, std::uint32_t value);
    std::uint32_t Decode(RangeDecoder& d);

private:
    std::array<Probability, 33> _length {};
    std::array<std::array<Probability, 4>, 33> _top {};
    bool _ready = false;
    void Ready();
};

// A signed number, folded onto the counts (0, -1, 1, -2, ...).
class SignedModel {
public:
    void Encode(RangeEncoder& e, std::int32_t value);
    std::int32_t Decode(RangeDecoder& d);

private:
    CountModel _count;
};

// One byte through a tree of 255 learning bits.
class ByteModel {
public:
    ByteModel() { _tree.fill(kEven); }
    void Encode(RangeEncoder& e, std::uint8_t value);
    std::uint8_t Decode(RangeDecoder& d);

private:
    std::array<Probability, 256> _tree {};
};

// Text of at most a given length: the length, then its bytes.
class TextModel {
public:
    void Encode(RangeEncoder& e, const std::string& text);
    // False when the stored length is past max.
    bool Decode(RangeDecoder& d, std::size_t max, std::string& text);

private:
    CountModel _length;
    ByteModel _bytes;
};

} // namespace Ornel::Backends::Replay
