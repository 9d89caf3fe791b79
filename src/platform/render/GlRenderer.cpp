/*
 * Draws each frame into off-screen targets of the window's size, then resolves and copies the
 * result to the window. Frame drives the order: targets, clear, the cameras in sorted order,
 * overlay, resolve, copy, present, and last the release of unused GPU assets. The passes share one
 * GL context and its state, so each step sets or restores the program, frame buffer and depth
 * state that the next one relies on. The plain frame buffer keeps the finished picture, which
 * ReadLastFrame and WriteScreenshot read back later.
 */
#include "platform/render/GlRenderer.h"

#include <algorithm>
#include <cstring>
#include <string>

#include <glm/gtc/type_ptr.hpp>

#include "platform/engine/Log.h"
#include "platform/render/Camera.h"
#include "platform/render/DepthTexture.h"
#include "platform/render/GlApi.h"
#include "platform/render/GlPrograms.h"
#include "platform/render/GpuAssets.h"
#include "platform/render/Lighting.h"
#include "platform/render/MeshPass.h"
#include "platform/render/MsaaResolve.h"
#include "platform/render/OverlayPass.h"
#include "platform/render/ProgramCache.h"
#include "platform/render/Screenshot.h"
#include "platform/render/Window.h"
#include "platform/render/WorldQuadPass.h"

namespace Engine {

namespace {
void Warn(const std::string& line) { Log::Warning("render: " + line); }
}  // namespace

struct GlRenderer::Impl {
    Window& window;
    RenderStats& stats;
    int samples = 0;
    int width = 0, height = 0;
    // True once a frame has been finished at the current size; new targets hold no picture yet and
    // reset it.
    bool haveFrame = false;
    // msaaColor names a texture while resolve is active and a render buffer otherwise, so it has
    // to be deleted by the matching call.
    GLuint msaaFbo = 0, msaaColor = 0, msaaDepth = 0;
    GLuint frameFbo = 0, frameColor = 0, frameDepth = 0;
    // The camera being drawn: its frame buffer and size, and itself when it keeps a depth texture.
    GLuint cameraFbo = 0;
    glm::ivec2 cameraFboSize{0, 0};
    const Camera* cameraDepth = nullptr;
    DepthTextureCopy depthCopy;

    ProgramCache programCache;
    GlPrograms programs;
    MsaaResolve resolve;
    GpuAssets assets;
    MeshPass meshes;
    WorldQuadPass quads;
    OverlayPass overlay;
    // The core profile refuses to draw without a vertex array bound, even when the shader reads no
    // attributes.
    GLuint emptyVao = 0;
    std::size_t frameNumber = 0;
    std::vector<Camera*> cameras;  // kept between frames

    Impl(Window& w, RenderStats& s, std::filesystem::path cacheDirectory)
        : window(w), stats(s), programCache(std::move(cacheDirectory)), assets(s) {}

    void Init() {
        // One sample is the same as no multisampling and becomes 0. A request for 8 on a driver
        // that allows 4 ends up as 4.
        samples = window.Options().msaaSamples > 1 ? window.Options().msaaSamples : 0;
        GLint maxSamples = 0;
        glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
        samples = std::min(samples, static_cast<int>(maxSamples));
        programs.Build(programCache);
        // Has to be built before the first EnsureTargets, which asks resolve.Active() what kind of
        // colour storage to create.
        if (samples > 0) resolve.Build(programCache);
        glGenVertexArrays(1, &emptyVao);
        meshes.Init();
        quads.Init();
        overlay.Init();
    }

    void Shutdown() {
        assets.Release();
        // Runs before resolve.Release(), since it still needs resolve.Active() to tell whether
        // msaaColor is a texture.
        DeleteTargets();
        depthCopy.Release();
        programs.Release();
        resolve.Release();
        meshes.Release();
        quads.Release();
        overlay.Release();
        glDeleteVertexArrays(1, &emptyVao);
    }

    void DeleteTargets() {
        GLuint fbos[2] = {msaaFbo, frameFbo};
        glDeleteFramebuffers(2, fbos);
        // The multisampled colour is a texture when our program resolves it.
        if (resolve.Active()) glDeleteTextures(1, &msaaColor);
        // Zero stands in for a colour already deleted as a texture, and for targets never made; GL
        // skips zeros.
        GLuint rbs[4] = {resolve.Active() ? 0 : msaaColor, msaaDepth, frameColor, frameDepth};
        glDeleteRenderbuffers(4, rbs);
        msaaFbo = frameFbo = msaaColor = msaaDepth = frameColor = frameDepth = 0;
    }

