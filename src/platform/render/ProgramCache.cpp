/*
 * Supplies linked GL programs, from a kept driver binary when one matches and from source
 * otherwise. Build gets a path from FileFor and a key from KeyOf, tries Load, and failing that
 * compiles, links and passes the result to Keep. An empty directory_ switches all keeping off,
 * because FileFor then returns an empty path.
 */
#include "platform/render/ProgramCache.h"

#include <cctype>
#include <cstring>

#include "platform/engine/Log.h"
#include "platform/prefs/CacheFile.h"

namespace Engine {

namespace {

void WarnProgram(const std::string& line) { Log::Warning("render: " + line); }

// A shader that fails to compile is logged and still returned; the link in Build then fails and is
// logged too.
GLuint CompileShader(GLenum type, std::string_view source, const std::string& name) {
    GLuint s = glCreateShader(type);
    const std::string translated = GlApi::ShaderSource(source);
    const char* text = translated.c_str();
    glShaderSource(s, 1, &text, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[2048];
        glGetShaderInfoLog(s, sizeof(log), nullptr, log);
        WarnProgram("shader " + name + " does not compile: " + log);
    }
    return s;
}

std::string DriverString(GLenum which) {
    const auto* text = reinterpret_cast<const char*>(glGetString(which));
    // glGetString can return null, which a std::string must not be built from.
    return text ? text : "";
}

}  // namespace

ProgramCache::ProgramCache(std::filesystem::path directory) {
    if (directory.empty() || !GlApi::HasProgramBinaries()) return;
    directory_ = std::move(directory);
    std::string driver;
    // The newline keeps the strings apart, so text moving from the end of one to the start of the
    // next still changes the hash.
    for (GLenum which : {GL_VENDOR, GL_RENDERER, GL_VERSION, GL_SHADING_LANGUAGE_VERSION}) driver += DriverString(which) + "\n";
    driver_ = HashBytes(driver);
}

std::filesystem::path ProgramCache::FileFor(const std::string& name) const {
    if (directory_.empty()) return {};
    std::string file = "shader-";
    // "msaa resolve" becomes "shader-msaa-resolve.bin". Names that differ only in which
    // punctuation they use share one file. The cast is needed because isalnum is undefined for
    // negative char values.
    for (char c : name) file += (std::isalnum(static_cast<unsigned char>(c)) ? c : '-');
    return directory_ / (file + ".bin");
}

std::uint64_t ProgramCache::KeyOf(std::string_view vertex, std::string_view fragment) const {
    // Each hash feeds the next: driver, then vertex source, then fragment source.
    return HashBytes(fragment, HashBytes(vertex, driver_));
}

GLuint ProgramCache::Build(std::string_view vertex, std::string_view fragment, const std::string& name) {
    const std::filesystem::path file = FileFor(name);
    const std::uint64_t key = file.empty() ? 0 : KeyOf(vertex, fragment);
    if (!file.empty()) {
        // GL never names a program 0, so 0 can stand for every way Load fails.
        if (const GLuint kept = Load(file, key)) return kept;
    }
    ++compiled_;
    GLuint p = glCreateProgram();
    GLuint v = CompileShader(GL_VERTEX_SHADER, vertex, name), f = CompileShader(GL_FRAGMENT_SHADER, fragment, name);
    glAttachShader(p, v);
    glAttachShader(p, f);
    // Must come before glLinkProgram: GL's hint that a binary will be fetched takes effect only at
    // the next link.
    if (!file.empty()) GlApi::KeepProgramBinary(p);
    glLinkProgram(p);
    // Attached shaders are only marked here; GL frees them once the program goes.
    glDeleteShader(v);
    glDeleteShader(f);
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[2048];
        glGetProgramInfoLog(p, sizeof(log), nullptr, log);
        WarnProgram("program " + name + " does not link: " + log);
    } else if (!file.empty()) {
        Keep(p, file, key);
    }
    return p;
}

GLuint ProgramCache::Load(const std::filesystem::path& file, std::uint64_t key) {
    const CacheLookup kept = ReadCacheFile(file, kKind, key);
    switch (kept.status) {
        case CacheLookup::Status::Missing: return 0;
        case CacheLookup::Status::Stale: Log::Info("render: shader cache " + kept.problem + "; compiling it again"); return 0;
        case CacheLookup::Status::Corrupt: WarnProgram("shader cache " + kept.problem + "; compiling it again"); return 0;
        case CacheLookup::Status::Hit: break;
    }
    std::uint32_t format = 0;
    // The payload is a 4-byte format followed by the binary, as Keep writes it; one of 4 bytes or
    // fewer has no binary and counts as refused.
    if (kept.payload.size() > sizeof(format)) {
        std::memcpy(&format, kept.payload.data(), sizeof(format));
        GLuint p = glCreateProgram();
        if (GlApi::LoadProgramBinary(p, static_cast<GLenum>(format), std::string_view(kept.payload).substr(sizeof(format)))) {
            ++loaded_;
            return p;
        }
        // Build creates a program of its own after a failure, so this one would otherwise leak.
        glDeleteProgram(p);
    }
    WarnProgram("shader cache " + file.string() + ": the driver refused the program binary; compiling it again");
    return 0;
}

void ProgramCache::Keep(GLuint program, const std::filesystem::path& file, std::uint64_t key) {
    std::string binary;
    GLenum format = 0;
    // Without a binary nothing is written or logged, and the program just linked is still used.
    if (!GlApi::GetProgramBinary(program, binary, format)) return;
    const auto stored = static_cast<std::uint32_t>(format);
    std::string payload(reinterpret_cast<const char*>(&stored), sizeof(stored));
    payload += binary;
    if (std::string error; !WriteCacheFile(file, kKind, key, payload, error)) {
        // Said once: the other programs of this run would fail the same way.
        WarnProgram("shader cache: " + error + "; programs are not kept this run");
        // Later builds get an empty path from FileFor, so they skip loading as well as keeping.
        directory_.clear();
    }
}

}  // namespace Engine
