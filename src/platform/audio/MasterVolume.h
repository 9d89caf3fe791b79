#pragma once
// The engine's master volume, 0..1: every sound the engine plays is scaled by it. The sound
// switch and the ad wrapper (muted while an ad plays) set it; the mixer reads it on its own
// thread, so it is one atomic value.
namespace Engine::Audio {

/// The current master volume, 0..1 (1 at start).
float MasterVolume();
/// Sets the master volume, clamped to 0..1.
void SetMasterVolume(float volume);

}  // namespace Engine::Audio
