#pragma once
// PNG output for screenshots.

#include <cstdint>
#include <string>
#include <vector>

namespace Ornel::Backends::Desktop {

// Writes RGBA pixels, top row first; false with a message.
bool WritePng(const std::string& path, const std::vector<std::uint8_t>& rgba, int width, int height,
    std::string& error);

} // namespace Ornel::Backends::Desktop
