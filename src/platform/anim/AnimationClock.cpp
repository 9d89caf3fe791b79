/*
 * Keeps one frame time for the whole process, 1/60 s until SetDeltaTime replaces it.
 */
#include "platform/anim/AnimationClock.h"

#include <cmath>

namespace Engine::AnimationClock {

namespace {
float g_deltaTime = 1.0f / 60.0f;
}

float DeltaTime() { return g_deltaTime; }

void SetDeltaTime(float seconds) { g_deltaTime = std::isfinite(seconds) && seconds > 0.0f ? seconds : 0.0f; }

}  // namespace Engine::AnimationClock
