#pragma once
// The GL the renderer draws with: desktop OpenGL 3.3 core through epoxy, or OpenGL ES 3.0 (WebGL2)
// in the browser. What differs between the two lives here.
#include <string>
#include <string_view>
#include <vector>

#ifdef __EMSCRIPTEN__
#include <GLES3/gl3.h>
#else
#include <epoxy/gl.h>
#endif

namespace Engine::GlApi {

/// The shader source the running GL compiles: the sources are written for GLSL 3.30 core; OpenGL
/// ES gets "#version 300 es" with default precisions in place of their first line.
std::string ShaderSource(std::string_view source);

/// Uploads mip level `level` of a one-channel texture that samples as white with the channel as
/// alpha. Desktop GL swizzles; ES has no swizzle, so `expanded` receives white RGBA pixels (kept by
/// the caller so that re-uploads reuse its memory).
void UploadCoverageTexture(int level, int width, int height, const unsigned char* pixels, std::vector<unsigned char>& expanded);

/// Lines instead of filled triangles; ES has no polygon mode and always fills.
void SetWireframe(bool on);

}  // namespace Engine::GlApi
