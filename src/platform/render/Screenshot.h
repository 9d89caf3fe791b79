#pragma once
// PNG files of frames.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/engine/ContentResult.h"

namespace Engine {

/// Writes RGBA pixels as PNG. `bottomRowFirst` is how GL reads frames back; files store the top row first.
Result<void> WritePng(const std::string& path, int width, int height, const std::vector<std::uint8_t>& rgba,
                      bool bottomRowFirst);

}  // namespace Engine
