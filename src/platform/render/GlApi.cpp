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
    expanded.assign(pixels ? count * 4 : 0, 255);
    for (std::size_t i = 0; pixels && i < count; ++i) expanded[i * 4 + 3] = pixels[i];
    glTexImage2D(GL_TEXTURE_2D, level, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels ? expanded.data() : nullptr);
#else
    (void)expanded;
    glTexImage2D(GL_TEXTURE_2D, level, GL_R8, width, height, 0, GL_RED, GL_UNSIGNED_BYTE, pixels);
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

}  // namespace Engine::GlApi
