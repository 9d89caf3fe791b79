#pragma once
// The frame time the animation components advance by in their Update. The frame loop sets it once
// per frame; tests set it directly.
namespace Engine::AnimationClock {

/// Seconds of the current frame (1/60 until set).
float DeltaTime();
/// Sets the frame time; negative or non-finite values count as 0.
void SetDeltaTime(float seconds);

}  // namespace Engine::AnimationClock
