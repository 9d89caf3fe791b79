/*
 * Turns a JSON sound list into clips held in memory. Load parses the list and passes each entry to
 * ReadClip, which checks the settings and has LoadWav decode the audio through SDL. Errors travel
 * up as Failure values, and the first one abandons the whole bank, so callers get a complete bank
 * or none. Once loaded, looking up a sound touches no files.
 */
#include "platform/audio/SoundBank.h"

#include <SDL.h>

#include <cstring>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

namespace Engine::Audio {

namespace {

using Json = nlohmann::json;

Result<SoundClip> ReadClip(const std::filesystem::path& listFile, const std::string& path, const std::string& name,
                           const Json& entry) {
    // Prefix for the messages below: a bad volume on effect jump reads as the list file, then
    // "/effects/jump/volume: expected a number in 0..1".
    const std::string where = listFile.string() + ": " + path;
    if (!entry.is_object()) return Failure{where + ": expected an object with \"file\", got " + entry.dump()};
    SoundClip clip;
    clip.name = name;
    auto file = entry.find("file");
    if (file == entry.end() || !file->is_string()) return Failure{where + "/file: expected a file name"};
    for (auto [key, out] : {std::pair{"volume", &clip.volume}, std::pair{"pitchVariation", &clip.pitchVariation}}) {
        auto value = entry.find(key);
        // An absent setting keeps the SoundClip default: volume 1, pitch variation 0.
        if (value == entry.end()) continue;
        // The type test must come first, because get<double>() throws on a value that is not a
        // number.
        if (!value->is_number() || value->get<double>() < 0.0 || value->get<double>() > 1.0) {
            return Failure{where + "/" + key + ": expected a number in 0..1, got " + value->dump()};
        }
        *out = value->get<float>();
    }
    Result<std::vector<float>> samples = LoadWav(listFile.parent_path() / file->get<std::string>());
    if (!samples) return Failure{where + "/file: " + samples.Error()};
    clip.samples = std::move(samples.Value());
    return clip;
}

}  // namespace

Result<std::vector<float>> LoadWav(const std::filesystem::path& file) {
    SDL_AudioSpec spec{};
    Uint8* buffer = nullptr;
    Uint32 length = 0;
    if (SDL_LoadWAV(file.string().c_str(), &spec, &buffer, &length) == nullptr) {
        return Failure{file.string() + ": cannot read the sound: " + SDL_GetError()};
    }
    SDL_AudioCVT cvt;
    if (SDL_BuildAudioCVT(&cvt, spec.format, spec.channels, spec.freq, AUDIO_F32SYS, 1, kMixRate) < 0) {
        SDL_FreeWAV(buffer);
        return Failure{file.string() + ": cannot convert the sound: " + SDL_GetError()};
    }
    // SDL converts in place, so the buffer needs room for the largest stage, which is len_mult
    // times the source size.
    std::vector<Uint8> work(static_cast<std::size_t>(length) * static_cast<std::size_t>(cvt.len_mult));
    std::copy(buffer, buffer + length, work.begin());
    // The source is freed as soon as it is copied, so the failure path below has nothing to
    // release.
    SDL_FreeWAV(buffer);
    cvt.buf = work.data();
    cvt.len = static_cast<int>(length);
    if (cvt.needed && SDL_ConvertAudio(&cvt) < 0) {
        return Failure{file.string() + ": cannot convert the sound: " + SDL_GetError()};
    }
    // len_cvt is only meaningful after a conversion; otherwise the source bytes are already mono
    // floats at kMixRate. For example, 1000 bytes of 16-bit mono at 44100 Hz hold 500 samples and
    // convert to 2000 bytes, giving 500 floats.
    const std::size_t bytes = cvt.needed ? static_cast<std::size_t>(cvt.len_cvt) : length;
    std::vector<float> samples(bytes / sizeof(float));
    std::memcpy(samples.data(), work.data(), samples.size() * sizeof(float));
    // SoundBank::Music() takes empty samples to mean there is no music, so a loaded clip must hold
    // at least one.
    if (samples.empty()) return Failure{file.string() + ": the sound holds no samples"};
    return samples;
}

Result<SoundBank> SoundBank::Load(const std::filesystem::path& listFile) {
    std::ifstream in(listFile);
    if (!in) return Failure{listFile.string() + ": cannot open the sound list"};
    std::stringstream text;
    text << in.rdbuf();
    // With exceptions turned off, a syntax error gives a discarded value, which the next line
    // tests.
    Json json = Json::parse(text.str(), nullptr, false, /*ignore_comments=*/true);
    if (json.is_discarded() || !json.is_object()) return Failure{listFile.string() + ": not a JSON object"};
    SoundBank bank;
    auto effects = json.find("effects");
    // Both sections are optional: without "effects" the map stays empty and Find returns null for
    // every name.
    if (effects != json.end()) {
        if (!effects->is_object()) return Failure{listFile.string() + ": /effects: expected an object of sounds"};
        for (const auto& [name, entry] : effects->items()) {
            Result<SoundClip> clip = ReadClip(listFile, "/effects/" + name, name, entry);
            if (!clip) return Failure{clip.Error()};
            bank.effects_.emplace(name, std::move(clip.Value()));
        }
    }
    auto music = json.find("music");
    if (music != json.end()) {
        Result<SoundClip> clip = ReadClip(listFile, "/music", "music", *music);
        if (!clip) return Failure{clip.Error()};
        bank.music_ = std::move(clip.Value());
    }
    return bank;
}

// The map's transparent comparator lets a string_view be looked up without building a string. The
// pointer refers to a clip owned by the bank, so it must not outlive it.
const SoundClip* SoundBank::Find(std::string_view name) const {
    auto it = effects_.find(name);
    return it == effects_.end() ? nullptr : &it->second;
}

}  // namespace Engine::Audio
