#pragma once
// A name that is looked up every frame (a material's colour property, an
// animator parameter, a message) as the number it is compared by: made once,
// when a component wakes or at compile time, never from text each frame.

#include <cstdint>
#include <string_view>

namespace Platform {

class NameId {
public:
    constexpr NameId() = default;
    constexpr explicit NameId(std::string_view name)
        : _hash(Hash(name))
    {
    }

    constexpr std::uint64_t Value() const { return _hash; }
    constexpr bool Empty() const { return _hash == 0; }
    friend constexpr bool operator==(NameId, NameId) = default;

private:
    // FNV-1a: the same number on every compiler and standard library.
    static constexpr std::uint64_t Hash(std::string_view name)
    {
        std::uint64_t h = 1469598103934665603ull;
        for (const char c : name) {
            h = (h ^ static_cast<unsigned char>(c)) * 1099511628211ull;
        }
        return h == 0 ? 1 : h;
    }
    std::uint64_t _hash = 0;
};

} // namespace Platform
