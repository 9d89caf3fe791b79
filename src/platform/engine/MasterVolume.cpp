/*
 * Holds one process-wide volume; relaxed ordering is enough because no other data is published
 * with it.
 */
#include "platform/engine/MasterVolume.h"

#include <algorithm>
#include <atomic>

namespace Engine {

namespace {
std::atomic<float> masterVolume{1.0f};
}  // namespace

float MasterVolume() { return masterVolume.load(std::memory_order_relaxed); }

void SetMasterVolume(float volume) {
    // NaN is unequal to itself.
    masterVolume.store(volume == volume ? std::clamp(volume, 0.0f, 1.0f) : 0.0f, std::memory_order_relaxed);
}

}  // namespace Engine