    void EnsureTargets(int w, int h) {
        // Storage is rebuilt only when the size changes, or on the first frame, when frameFbo is
        // still 0.
        if (w == width && h == height && frameFbo) return;
        DeleteTargets();
        width = w;
        height = h;
        // Colour and depth need the same sample count or the frame buffer is incomplete. With s at
        // 0 the multisample call allocates ordinary single-sample storage, so one lambda serves
        // both targets.
        const auto makeTarget = [&](GLuint& fbo, GLuint& color, GLuint& depth, int s) {
            glGenFramebuffers(1, &fbo);
            glBindFramebuffer(GL_FRAMEBUFFER, fbo);
            if (s > 0 && resolve.Active()) {
                color = resolve.AttachColor(s, w, h);
            } else {
                glGenRenderbuffers(1, &color);
                glBindRenderbuffer(GL_RENDERBUFFER, color);
                glRenderbufferStorageMultisample(GL_RENDERBUFFER, s, GL_RGBA8, w, h);
                glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color);
            }
            glGenRenderbuffers(1, &depth);
            glBindRenderbuffer(GL_RENDERBUFFER, depth);
            glRenderbufferStorageMultisample(GL_RENDERBUFFER, s, GL_DEPTH24_STENCIL8, w, h);
            glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, depth);
            if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) Warn("frame buffer incomplete");
        };
        makeTarget(frameFbo, frameColor, frameDepth, 0);
        if (samples > 0) makeTarget(msaaFbo, msaaColor, msaaDepth, samples);
        haveFrame = false;
    }

    // Sets the values that stay the same for a whole camera. It leaves the quad program in use, so
    // the caller has to select the surface program again before drawing meshes.
    void SetFrameUniforms(const Camera& cam, const Matrix4x4& viewProj, const Vector3& eye) {
        const RenderSettings& env = RenderSettings::Current();
        const FrameLight light = CurrentLight();
        const SurfaceProgram& surface = programs.surface;
        glUseProgram(surface.id);
        surface.world.Set(env, eye);
        glUniformMatrix4fv(surface.viewProj, 1, GL_FALSE, glm::value_ptr(viewProj));
        SetVec3(surface.lightDir, light.direction);
        SetVec3(surface.lightColor, light.color);
        SetColor3(surface.ambientSky, env.ambientSky);
        SetColor3(surface.ambientGround, env.ambientGround);
        glUniform1i(surface.texture, 0);
        glUniform1i(surface.depthTexture, 1);
        // The first component tells the shader about the depth copy: 0 for none, 1 for
        // perspective, 2 for orthographic. Starting at 0 keeps opaque surfaces from using the copy
        // of an earlier camera.
        glUniform3f(surface.depth, 0.0f, cam.nearClipPlane, cam.farClipPlane);  // until the opaque pass is copied
        glUseProgram(programs.quads.id);
        programs.quads.world.Set(env, eye);
        glUniformMatrix4fv(programs.quads.viewProj, 1, GL_FALSE, glm::value_ptr(viewProj));
        for (int i = 0; i < kQuadTextureSlots; ++i) glUniform1i(programs.quads.textures[i], i);
    }

    /// After the opaque pass of a camera that keeps a depth texture: copy its depth for the
    /// surfaces drawn after it.
    void ShareOpaqueDepth() {
        // The surface program must still be in use here, because the uniform below goes to the
        // current program.
        if (!cameraDepth) return;
        depthCopy.Capture(cameraFbo, cameraFboSize.x, cameraFboSize.y);
        glActiveTexture(GL_TEXTURE1);
        glBindTexture(GL_TEXTURE_2D, depthCopy.Texture());
        // Back to unit 0, where the surface's own texture is expected; a later bind would
        // otherwise replace the depth copy.
        glActiveTexture(GL_TEXTURE0);
        glUniform3f(programs.surface.depth, cameraDepth->orthographic ? 2.0f : 1.0f, cameraDepth->nearClipPlane, cameraDepth->farClipPlane);
    }

    void DrawSky(const Matrix4x4& viewProj, const Vector3& eye) {
        const RenderSettings& env = RenderSettings::Current();
        // The sky is drawn first and leaves depth untouched, so everything drawn afterwards covers
        // it.
        glDisable(GL_DEPTH_TEST);
        glDepthMask(GL_FALSE);
        glDisable(GL_BLEND);
        glUseProgram(programs.sky.id);
        programs.sky.world.Set(env, eye);
        const Matrix4x4 inv = glm::inverse(viewProj);
        glUniformMatrix4fv(programs.sky.invViewProj, 1, GL_FALSE, glm::value_ptr(inv));
        glBindVertexArray(emptyVao);
        // Three vertices make a single triangle; with no buffers in the vertex array, the shader
        // has to work out their positions by itself.
        glDrawArrays(GL_TRIANGLES, 0, 3);
        ++stats.drawCalls;
        // Restores what Frame set up, since the mesh passes after the sky need depth testing and
        // writing.
        glEnable(GL_DEPTH_TEST);
        glDepthMask(GL_TRUE);
    }

    void DrawCamera(Camera& cam) {
        // Into its target texture, or into the frame.
        cameraFbo = cam.targetTexture ? assets.TargetFor(cam.targetTexture) : (samples > 0 ? msaaFbo : frameFbo);
        cameraFboSize = cam.targetTexture ? glm::ivec2(cam.targetTexture->Width(), cam.targetTexture->Height()) : glm::ivec2(width, height);
        cameraDepth = (cam.depthTextureMode & Camera::kDepthTexture) ? &cam : nullptr;
        glBindFramebuffer(GL_FRAMEBUFFER, cameraFbo);
        const Rect pr = cam.PixelRect();
        const GLint x = static_cast<GLint>(pr.x), y = static_cast<GLint>(pr.y);
        const GLsizei w = static_cast<GLsizei>(pr.width), h = static_cast<GLsizei>(pr.height);
        glViewport(x, y, w, h);
        // glClear ignores the viewport but obeys the scissor. Without it, a camera covering half
        // the screen would wipe the other half too.
        glEnable(GL_SCISSOR_TEST);
        glScissor(x, y, w, h);
        // Applied right to left: world to camera space first, then projection.
        const Matrix4x4 viewProj = cam.ProjectionMatrix() * cam.WorldToCameraMatrix();
        const Vector3 eye = cam.GetTransform().Position();
        // glClear leaves depth alone while the mask is off, so it is switched on whatever the
        // previous camera's passes left behind.
        glDepthMask(GL_TRUE);
        switch (cam.clearFlags) {
            case CameraClearFlags::Sky:
                glClear(GL_DEPTH_BUFFER_BIT);
                DrawSky(viewProj, eye);
                break;
            case CameraClearFlags::SolidColor:
                glClearColor(cam.backgroundColor.r, cam.backgroundColor.g, cam.backgroundColor.b, 1.0f);
                glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
                break;
            case CameraClearFlags::DepthOnly: glClear(GL_DEPTH_BUFFER_BIT); break;
            // Keeps colour and depth, so this camera's meshes are still hidden by what was drawn
            // before.
            case CameraClearFlags::Nothing: break;
        }
        glDisable(GL_SCISSOR_TEST);
        SetFrameUniforms(cam, viewProj, eye);
        meshes.Prepare(assets, viewProj, eye, frameNumber);
        glUseProgram(programs.surface.id);
        meshes.DrawOpaque(assets, programs.surface, stats);
        // Between the two mesh passes on purpose: the copy then holds opaque depth only, and
        // transparent surfaces can compare themselves with it.
        ShareOpaqueDepth();
        meshes.DrawTransparent(assets, programs.surface, stats);
        quads.Build(cam, eye, viewProj);
        quads.Draw(assets, programs.quads, stats);
    }

    void Frame(DrawList2D& overlayList) {
        ++frameNumber;
        window.RefreshScreen();
        const glm::ivec2 size = window.DrawableSize();
        EnsureTargets(size.x, size.y);
        glBindFramebuffer(GL_FRAMEBUFFER, samples > 0 ? msaaFbo : frameFbo);
        glViewport(0, 0, width, height);
        glEnable(GL_DEPTH_TEST);
        // Less-or-equal lets a surface drawn again at exactly the same depth pass the test.
        glDepthFunc(GL_LEQUAL);
        glEnable(GL_CULL_FACE);
        glCullFace(GL_BACK);
        // Clockwise triangles face the viewer, the reverse of GL's default; with the default,
        // culling would remove the front sides.
        glFrontFace(GL_CW);
        // Without a camera the frame is the horizon colour, not garbage.
        const Color bg = RenderSettings::Current().skyHorizon;
        glClearColor(bg.r, bg.g, bg.b, 1.0f);
        glDepthMask(GL_TRUE);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

        Camera::SortedCameras(cameras);
        stats.cameras = static_cast<int>(cameras.size());
        for (Camera* cam : cameras) DrawCamera(*cam);
        // The last camera may have drawn into its own texture, so the frame is bound again before
        // the overlay.
        glBindFramebuffer(GL_FRAMEBUFFER, samples > 0 ? msaaFbo : frameFbo);
        overlay.Draw(overlayList, width, height, assets, programs.overlay, stats);

        if (samples > 0 && resolve.Active()) {
            resolve.Resolve(msaaColor, frameFbo, width, height, emptyVao);
        } else if (samples > 0) {
            glBindFramebuffer(GL_READ_FRAMEBUFFER, msaaFbo);
            glBindFramebuffer(GL_DRAW_FRAMEBUFFER, frameFbo);
            // Averages the samples into the plain buffer. GL requires both rectangles to have the
            // same size when the source is multisampled.
            glBlitFramebuffer(0, 0, width, height, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
        }
        haveFrame = true;
        if (!window.IsOffscreen()) {
            glBindFramebuffer(GL_READ_FRAMEBUFFER, frameFbo);
            // Frame buffer 0 is the window's own. The copy matches pixel for pixel because
            // EnsureTargets took the drawable size.
            glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
            glBlitFramebuffer(0, 0, width, height, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
        }
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        window.Present();
        assets.CollectGarbage();
        const GLenum err = glGetError();
        // The code is printed in decimal, so GL_INVALID_ENUM shows as 1280. The static counter
        // stops after five warnings, so an error repeated every frame does not flood the log.
        if (err != GL_NO_ERROR) {
            static int reported = 0;
            if (reported++ < 5) Warn("GL error " + std::to_string(err) + " in frame " + std::to_string(frameNumber));
        }
    }
};

GlRenderer::GlRenderer(Window& window, std::filesystem::path cacheDirectory)
    : impl_(std::make_unique<Impl>(window, stats_, std::move(cacheDirectory))) {
    impl_->Init();
}

GlRenderer::~GlRenderer() { impl_->Shutdown(); }

void GlRenderer::RenderFrame() {
    stats_ = {};
    // The overlay list is filled before Frame draws it and emptied afterwards, so nothing carries
    // over into the next frame.
    PaintOverlay();
    impl_->Frame(overlay_);
    overlay_.Clear();
}

// Reads the resolved buffer, so the call waits for the GPU. When it returns false, the outputs are
// left untouched.
bool GlRenderer::ReadLastFrame(std::vector<std::uint8_t>& rgba, int& width, int& height) {
    if (!impl_->haveFrame) return false;
    width = impl_->width;
    height = impl_->height;
    // Widened before multiplying; 1920 by 1080 takes 8294400 bytes.
    rgba.resize(static_cast<std::size_t>(width) * height * 4);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, impl_->frameFbo);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    // GL reads the bottom row first; callers get image order.
    const std::size_t row = static_cast<std::size_t>(width) * 4;
    std::vector<std::uint8_t> tmp(row);
    // Swaps rows from the outside in. With height 5, rows 0 and 4 and rows 1 and 3 trade places,
    // and row 2 stays.
    for (int y = 0; y < height / 2; ++y) {
        std::uint8_t* a = rgba.data() + row * y;
        std::uint8_t* b = rgba.data() + row * (height - 1 - y);
        std::memcpy(tmp.data(), a, row);
        std::memcpy(a, b, row);
        std::memcpy(b, tmp.data(), row);
    }
    // Blending leaves arbitrary alpha in the frame, which would make parts of a saved image
    // see-through.
    for (std::size_t i = 3; i < rgba.size(); i += 4) rgba[i] = 255;
    return true;
}

Result<void> GlRenderer::WriteScreenshot(const std::string& path) {
    std::vector<std::uint8_t> rgba;
    int w = 0, h = 0;
    if (!ReadLastFrame(rgba, w, h)) return Failure{"cannot write " + path + ": no frame has been rendered yet"};
    return WritePng(path, w, h, rgba, false);
}

void GlRenderer::WaitForGpu() { glFinish(); }

std::size_t GlRenderer::CachedMeshCount() const { return impl_->assets.MeshCount(); }
std::size_t GlRenderer::CachedTextureCount() const { return impl_->assets.TextureCount(); }

// Switches all three passes together, so that a comparison never mixes batched and separate calls.
void GlRenderer::SetBatching(bool on) {
    impl_->meshes.batching = on;
    impl_->quads.merging = on;
    impl_->overlay.merging = on;
}

}  // namespace Engine
