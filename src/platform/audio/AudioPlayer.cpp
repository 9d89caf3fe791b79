/*
 * Mixes sound effects and one music loop into a mono float stream that SDL requests from its own
 * thread. Play and PlayMusic fill in a Voice and pass it to Start, which stores it in voices_
 * under the device lock; MixInto then reads the voices, advances them and frees finished effects.
 * Without a device nothing is mixed, but voices and the record are still kept.
 */
#include "platform/audio/AudioPlayer.h"

#include <SDL.h>

#include <algorithm>

#include "platform/engine/MasterVolume.h"
#include "platform/engine/Log.h"
#include "platform/engine/Service.h"

namespace Engine::Audio {

namespace {
// Stands in the record for the music loop; only its name is used, and it is never given to a
// voice.
const SoundClip kMusicMarker{"music", {}, 0.0f, 0.0f};
}  // namespace

AudioPlayer::AudioPlayer(SoundBank bank) : bank_(std::move(bank)), random_(0x5eed) {}

// Closing the device ends the callbacks before the voices and the bank they read are destroyed.
AudioPlayer::~AudioPlayer() { Close(); }

bool AudioPlayer::Open(const std::string& driver) {
    Close();
    if (!driver.empty()) SDL_SetHint(SDL_HINT_AUDIODRIVER, driver.c_str());
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        Log::Warning(std::string("no audio device (") + SDL_GetError() + "): the game is silent");
        return false;
    }
    SDL_AudioSpec want{};
    want.freq = kMixRate;
    want.format = AUDIO_F32SYS;
    want.channels = 1;
    want.samples = 1024;
    want.callback = &AudioPlayer::Mix;
    want.userdata = this;
    SDL_AudioSpec got{};
    // The final 0 allows no format changes: SDL converts for the device, so the mixer can count on
    // mono floats at kMixRate.
    device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &got, 0);
    if (device_ == 0) {
        Log::Warning(std::string("no audio device (") + SDL_GetError() + "): the game is silent");
        // Undone here because Close returns early while device_ is 0.
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    Log::Info(std::string("audio: ") + SDL_GetCurrentAudioDriver());
    // SDL opens devices paused; the callbacks begin with this call.
    SDL_PauseAudioDevice(device_, 0);
    return true;
}

void AudioPlayer::Close() {
    if (device_ == 0) return;
    SDL_CloseAudioDevice(device_);
    device_ = 0;
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void AudioPlayer::Start(int slot, const Voice& voice) {
    // The lock covers the search as well as the write, because the mixer clears clip when an
    // effect ends. The search stops short of the last slot, so effects never displace the music.
    if (device_ != 0) SDL_LockAudioDevice(device_);
    if (slot < 0) {
        // A free voice, or else the one started longest ago.
        slot = 0;
        for (int i = 0; i < kVoices; ++i) {
            const Voice& v = voices_[static_cast<std::size_t>(i)];
            if (v.clip == nullptr) {
                slot = i;
                break;
            }
            if (v.started < voices_[static_cast<std::size_t>(slot)].started) slot = i;
        }
    }
    voices_[static_cast<std::size_t>(slot)] = voice;
    if (device_ != 0) SDL_UnlockAudioDevice(device_);
}

bool AudioPlayer::Play(std::string_view effect) {
    const SoundClip* clip = bank_.Find(effect);
    if (clip == nullptr) {
        if (std::find(unknownLogged_.begin(), unknownLogged_.end(), effect) == unknownLogged_.end()) {
            unknownLogged_.emplace_back(effect);
            Log::Error("no sound named \"" + std::string(effect) + "\" in the sound list");
        }
        return false;
    }
    // Comes after the lookup, so an unknown name is logged even when muted.
    if (MasterVolume() <= 0.0f) return false;
    Voice voice;
    voice.clip = clip;
    // A pitchVariation of 0.1 gives a step between 0.9 and 1.1 samples per output sample.
    voice.step = 1.0 + (random_.Range(0.0f, 2.0f) - 1.0f) * clip->pitchVariation;
    voice.gain = clip->volume;
    voice.started = ++startCount_;
    Start(-1, voice);
    Record(clip);
    return true;
}

// Has no mute check: at volume 0 the loop runs on silently and is heard once the volume rises.
void AudioPlayer::PlayMusic() {
    const SoundClip* music = bank_.Music();
    if (musicOn_ || music == nullptr) return;
    musicOn_ = true;
    Voice voice;
    voice.clip = music;
    voice.gain = music->volume;
    voice.loop = true;
    Start(kVoices, voice);
    Record(&kMusicMarker);
}

void AudioPlayer::StopMusic() {
    musicOn_ = false;
    // A blank voice has no clip, so the mixer skips the slot.
    Start(kVoices, Voice{});
}

void AudioPlayer::Record(const SoundClip* clip) {
    if (recordCount_ == kRecordLength) {
        std::move(record_.begin() + 1, record_.end(), record_.begin());
        --recordCount_;
    }
    record_[recordCount_++] = clip;
}

std::vector<std::string> AudioPlayer::Played() const {
    std::vector<std::string> names;
    names.reserve(recordCount_);
    for (std::size_t i = 0; i < recordCount_; ++i) names.push_back(record_[i]->name);
    return names;
}

void AudioPlayer::Mix(void* self, std::uint8_t* stream, int bytes) {
    static_cast<AudioPlayer*>(self)->MixInto(reinterpret_cast<float*>(stream), bytes / static_cast<int>(sizeof(float)));
}

void AudioPlayer::MixInto(float* out, int count) {
    std::fill(out, out + count, 0.0f);
    const float master = MasterVolume();
    for (Voice& voice : voices_) {
        if (voice.clip == nullptr) continue;
        const std::vector<float>& samples = voice.clip->samples;
        const double length = static_cast<double>(samples.size());
        for (int i = 0; i < count; ++i) {
            // Interpolation reads the sample after the current one, so the position must stay
            // below length - 1. With 4 samples a loop wraps at 3, and 3.2 becomes 0.2, which keeps
            // the fraction.
            if (voice.position >= length - 1.0) {
                if (!voice.loop) {
                    voice.clip = nullptr;
                    break;
                }
                voice.position -= length - 1.0;
            }
            const auto at = static_cast<std::size_t>(voice.position);
            const float frac = static_cast<float>(voice.position - static_cast<double>(at));
            // At position 2.25 this takes three quarters of sample 2 and one quarter of sample 3.
            out[i] += (samples[at] + (samples[at + 1] - samples[at]) * frac) * voice.gain * master;
            voice.position += voice.step;
        }
    }
    // Voices add up, so the sum can leave the range from -1 to 1.
    for (int i = 0; i < count; ++i) out[i] = std::clamp(out[i], -1.0f, 1.0f);
}

void PlayEffect(std::string_view effect) {
    if (AudioPlayer* player = Service<AudioPlayer>::Get()) player->Play(effect);
}

}  // namespace Engine::Audio
