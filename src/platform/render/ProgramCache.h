#pragma once
// The renderer's GL programs, compiled and linked from their GLSL sources, or loaded from the
// driver's binaries kept in a cache folder between runs. A kept binary is used only when it was
// made by the same driver (vendor, renderer, versions) from the same sources; a damaged one, or
// one the driver refuses, is named in one log line and the program is compiled and kept again.
// A folder that cannot be written is said once, and nothing more is kept that run. Where the
// driver offers no binary format (WebGL2, Mesa with its shader cache off) every program
// is compiled, as without a folder.
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "platform/render/GlApi.h"

namespace Engine {

class ProgramCache {
public:
    /// What a kept file holds, with the version of its layout.
    static constexpr std::string_view kKind = "prg1";

    /// `directory` empty: nothing is kept. Reads the driver's identity: the context must be current.
    explicit ProgramCache(std::filesystem::path directory);

    /// The program linked from `vertex` and `fragment` (GLSL 3.30 sources), `name` naming it in the
    /// log and its file; a program that does not compile or link is logged and returned as GL made it.
    GLuint Build(std::string_view vertex, std::string_view fragment, const std::string& name);

    /// The file `name`'s binary is kept in; empty when nothing is kept.
    std::filesystem::path FileFor(const std::string& name) const;
    /// The key of a program of these sources on this driver.
    std::uint64_t KeyOf(std::string_view vertex, std::string_view fragment) const;

    /// Programs loaded from kept binaries and programs compiled, since construction.
    int Loaded() const { return loaded_; }
    int Compiled() const { return compiled_; }

private:
    GLuint Load(const std::filesystem::path& file, std::uint64_t key);
    void Keep(GLuint program, const std::filesystem::path& file, std::uint64_t key);

    std::filesystem::path directory_;
    std::uint64_t driver_ = 0;
    int loaded_ = 0, compiled_ = 0;
};

}  // namespace Engine
