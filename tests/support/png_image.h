#pragma once
// Reads a PNG back for tests that look at what was drawn.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/maths.h"

namespace Testing {

struct Picture {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba; // top row first

    bool Load(const std::string& path);
    // The colour at x, y with y counted from the bottom, like the UI.
    Platform::Colour At(int x, int yFromBottom) const;
    // Fraction of pixels where the two pictures differ by more than
    // `threshold` (0 to 255) in some channel.
    double Difference(const Picture& other, int threshold) const;
    // How many different colours it has, counting at most `limit`.
    int DistinctColours(int limit) const;
};

} // namespace Testing
