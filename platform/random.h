#pragma once
// The one seedable generator all game randomness comes from. Its sequence
// is fixed for a seed on every compiler (no std distributions, whose
// output differs between standard libraries).

#include <array>
#include <cstdint>

#include <glm/vec3.hpp>

namespace Platform {

class Random {
public:
    explicit Random(std::uint64_t seed = 1) { Seed(seed); }

    void Seed(std::uint64_t seed);
    std::uint64_t NextU64();

    // The whole state, to carry a sequence over to another generator (a
    // replay picks up where the recorded game was). An all-zero state would
    // give zeros forever and is refused.
    using State = std::array<std::uint64_t, 4>;
    State GetState() const { return {_state[0], _state[1], _state[2], _state[3]}; }
    bool SetState(const State& state);

    // A float in the closed range [min, max]; the ends may come in either order.
    float Range(float min, float max);
    // An integer in [min, maxExclusive); min when the range is empty.
    int RangeInt(int min, int maxExclusive);
    // A float in [0, 1].
    float Value();
    // A point inside the unit sphere (rejection sampling).
    glm::vec3 InsideUnitSphere();

private:
    std::uint64_t _state[4] {};
};

} // namespace Platform
