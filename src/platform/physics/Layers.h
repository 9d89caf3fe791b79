#pragma once
// The 32 physics layers by name. A collider is on its game object's layer; ray casts take a
// LayerMask (platform/engine/Fields.h) of the layers they may hit.
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

#include "platform/engine/Fields.h"

namespace Engine::Layers {

inline constexpr int kCount = 32;
/// Layer number of "Ignore Raycast": left out of the default ray mask.
inline constexpr int kIgnoreRaycast = 2;
/// Every layer.
inline constexpr LayerMask kAll{0xFFFFFFFFu};
/// What a ray cast hits when no mask is given: every layer except "Ignore Raycast".
inline constexpr LayerMask kDefaultRaycast{~(1u << kIgnoreRaycast)};

/// The layer with that name, or -1 when no layer has it.
int NameToLayer(std::string_view name);
/// Name of `layer`; empty for an unnamed layer or a number outside 0..31.
const std::string& LayerToName(int layer);
/// Names a layer (the project's layer table; main thread, at start-up). An empty name frees the
/// layer; numbers outside 0..31 are ignored. Layers 0 "Default", 1 "TransparentFX",
/// 2 "Ignore Raycast", 4 "Water" and 5 "UI" are named from the start.
void SetLayerName(int layer, std::string name);
/// Mask of the named layers; a name that matches no layer adds nothing.
LayerMask GetMask(std::initializer_list<std::string_view> names);
template <class... Names>
LayerMask GetMask(const Names&... names) {
    return GetMask({std::string_view(names)...});
}
/// Mask of one layer number (empty outside 0..31).
constexpr LayerMask Only(int layer) { return LayerMask{layer >= 0 && layer < kCount ? 1u << layer : 0u}; }

}  // namespace Engine::Layers
