#pragma once
// Plays the sound bank's effects and its music loop through SDL's audio, mixed on SDL's audio
// thread and scaled by the master volume. With no audio device the player stays silent (one log
// line says so) and everything else works the same, the record included.
//
// The record lists what was played, oldest first, so tests can check which sound a moment makes.
// An effect asked for while the master volume is 0 is neither played nor recorded. Main thread
// only (the mixer thread reads only what Play hands it under the device lock).
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/audio/SoundBank.h"
#include "platform/engine/Random.h"

namespace Engine::Audio {

class AudioPlayer {
public:
    /// Effects that can sound at once; a new one beyond that replaces the oldest.
    static constexpr int kVoices = 16;
    /// Entries the record keeps; older ones are dropped.
    static constexpr std::size_t kRecordLength = 1024;

    explicit AudioPlayer(SoundBank bank);
    ~AudioPlayer();
    AudioPlayer(const AudioPlayer&) = delete;
    AudioPlayer& operator=(const AudioPlayer&) = delete;

    /// Opens the audio device through `driver` (SDL's driver name; empty: SDL's choice, the
    /// SDL_AUDIODRIVER variable included). False, after one log line, when there is none: silent.
    bool Open(const std::string& driver = {});
    /// Whether a device is open.
    bool HasDevice() const { return device_ != 0; }
    /// Stops the mixer and closes the device (Open may be called again).
    void Close();

    /// Starts the effect of that name; false (nothing recorded) when muted or unknown, which is
    /// logged once per name.
    bool Play(std::string_view effect);
    /// Starts the music loop, unless it is already playing.
    void PlayMusic();
    void StopMusic();

    /// What was played, oldest first: effect names, and "music" when the loop started.
    std::vector<std::string> Played() const;

private:
    struct Voice {
        const SoundClip* clip = nullptr;
        double position = 0.0;
        double step = 1.0;
        float gain = 0.0f;
        bool loop = false;
        std::uint64_t started = 0;
    };

    static void Mix(void* self, std::uint8_t* stream, int bytes);
    void MixInto(float* out, int count);
    void Record(const SoundClip* clip);
    /// Puts `voice` in `slot`, or (slot < 0) in a free or the oldest effect slot, under the device lock.
    void Start(int slot, const Voice& voice);

    SoundBank bank_;
    std::uint32_t device_ = 0;
    std::array<Voice, kVoices + 1> voices_{};  // the last one is the music
    std::uint64_t startCount_ = 0;
    bool musicOn_ = false;
    RandomGenerator random_;
    std::array<const SoundClip*, kRecordLength> record_{};
    std::size_t recordCount_ = 0;
    std::vector<std::string> unknownLogged_;
};

/// The player of the service slot plays `effect`; nothing without one. The one call a game event makes.
void PlayEffect(std::string_view effect);

}  // namespace Engine::Audio
