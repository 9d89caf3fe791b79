#pragma once
// Mipmap levels made on the processor. Software GL drivers build glGenerateMipmap's levels by
// drawing with a shader they compile on first use for every pixel format (about 0.1 s each on
// llvmpipe); halving a few textures here costs a few milliseconds.
#include <cstdint>
#include <vector>

namespace Engine {

/// Halves an image of `width` x `height` pixels of `channels` bytes (rows in memory order) into
/// `out`, sized max(1, width / 2) x max(1, height / 2): each byte the rounded mean of the 2 x 2
/// block it covers (a 1-pixel edge of an odd size is dropped; a side of 1 stays 1).
void HalveImage(const std::uint8_t* pixels, int width, int height, int channels, std::vector<std::uint8_t>& out);

/// Number of levels of a full mip chain down to 1 x 1, the image itself included.
int MipLevelCount(int width, int height);

}  // namespace Engine
