/*
 * Keeps one depth texture with a framebuffer around it and blits a source framebuffer's depth into
 * it. Both objects are made at the first capture and reused until the size changes, when Release()
 * drops them and they are made anew.
 */
#include "platform/render/DepthTexture.h"

#include "platform/render/GlApi.h"

namespace Engine {

void DepthTextureCopy::Capture(unsigned int sourceFbo, int width, int height) {
    // An empty size leaves the previous copy as it was.
    if (width <= 0 || height <= 0) return;
    if (texture_ == 0 || width != width_ || height != height_) {
        Release();
        width_ = width;
        height_ = height;
        glGenTextures(1, &texture_);
        glBindTexture(GL_TEXTURE_2D, texture_);
        // The frame's own depth format, so that a blit (which resolves multisampling) can copy it.
        glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH24_STENCIL8, width, height, 0, GL_DEPTH_STENCIL, GL_UNSIGNED_INT_24_8, nullptr);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        // Without comparison a shader reads the stored depth itself, not the result of a test
        // against it.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_NONE);
        glGenFramebuffers(1, &fbo_);
        glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_TEXTURE_2D, texture_, 0);
        // glDrawBuffers, not glDrawBuffer: OpenGL ES has only the plural.
        const GLenum none = GL_NONE;
        // The framebuffer has no colour attachment, so colour drawing and reading are switched off
        // for it.
        glDrawBuffers(1, &none);
        glReadBuffer(GL_NONE);
    }
    glBindFramebuffer(GL_READ_FRAMEBUFFER, sourceFbo);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, fbo_);
    // Both rectangles have the same size, as resolving a multisampled source requires, and GL
    // accepts only GL_NEAREST for depth.
    glBlitFramebuffer(0, 0, width, height, 0, 0, width, height, GL_DEPTH_BUFFER_BIT, GL_NEAREST);
    // GL_FRAMEBUFFER sets the read and the draw binding together, undoing both binds above.
    glBindFramebuffer(GL_FRAMEBUFFER, sourceFbo);
}

void DepthTextureCopy::Release() {
    if (fbo_) glDeleteFramebuffers(1, &fbo_);
    if (texture_) glDeleteTextures(1, &texture_);
    // Zeroed names make a second Release() do nothing and the next Capture() build afresh.
    fbo_ = texture_ = 0;
    width_ = height_ = 0;
}

}  // namespace Engine
