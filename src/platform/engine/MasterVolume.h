#pragma once
// The engine's master audio volume, 0..1: the factor every sound is played at. The game sets it
// (the sound switch, the ad wrapper muting while an ad plays); the audio module reads it when it
// mixes, on its own thread, so it is one atomic value.
namespace Engine {

/// The current master volume, 0..1 (1 at start).
float MasterVolume();
/// Sets the master volume, clamped to 0..1 (NaN reads as 0).
void SetMasterVolume(float volume);

}  // namespace Engine
