/*
 * Writes RGBA pixels to a PNG file, first reversing the row order if needed.
 */
#include "platform/render/Screenshot.h"

#include <cstring>

#include <stb_image_write.h>

namespace Engine {

Result<void> WritePng(const std::string& path, int width, int height, const std::vector<std::uint8_t>& rgba,
                      bool bottomRowFirst) {
    const std::size_t row = static_cast<std::size_t>(width) * 4;
    // The signs are tested first, so the row size of a negative width is never used.
    if (width <= 0 || height <= 0 || rgba.size() < row * height) return Failure{"cannot write " + path + ": no image"};
    const std::uint8_t* data = rgba.data();
    std::vector<std::uint8_t> flipped;
    if (bottomRowFirst) {
        flipped.resize(row * height);
        // With three rows, output row 0 comes from input row 2.
        for (int y = 0; y < height; ++y) std::memcpy(flipped.data() + row * y, rgba.data() + row * (height - 1 - y), row);
        data = flipped.data();
    }
    if (!stbi_write_png(path.c_str(), width, height, 4, data, static_cast<int>(row))) {
        return Failure{"cannot write " + path};
    }
    return {};
}

}  // namespace Engine
