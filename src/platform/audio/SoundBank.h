#pragma once
// The sounds of the content: a list file naming, for each effect and for the music, a WAV file
// beside it with its volume and pitch variation. Every file is read and converted to the mixer's
// format (mono float samples at kMixRate) when the bank loads; a missing or unreadable file fails
// the load with a message naming it.
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/ContentResult.h"

namespace Engine::Audio {

/// Samples a second the mixer works at.
inline constexpr int kMixRate = 44100;

struct SoundClip {
    std::string name;
    /// Mono samples at kMixRate, -1..1.
    std::vector<float> samples;
    /// 0..1.
    float volume = 1.0f;
    /// Each play picks a pitch factor in [1 - this, 1 + this].
    float pitchVariation = 0.0f;
};

class SoundBank {
public:
    /// Reads the list file (JSON: {"effects": {name: settings}, "music": settings}, settings being
    /// {"file", "volume", "pitchVariation"}) and every WAV file it names, relative to it.
    static Result<SoundBank> Load(const std::filesystem::path& listFile);

    /// The effect of that name, or null.
    const SoundClip* Find(std::string_view name) const;
    /// The music loop, or null when the list has none.
    const SoundClip* Music() const { return music_.samples.empty() ? nullptr : &music_; }

private:
    std::map<std::string, SoundClip, std::less<>> effects_;
    SoundClip music_;
};

/// Reads one WAV file into mono float samples at kMixRate; a failure names the file.
Result<std::vector<float>> LoadWav(const std::filesystem::path& file);

}  // namespace Engine::Audio
