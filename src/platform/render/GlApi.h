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

/// Whether textures can be multisampled (GL 3.2 and later; not in OpenGL ES 3.0).
bool HasMultisampleTextures();
/// Gives `texture` multisampled RGBA8 storage of `samples` samples and attaches it as colour 0 of
/// the frame buffer bound to GL_FRAMEBUFFER. Desktop GL only.
void AttachMultisampleColor(GLuint texture, int samples, int width, int height);
/// Binds a multisampled texture (0: none) to the active unit. Desktop GL only.
void BindMultisampleTexture(GLuint texture);

/// Whether the driver can hand out linked programs as binaries and take them back (GL 4.1 or
/// ARB_get_program_binary with at least one format). Never in the browser: WebGL2 offers no format.
bool HasProgramBinaries();
/// Asks the driver to keep `program`'s binary retrievable; call before linking.
void KeepProgramBinary(GLuint program);
/// The linked `program`'s binary and its format; false when the driver gives none.
bool GetProgramBinary(GLuint program, std::string& outBytes, GLenum& outFormat);
/// Loads a binary from GetProgramBinary into `program`; false when the driver refuses it (another
/// driver version, damaged bytes), and the program is then unlinked.
bool LoadProgramBinary(GLuint program, GLenum format, std::string_view bytes);

}  // namespace Engine::GlApi
