/*
 * Passes the clip name on to PlayEffect, so sources share one player and its voices.
 */
#include "platform/audio/AudioSource.h"

#include "platform/audio/AudioPlayer.h"
#include "platform/engine/ComponentRegistry.h"

namespace Engine::Audio {

void AudioSource::Play() const { PlayEffect(clip); }

void RegisterAudioComponents(ComponentRegistry& registry) { registry.Register<AudioSource>(); }

}  // namespace Engine::Audio
