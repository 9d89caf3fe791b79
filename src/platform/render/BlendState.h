#pragma once
// The GL blend and depth-write state of a material's blend mode.
#include "platform/render/Material.h"

namespace Engine {

/// Opaque: no blending, depth written. Transparent and additive blend by alpha without writing depth.
void ApplyBlend(BlendMode mode);

}  // namespace Engine
