#pragma once
// The depth a camera's opaque pass left, copied into a texture that the passes after it sample
// (the surface shader's uDepthTexture on texture unit 1). The renderer makes the copy for cameras
// whose depthTextureMode has Camera::kDepthTexture. Needs the renderer's GL context; Release()
// frees it while that context is current.
namespace Engine {

class DepthTextureCopy {
public:
    /// Copies the depth of `sourceFbo` (width x height pixels) into the texture, made or resized
    /// as needed; `sourceFbo` is bound again afterwards.
    void Capture(unsigned int sourceFbo, int width, int height);
    /// The GL texture (GL_DEPTH24_STENCIL8), 0 before the first capture.
    unsigned int Texture() const { return texture_; }
    void Release();

private:
    unsigned int fbo_ = 0;
    unsigned int texture_ = 0;
    int width_ = 0;
    int height_ = 0;
};

}  // namespace Engine
