/*
 * Produces 64-bit numbers from four words of state and shapes them into floats, integers and
 * points. Seed or SetState fills the words, and every draw advances them through NextU64, so
 * results depend on the number and order of calls.
 */
#include "platform/random.h"

namespace Platform {
namespace {

// Advances x as well as mixing it, so the four calls in Seed give different words, even for seed
// 0.
std::uint64_t SplitMix(std::uint64_t& x)
{
    std::uint64_t z = (x += 0x9e3779b97f4a7c15ULL);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    return z ^ (z >> 31);
}

std::uint64_t Rotl(std::uint64_t x, int k)
{
    return (x << k) | (x >> (64 - k));
}

} // namespace

void Random::Seed(std::uint64_t seed)
{
    for (auto& s : _state) {
        s = SplitMix(seed);
    }
}

bool Random::SetState(const State& state)
{
    if ((state[0] | state[1] | state[2] | state[3]) == 0) {
        return false;
    }
    for (std::size_t i = 0; i < state.size(); ++i) {
        _state[i] = state[i];
    }
    return true;
}

// xoshiro256**
std::uint64_t Random::NextU64()
{
    const std::uint64_t result = Rotl(_state[1] * 5, 7) * 9;
    const std::uint64_t t = _state[1] << 17;
    _state[2] ^= _state[0];
    _state[3] ^= _state[1];
    _state[1] ^= _state[2];
    _state[0] ^= _state[3];
    _state[2] ^= t;
    _state[3] = Rotl(_state[3], 45);
    return result;
}

float Random::Value()
{
    // 24 bits over 2^24 - 1 so that both 0 and 1 can come out.
    const std::uint32_t bits = static_cast<std::uint32_t>(NextU64() >> 40);
    return static_cast<float>(bits) / 16777215.0f;
}

float Random::Range(float min, float max)
{
    return min + (max - min) * Value();
}

int Random::RangeInt(int min, int maxExclusive)
{
    // An empty range draws nothing, so the sequence does not advance.
    if (maxExclusive <= min) {
        return min;
    }
    // Subtracted in 64 bits, as the full int range would overflow int. For (-2, 3) the span is 5,
    // giving -2 to 2.
    const std::uint64_t span = static_cast<std::uint64_t>(static_cast<std::int64_t>(maxExclusive) - min);
    return static_cast<int>(min + static_cast<std::int64_t>(NextU64() % span));
}

glm::vec3 Random::InsideUnitSphere()
{
    for (;;) {
        // Braces evaluate left to right, which fixes the order of the three draws.
        const glm::vec3 p {Range(-1.f, 1.f), Range(-1.f, 1.f), Range(-1.f, 1.f)};
        if (p.x * p.x + p.y * p.y + p.z * p.z <= 1.f) {
            return p;
        }
    }
}

} // namespace Platform
