/*
 * Hides the calls that differ between desktop GL and the browser's ES behind one set of functions,
 * each choosing its branch at compile time. Shader text and coverage textures are converted so
 * that both platforms get an equivalent result. Multisampled textures and program binaries exist
 * on desktop only, so callers ask the Has functions first. For binaries the order is
 * KeepProgramBinary, link, GetProgramBinary, and in a later run LoadProgramBinary in place of
 * compiling.
 */
#include "platform/render/GlApi.h"

namespace Engine::GlApi {

namespace {
constexpr std::string_view kDesktopVersion = "#version 330 core";
}

std::string ShaderSource(std::string_view source) {
#ifdef __EMSCRIPTEN__
    if (source.substr(0, kDesktopVersion.size()) == kDesktopVersion) {
        source.remove_prefix(kDesktopVersion.size());
        return std::string("#version 300 es\nprecision highp float;\nprecision highp int;\nprecision mediump sampler2D;") +
               std::string(source);
    }
#endif
    return std::string(source);
}

void UploadCoverageTexture(int level, int width, int height, const unsigned char* pixels, std::vector<unsigned char>& expanded) {
#ifdef __EMSCRIPTEN__
    const std::size_t count = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    // Everything starts at 255, so only alpha is left to write: coverage 0, 128 becomes 255 255
    // 255 0, 255 255 255 128. Null pixels empty the buffer, and GL then allocates storage without
    // filling it.
    expanded.assign(pixels ? count * 4 : 0, 255);
    for (std::size_t i = 0; pixels && i < count; ++i) expanded[i * 4 + 3] = pixels[i];
    glTexImage2D(GL_TEXTURE_2D, level, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels ? expanded.data() : nullptr);
#else
    (void)expanded;
    glTexImage2D(GL_TEXTURE_2D, level, GL_R8, width, height, 0, GL_RED, GL_UNSIGNED_BYTE, pixels);
    // Red, green and blue read as one and alpha reads the stored red channel. This is state of the
    // bound texture, so the texture must be bound before the call.
    const GLint swizzle[4] = {GL_ONE, GL_ONE, GL_ONE, GL_RED};
    glTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_RGBA, swizzle);
#endif
}

void SetWireframe(bool on) {
#ifdef __EMSCRIPTEN__
    (void)on;
#else
    glPolygonMode(GL_FRONT_AND_BACK, on ? GL_LINE : GL_FILL);
#endif
}

bool HasMultisampleTextures() {
#ifdef __EMSCRIPTEN__
    return false;
#else
    return true;
#endif
}

void AttachMultisampleColor(GLuint texture, int samples, int width, int height) {
#ifdef __EMSCRIPTEN__
    (void)texture;
    (void)samples;
    (void)width;
    (void)height;
#else
    glBindTexture(GL_TEXTURE_2D_MULTISAMPLE, texture);
    // Fixed sample positions: the depth render buffer beside it has them, and both must agree.
    glTexImage2DMultisample(GL_TEXTURE_2D_MULTISAMPLE, samples, GL_RGBA8, width, height, GL_TRUE);
    glBindTexture(GL_TEXTURE_2D_MULTISAMPLE, 0);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D_MULTISAMPLE, texture, 0);
#endif
}

void BindMultisampleTexture(GLuint texture) {
#ifdef __EMSCRIPTEN__
    (void)texture;
#else
    glBindTexture(GL_TEXTURE_2D_MULTISAMPLE, texture);
#endif
}

bool HasProgramBinaries() {
#ifdef __EMSCRIPTEN__
    return false;
#else
    // epoxy reports the version as ten times major plus minor, so 41 is GL 4.1. Support alone is
    // not enough: a driver may offer the call and still list no formats.
    if (epoxy_gl_version() < 41 && !epoxy_has_gl_extension("GL_ARB_get_program_binary")) return false;
    GLint formats = 0;
    glGetIntegerv(GL_NUM_PROGRAM_BINARY_FORMATS, &formats);
    return formats > 0;
#endif
}

void KeepProgramBinary(GLuint program) {
#ifdef __EMSCRIPTEN__
    (void)program;
#else
    // The hint takes effect at the next link, so setting it on an already linked program changes
    // nothing until it is linked again.
    glProgramParameteri(program, GL_PROGRAM_BINARY_RETRIEVABLE_HINT, GL_TRUE);
#endif
}

bool GetProgramBinary(GLuint program, std::string& outBytes, GLenum& outFormat) {
#ifdef __EMSCRIPTEN__
    (void)program;
    (void)outBytes;
    (void)outFormat;
    return false;
#else
    GLint length = 0;
    glGetProgramiv(program, GL_PROGRAM_BINARY_LENGTH, &length);
    if (length <= 0) return false;
    outBytes.resize(static_cast<std::size_t>(length));
    GLsizei written = 0;
    glGetProgramBinary(program, length, &written, &outFormat, outBytes.data());
    // Cuts the buffer to what the driver really wrote; on failure it ends up empty.
    outBytes.resize(static_cast<std::size_t>(written > 0 ? written : 0));
    return written > 0;
#endif
}

bool LoadProgramBinary(GLuint program, GLenum format, std::string_view bytes) {
#ifdef __EMSCRIPTEN__
    (void)program;
    (void)format;
    (void)bytes;
    return false;
#else
    glProgramBinary(program, format, bytes.data(), static_cast<GLsizei>(bytes.size()));
    GLint linked = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &linked);
    // A refused format leaves GL_INVALID_ENUM behind; the frame's error check must not report it.
    for (int i = 0; i < 8 && glGetError() != GL_NO_ERROR; ++i) {
    }
    return linked != 0;
#endif
}

}  // namespace Engine::GlApi
