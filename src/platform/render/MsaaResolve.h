#pragma once
// Averages the samples of the multisampled frame into the plain one with a program of the
// renderer's own. glBlitFramebuffer does the same, but llvmpipe resolves with a shader made inside
// the driver that its shader cache does not keep: it is compiled at every start, tens of
// milliseconds before the first frame shows. This program is kept like the others. Desktop GL
// only: OpenGL ES 3.0 (WebGL2) has no multisampled textures, and there the frame is blitted.
#include "platform/render/GlApi.h"

namespace Engine {

class ProgramCache;

class MsaaResolve {
public:
    /// Builds the program where the GL has multisampled textures; elsewhere Active() stays false.
    void Build(ProgramCache& programs);
    bool Active() const { return program_ != 0; }
    /// Makes the frame's colour a multisampled texture of `samples` samples and attaches it to the
    /// frame buffer bound to GL_FRAMEBUFFER, in place of the previous one. Returns its name.
    GLuint AttachColor(int samples, int width, int height);
    /// Writes the average of each pixel's samples of `color` (from AttachColor) into the frame
    /// buffer `target`. Leaves depth test and blending off.
    void Resolve(GLuint color, GLuint target, int width, int height, GLuint emptyVao) const;
    void Release();

private:
    GLuint program_ = 0;
    GLint frame_ = -1, samples_ = -1;
    int sampleCount_ = 0;
};

}  // namespace Engine
