/*
 * Loads a PNG into a flat array of RGBA bytes and measures it: the colour at a point, how far two
 * pictures differ, how many colours one holds. Load fills the size and the bytes that the other
 * methods read, so it must have succeeded first. Rows are stored top first. The stb_image
 * implementation is compiled here, limited to PNG.
 */
#include "support/png_image.h"

#include <algorithm>
#include <cstdlib>
#include <unordered_set>

#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wunused-parameter"
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wpedantic"
#pragma GCC diagnostic ignored "-Wimplicit-fallthrough"
#endif
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#include <stb/stb_image.h>
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

namespace Testing {

bool Picture::Load(const std::string& path)
{
    int channels = 0;
    // Asking for 4 channels makes stb expand whatever the file holds, so the other methods can
    // step 4 bytes a pixel.
    stbi_uc* data = stbi_load(path.c_str(), &width, &height, &channels, 4);
    if (data == nullptr) {
        return false;
    }
    rgba.assign(data, data + static_cast<std::size_t>(width) * height * 4);
    stbi_image_free(data);
    return true;
}

Platform::Colour Picture::At(int x, int yFromBottom) const
{
    x = std::clamp(x, 0, width - 1);
    // Flips the row, since y counts from the bottom: in a picture 960 high, y 0 reads row 959 and
    // y 959 reads row 0. Points outside take the nearest edge pixel.
    const int row = std::clamp(height - 1 - yFromBottom, 0, height - 1);
    const std::uint8_t* p = &rgba[(static_cast<std::size_t>(row) * width + x) * 4];
    return {p[0] / 255.f, p[1] / 255.f, p[2] / 255.f, p[3] / 255.f};
}

double Picture::Difference(const Picture& other, int threshold) const
{
    // Pictures of unlike size count as wholly different, and so does an empty one, which also
    // keeps the division below from having a zero divisor.
    if (other.width != width || other.height != height || rgba.empty()) {
        return 1.0;
    }
    std::size_t differing = 0;
    for (std::size_t i = 0; i < rgba.size(); i += 4) {
        for (std::size_t c = 0; c < 3; ++c) {
            // One channel over the threshold is enough, and the break counts the pixel once; alpha
            // is ignored.
            if (std::abs(int(rgba[i + c]) - int(other.rgba[i + c])) > threshold) {
                ++differing;
                break;
            }
        }
    }
    return static_cast<double>(differing) / static_cast<double>(rgba.size() / 4);
}

int Picture::DistinctColours(int limit) const
{
    std::unordered_set<std::uint32_t> seen;
    // Counting stops at the limit, so a result equal to it means at least that many.
    for (std::size_t i = 0; i < rgba.size() && static_cast<int>(seen.size()) < limit; i += 4) {
        seen.insert(std::uint32_t(rgba[i]) << 16 | std::uint32_t(rgba[i + 1]) << 8 | rgba[i + 2]);
    }
    return static_cast<int>(seen.size());
}

} // namespace Testing
