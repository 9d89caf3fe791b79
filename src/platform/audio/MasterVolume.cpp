/*
 * Holds the volume in a single process-wide atomic; relaxed ordering is enough because no other
 * data is published with it.
 */
#include "platform/audio/MasterVolume.h"

#include <algorithm>
#include <atomic>

namespace Engine::Audio {

namespace {
std::atomic<float> masterVolume{1.0f};
}  // namespace

float MasterVolume() { return masterVolume.load(std::memory_order_relaxed); }

void SetMasterVolume(float volume) {
    masterVolume.store(std::clamp(volume, 0.0f, 1.0f), std::memory_order_relaxed);
}

}  // namespace Engine::Audio
