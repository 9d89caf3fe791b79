#pragma once

#include "platform/prefs/Preferences.h"

#include <string>

namespace Engine::Testing {

// One "generation" of a store: every key holds a value derived from the generation number, so a
// file mixing two writes shows up as keys that disagree. Sized so that a write takes a while.
inline constexpr int crashIntKeys = 64;
inline constexpr int crashFloatKeys = 64;
inline constexpr int crashStringKeys = 64;
inline constexpr std::size_t crashStringLength = 1024;

inline std::string CrashKey(const char* kind, int index)
{
    return std::string(kind) + std::to_string(index);
}

inline std::string CrashText(int generation, int index)
{
    std::string text = std::to_string(generation) + ":" + std::to_string(index) + ":";
    text.resize(crashStringLength, static_cast<char>('a' + generation % 26));
    return text;
}

inline void WriteGeneration(Preferences& prefs, int generation)
{
    prefs.SetInt("Generation", generation);
    for (int i = 0; i < crashIntKeys; ++i) {
        prefs.SetInt(CrashKey("Int", i), generation * 1000 + i);
    }
    for (int i = 0; i < crashFloatKeys; ++i) {
        prefs.SetFloat(CrashKey("Float", i), static_cast<float>(generation) + static_cast<float>(i) / 128.0f);
    }
    for (int i = 0; i < crashStringKeys; ++i) {
        prefs.SetString(CrashKey("Text", i), CrashText(generation, i));
    }
}

// Empty when every key agrees with "Generation"; otherwise the first key that does not.
inline std::string CheckGeneration(const Preferences& prefs, int& outGeneration)
{
    outGeneration = prefs.GetInt("Generation", -1);
    const int generation = outGeneration;
    if (generation < 0) {
        return "no Generation key";
    }
    for (int i = 0; i < crashIntKeys; ++i) {
        if (prefs.GetInt(CrashKey("Int", i), -1) != generation * 1000 + i) {
            return CrashKey("Int", i);
        }
    }
    for (int i = 0; i < crashFloatKeys; ++i) {
        if (prefs.GetFloat(CrashKey("Float", i), -1.0f) !=
            static_cast<float>(generation) + static_cast<float>(i) / 128.0f) {
            return CrashKey("Float", i);
        }
    }
    for (int i = 0; i < crashStringKeys; ++i) {
        if (prefs.GetString(CrashKey("Text", i)) != CrashText(generation, i)) {
            return CrashKey("Text", i);
        }
    }
    if (prefs.KeyCount() != static_cast<std::size_t>(1 + crashIntKeys + crashFloatKeys + crashStringKeys)) {
        return "wrong key count " + std::to_string(prefs.KeyCount());
    }
    return {};
}

} // namespace Engine::Testing
