/*
 * Checks that the pixel buffer matches its stated size, then hands it to stb_image_write, whose
 * implementation is compiled into this translation unit.
 */
#include "backends/desktop/png.h"

#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wunused-parameter"
#pragma GCC diagnostic ignored "-Wpedantic"
#endif
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

namespace Ornel::Backends::Desktop {

bool WritePng(
    const std::string& path, const std::vector<std::uint8_t>& rgba, int width, int height, std::string& error)
{
    // The width is widened to size_t before multiplying, so the product is not computed in int. A
    // 2 by 3 picture needs exactly 24 bytes.
    if (width <= 0 || height <= 0 || rgba.size() != static_cast<std::size_t>(width) * height * 4) {
        error = "no picture to save";
        return false;
    }
    if (stbi_write_png(path.c_str(), width, height, 4, rgba.data(), width * 4) == 0) {
        error = "cannot write " + path;
        return false;
    }
    return true;
}

} // namespace Ornel::Backends::Desktop
