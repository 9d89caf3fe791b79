/*
 * Shrinks images by averaging 2 x 2 blocks and counts the levels of a full chain; both halve by
 * integer division, so halving MipLevelCount - 1 times ends at 1 x 1.
 */
#include "platform/render/Mipmaps.h"

#include <algorithm>
#include <cstddef>

namespace Engine {

void HalveImage(const std::uint8_t* pixels, int width, int height, int channels, std::vector<std::uint8_t>& out) {
    const int w = std::max(1, width / 2), h = std::max(1, height / 2);
    // `pixels` must not point into `out`: resizing may move its storage before the first read.
    out.resize(static_cast<std::size_t>(w) * h * channels);
    const std::size_t row = static_cast<std::size_t>(width) * channels;
    // A side of 1 reads its one row or column twice.
    const int dx = width > 1 ? channels : 0;
    const std::size_t dy = height > 1 ? row : 0;
    std::uint8_t* o = out.data();
    for (int y = 0; y < h; ++y) {
        const std::uint8_t* top = pixels + static_cast<std::size_t>(height > 1 ? 2 * y : y) * row;
        for (int x = 0; x < w; ++x) {
            const std::uint8_t* p = top + static_cast<std::size_t>(width > 1 ? 2 * x : x) * channels;
            for (int c = 0; c < channels; ++c) {
                // Adding 2 rounds to nearest: 1, 2, 2, 1 sum to 6 and give 2, not 1.
                const unsigned sum = unsigned(p[c]) + p[c + dx] + p[c + dy] + p[c + dy + dx];
                *o++ = static_cast<std::uint8_t>((sum + 2) / 4);
            }
        }
    }
}

int MipLevelCount(int width, int height) {
    int levels = 1;
    // A 5 x 3 image has longer sides 5, 2, 1: 3 levels.
    for (int side = std::max(width, height); side > 1; side /= 2) ++levels;
    return levels;
}

}  // namespace Engine
