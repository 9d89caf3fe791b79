#include "platform/render/GlRenderer.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <unordered_map>

#include <glm/gtc/type_ptr.hpp>

#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/render/Camera.h"
#include "platform/render/DepthTexture.h"
#include "platform/render/GlApi.h"
#include "platform/render/Lighting.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/MeshUpload.h"
#include "platform/render/Mipmaps.h"
#include "platform/render/MsaaResolve.h"
#include "platform/render/ParticleBurst.h"
#include "platform/render/ProgramCache.h"
#include "platform/render/RenderWorld.h"
#include "platform/render/Screen.h"
#include "platform/render/Screenshot.h"
#include "platform/render/SkinnedMeshRenderer.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/render/TextLabel3D.h"
#include "platform/render/Window.h"
#include "platform/render/shaders/QuadShaders.h"
#include "platform/render/shaders/SkyShaders.h"
#include "platform/render/shaders/SurfaceShaders.h"

namespace Engine {

namespace {

void Warn(const std::string& line) { Log::Warning("render: " + line); }

void SetVec3(GLint loc, const Vector3& v) { glUniform3f(loc, v.x, v.y, v.z); }
void SetColor3(GLint loc, const Color& c) { glUniform3f(loc, c.r, c.g, c.b); }

// Uniforms every world-space program shares (sky and fog).
struct WorldUniforms {
    GLint skyTop = -1, skyHorizon = -1, skyBottom = -1, cameraPos = -1, fogRange = -1;
    void Find(GLuint p) {
        skyTop = glGetUniformLocation(p, "uSkyTop");
        skyHorizon = glGetUniformLocation(p, "uSkyHorizon");
        skyBottom = glGetUniformLocation(p, "uSkyBottom");
        cameraPos = glGetUniformLocation(p, "uCameraPos");
        fogRange = glGetUniformLocation(p, "uFogRange");
    }
    void Set(const RenderSettings& s, const Vector3& eye) const {
        SetColor3(skyTop, s.skyTop);
        SetColor3(skyHorizon, s.skyHorizon);
        SetColor3(skyBottom, s.skyBottom);
        SetVec3(cameraPos, eye);
        glUniform3f(fogRange, s.fogStart, std::max(s.fogEnd, s.fogStart + 1e-3f), s.fog ? 1.0f : 0.0f);
    }
};

struct SurfaceProgram {
    GLuint id = 0;
    WorldUniforms world;
    GLint model, normalMatrix, viewProj, uvTransform, texture, color, emission, material, fogOn, lightDir, lightColor,
        ambientSky, ambientGround, depthTexture, depth, depthFade;
};

struct SkyProgram {
    GLuint id = 0;
    WorldUniforms world;
    GLint invViewProj;
};

struct QuadProgram {
    GLuint id = 0;
    WorldUniforms world;
    GLint viewProj, texture;
};

struct OverlayProgram {
    GLuint id = 0;
    GLint screenSize, texture;
};

struct GpuMesh {
    std::weak_ptr<Mesh> mesh;
    std::uint64_t version = 0;
    GLuint vao = 0, vbo = 0, ibo = 0;
    GLenum indexType = GL_UNSIGNED_SHORT;
    std::vector<PackedMesh::Range> ranges;
};

struct GpuSkinned {
    Ref<SkinnedMeshRenderer> owner;
    GpuMesh buffers;
    PackedMesh packed;  // static channels of the mesh version; positions and normals rewritten each frame
    std::vector<Vector3> positions, normals;
    std::size_t frameSkinned = 0;
};

struct GpuTexture {
    std::weak_ptr<Texture> texture;
    std::uint64_t version = 0;
    GLuint id = 0;
    // Render targets: their frame buffer and depth buffer, and the size they were made at.
    GLuint fbo = 0, depth = 0;
    int width = 0, height = 0;
};

struct QuadVertex {
    Vector3 position;
    Vector2 uv;
    std::uint32_t color;
};

struct QuadBatch {
    const Texture* texture;
    TexturePtr keep;
    std::uint32_t first, count;
};

struct DrawItem {
    GLuint vao;
    GLenum indexType;
    PackedMesh::Range range;
    Material* material;
    Matrix4x4 model;
    float distance;
    std::uint32_t order;  // ties keep the order items were collected in
};

// Far to near; std::sort with the order as tie-break, as std::stable_sort would allocate.
template <class T>
bool FartherFirst(const T& a, const T& b) {
    return a.distance > b.distance || (a.distance == b.distance && a.order < b.order);
}

// World-space pictures, text and particles of one camera, sorted back to front as whole objects.
struct QuadItem {
    enum class Kind { Sprite, Label, Particles } kind;
    Component* component;
    float distance;
    std::uint32_t order;
};

void SetupVertexLayout() {
    const GLsizei stride = kPackedVertexFloats * sizeof(float);
    const int sizes[6] = {3, 3, 4, 2, 2, 4};
    std::size_t offset = 0;
    for (GLuint i = 0; i < 6; ++i) {
        glEnableVertexAttribArray(i);
        glVertexAttribPointer(i, sizes[i], GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(offset));
        offset += sizes[i] * sizeof(float);
    }
}

}  // namespace

struct GlRenderer::Impl {
    Window& window;
    int samples = 0;
    int width = 0, height = 0;
    bool haveFrame = false;
    GLuint msaaFbo = 0, msaaColor = 0, msaaDepth = 0;
    GLuint frameFbo = 0, frameColor = 0, frameDepth = 0;
    // The camera being drawn: its frame buffer and size, and itself when it keeps a depth texture.
    GLuint cameraFbo = 0;
    glm::ivec2 cameraFboSize{0, 0};
    const Camera* cameraDepth = nullptr;
    DepthTextureCopy depthCopy;

    SurfaceProgram surface;
    SkyProgram sky;
    QuadProgram quads;
    OverlayProgram overlay;
    GLuint emptyVao = 0;
    GLuint quadVao = 0, quadVbo = 0, quadIbo = 0;
    GLuint overlayVao = 0, overlayVbo = 0, overlayIbo = 0;

    std::unordered_map<std::uint64_t, GpuMesh> meshes;
    std::unordered_map<std::uint64_t, GpuSkinned> skinned;
    std::unordered_map<std::uint64_t, GpuTexture> textures;
    std::vector<unsigned char> coverageScratch;  // one-channel uploads widened where GL cannot swizzle
    std::vector<unsigned char> mipScratch[2];     // the level being made and the one it is made from
    TexturePtr softDot;
    std::size_t frameNumber = 0;

    // Per-frame scratch, kept between frames.
    PackedMesh packScratch;
    std::vector<Camera*> cameras;
    std::vector<DrawItem> transparent;
    std::vector<QuadItem> quadItems;
    std::vector<QuadVertex> quadVertices;
    std::vector<std::uint32_t> quadIndices;
    std::vector<QuadBatch> quadBatches;
    std::vector<LabelQuad> labelQuads;
    RenderStats* stats = nullptr;

    ProgramCache programs;
    MsaaResolve resolve;

    Impl(Window& w, std::filesystem::path cacheDirectory) : window(w), programs(std::move(cacheDirectory)) {}

    void Init() {
        samples = window.Options().msaaSamples > 1 ? window.Options().msaaSamples : 0;
        GLint maxSamples = 0;
        glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
        samples = std::min(samples, static_cast<int>(maxSamples));

        const std::string fragSurface = std::string(Shaders::kSurfaceFragmentHead) + Shaders::kSkyFunctions + Shaders::kSurfaceFragmentBody;
        surface.id = programs.Build(Shaders::kSurfaceVertex, fragSurface, "surface");
        surface.world.Find(surface.id);
        const auto u = [&](const char* n) { return glGetUniformLocation(surface.id, n); };
        surface.model = u("uModel");
        surface.normalMatrix = u("uNormalMatrix");
        surface.viewProj = u("uViewProj");
        surface.uvTransform = u("uUvTransform");
        surface.texture = u("uTexture");
        surface.color = u("uColor");
        surface.emission = u("uEmission");
        surface.material = u("uMaterial");
        surface.fogOn = u("uFogOn");
        surface.lightDir = u("uLightDir");
        surface.lightColor = u("uLightColor");
        surface.ambientSky = u("uAmbientSky");
        surface.ambientGround = u("uAmbientGround");
        surface.depthTexture = u("uDepthTexture");
        surface.depth = u("uDepth");
        surface.depthFade = u("uDepthFade");

        sky.id = programs.Build(Shaders::kSkyVertex, std::string(Shaders::kSkyFragmentHead) + Shaders::kSkyFunctions + Shaders::kSkyFragmentBody, "sky");
        sky.world.Find(sky.id);
        sky.invViewProj = glGetUniformLocation(sky.id, "uInvViewProj");

        quads.id = programs.Build(Shaders::kWorldQuadVertex,
                                  std::string(Shaders::kWorldQuadFragmentHead) + Shaders::kSkyFunctions + Shaders::kWorldQuadFragmentBody, "world quads");
        quads.world.Find(quads.id);
        quads.viewProj = glGetUniformLocation(quads.id, "uViewProj");
        quads.texture = glGetUniformLocation(quads.id, "uTexture");

        overlay.id = programs.Build(Shaders::kOverlayVertex, Shaders::kOverlayFragment, "overlay");
        overlay.screenSize = glGetUniformLocation(overlay.id, "uScreenSize");
        overlay.texture = glGetUniformLocation(overlay.id, "uTexture");
        if (samples > 0) resolve.Build(programs);

        glGenVertexArrays(1, &emptyVao);

        glGenVertexArrays(1, &quadVao);
        glGenBuffers(1, &quadVbo);
        glGenBuffers(1, &quadIbo);
        glBindVertexArray(quadVao);
        glBindBuffer(GL_ARRAY_BUFFER, quadVbo);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, quadIbo);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(QuadVertex), reinterpret_cast<const void*>(offsetof(QuadVertex, position)));
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(QuadVertex), reinterpret_cast<const void*>(offsetof(QuadVertex, uv)));
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(QuadVertex), reinterpret_cast<const void*>(offsetof(QuadVertex, color)));

        glGenVertexArrays(1, &overlayVao);
        glGenBuffers(1, &overlayVbo);
        glGenBuffers(1, &overlayIbo);
        glBindVertexArray(overlayVao);
        glBindBuffer(GL_ARRAY_BUFFER, overlayVbo);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, overlayIbo);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex2D), reinterpret_cast<const void*>(offsetof(Vertex2D, position)));
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex2D), reinterpret_cast<const void*>(offsetof(Vertex2D, uv)));
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(Vertex2D), reinterpret_cast<const void*>(offsetof(Vertex2D, color)));
        glBindVertexArray(0);

        // A soft round dot for particles: full in the middle, fading to nothing at the rim.
        softDot = std::make_shared<Texture>("particle dot", 64, 64);
        for (int y = 0; y < 64; ++y) {
            for (int x = 0; x < 64; ++x) {
                const float dx = (static_cast<float>(x) + 0.5f) / 32.0f - 1.0f, dy = (static_cast<float>(y) + 0.5f) / 32.0f - 1.0f;
                const float r = std::sqrt(dx * dx + dy * dy);
                const float a = Clamp01((1.0f - r) * 3.0f);
                softDot->SetPixel(x, y, {1, 1, 1, a * a * (3.0f - 2.0f * a)});
            }
        }
    }

    void Shutdown() {
        for (auto& [id, m] : meshes) DeleteMesh(m);
        for (auto& [id, s] : skinned) DeleteMesh(s.buffers);
        for (auto& [id, t] : textures) DeleteTexture(t);
        meshes.clear();
        skinned.clear();
        textures.clear();
        DeleteTargets();
        depthCopy.Release();
        for (GLuint p : {surface.id, sky.id, quads.id, overlay.id}) glDeleteProgram(p);
        resolve.Release();
        GLuint vaos[3] = {emptyVao, quadVao, overlayVao};
        glDeleteVertexArrays(3, vaos);
        GLuint buffers[4] = {quadVbo, quadIbo, overlayVbo, overlayIbo};
        glDeleteBuffers(4, buffers);
    }

    static void DeleteMesh(GpuMesh& m) {
        glDeleteVertexArrays(1, &m.vao);
        glDeleteBuffers(1, &m.vbo);
        glDeleteBuffers(1, &m.ibo);
        m.vao = m.vbo = m.ibo = 0;
    }

    void DeleteTargets() {
        GLuint fbos[2] = {msaaFbo, frameFbo};
        glDeleteFramebuffers(2, fbos);
        // The multisampled colour is a texture when our program resolves it.
        if (resolve.Active()) glDeleteTextures(1, &msaaColor);
        GLuint rbs[4] = {resolve.Active() ? 0 : msaaColor, msaaDepth, frameColor, frameDepth};
        glDeleteRenderbuffers(4, rbs);
        msaaFbo = frameFbo = msaaColor = msaaDepth = frameColor = frameDepth = 0;
    }

    void EnsureTargets(int w, int h) {
        if (w == width && h == height && frameFbo) return;
        DeleteTargets();
        width = w;
        height = h;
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

    // --- assets -----------------------------------------------------------------------------

    GpuMesh* MeshFor(const MeshPtr& mesh) {
        if (!mesh) return nullptr;
        GpuMesh& g = meshes[mesh->InstanceId()];
        if (g.vao == 0 || g.version != mesh->Version()) {
            if (g.vao == 0) {
                glGenVertexArrays(1, &g.vao);
                glGenBuffers(1, &g.vbo);
                glGenBuffers(1, &g.ibo);
                glBindVertexArray(g.vao);
                glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
                glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
                SetupVertexLayout();
                glBindVertexArray(0);
            }
            g.mesh = mesh;
            g.version = mesh->Version();
            PackMesh(*mesh, packScratch);
            for (const std::string& p : packScratch.problems) Warn("mesh \"" + mesh->Name() + "\": " + p);
            Upload(g, packScratch, GL_STATIC_DRAW);
            ++stats->meshUploads;
        }
        return &g;
    }

    void Upload(GpuMesh& g, const PackedMesh& packed, GLenum usage) {
        glBindVertexArray(g.vao);
        glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(packed.vertices.size() * sizeof(float)), packed.vertices.data(), usage);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(packed.indices.size()), packed.indices.data(), GL_STATIC_DRAW);
        glBindVertexArray(0);
        g.indexType = packed.indexSize == 4 ? GL_UNSIGNED_INT : GL_UNSIGNED_SHORT;
        g.ranges = packed.submeshes;
    }

    GLuint TextureFor(const Texture* tex, const TexturePtr& owner) {
        if (!tex) tex = Texture::White().get();
        GpuTexture& g = textures[tex->InstanceId()];
        if (g.id == 0 || g.version != tex->Version()) {
            if (g.id == 0) glGenTextures(1, &g.id);
            if (owner && owner.get() == tex) g.texture = owner;
            if (tex == Texture::White().get()) g.texture = Texture::White();
            g.version = tex->Version();
            glBindTexture(GL_TEXTURE_2D, g.id);
            glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
            const unsigned char* pixels = tex->IsRenderTarget() ? nullptr : tex->Pixels().data();
            const bool mipmapped = tex->mipmaps && pixels;
            UploadLevels(*tex, pixels, mipmapped);
            const bool point = tex->filter == FilterMode::Point;
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, point ? GL_NEAREST : GL_LINEAR);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER,
                            tex->mipmaps ? (point ? GL_NEAREST_MIPMAP_NEAREST : GL_LINEAR_MIPMAP_LINEAR) : (point ? GL_NEAREST : GL_LINEAR));
            const GLint wrap = tex->wrap == WrapMode::Repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
        }
        return g.id;
    }

    // Level 0, and with `mipmapped` every smaller level, halved here rather than by glGenerateMipmap
    // (see Mipmaps.h).
    void UploadLevels(const Texture& tex, const unsigned char* pixels, bool mipmapped) {
        const bool r8 = tex.Format() == TextureFormat::R8;
        const int levels = mipmapped ? MipLevelCount(tex.Width(), tex.Height()) : 1;
        int w = tex.Width(), h = tex.Height();
        for (int level = 0; level < levels; ++level) {
            if (level > 0) {
                std::vector<unsigned char>& half = mipScratch[level % 2];
                HalveImage(pixels, w, h, tex.BytesPerPixel(), half);
                pixels = half.data();
                w = std::max(1, w / 2);
                h = std::max(1, h / 2);
            }
            if (r8) {
                // One-channel atlases read as white with the coverage as alpha.
                GlApi::UploadCoverageTexture(level, w, h, pixels, coverageScratch);
            } else {
                glTexImage2D(GL_TEXTURE_2D, level, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
            }
        }
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, levels - 1);
    }

    // The frame buffer drawing into a render-target texture, made (again) when its size changes.
    GLuint TargetFor(const TexturePtr& tex) {
        const GLuint color = TextureFor(tex.get(), tex);
        GpuTexture& g = textures[tex->InstanceId()];
        if (g.fbo == 0 || g.width != tex->Width() || g.height != tex->Height()) {
            if (g.fbo == 0) {
                glGenFramebuffers(1, &g.fbo);
                glGenRenderbuffers(1, &g.depth);
            }
            g.width = tex->Width();
            g.height = tex->Height();
            glBindRenderbuffer(GL_RENDERBUFFER, g.depth);
            glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, g.width, g.height);
            glBindFramebuffer(GL_FRAMEBUFFER, g.fbo);
            glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, color, 0);
            glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, g.depth);
            if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) Warn("render target incomplete: " + tex->Name());
        }
        return g.fbo;
    }

    static void DeleteTexture(GpuTexture& t) {
        glDeleteTextures(1, &t.id);
        if (t.fbo) glDeleteFramebuffers(1, &t.fbo);
        if (t.depth) glDeleteRenderbuffers(1, &t.depth);
        t = {};
    }

    void CollectGarbage() {
        for (auto it = meshes.begin(); it != meshes.end();) {
            if (it->second.mesh.expired()) {
                DeleteMesh(it->second);
                it = meshes.erase(it);
            } else {
                ++it;
            }
        }
        for (auto it = skinned.begin(); it != skinned.end();) {
            if (!it->second.owner) {
                DeleteMesh(it->second.buffers);
                it = skinned.erase(it);
            } else {
                ++it;
            }
        }
        for (auto it = textures.begin(); it != textures.end();) {
            if (it->second.texture.expired()) {
                DeleteTexture(it->second);
                it = textures.erase(it);
            } else {
                ++it;
            }
        }
    }

    // --- skinning ----------------------------------------------------------------------------

    GpuSkinned* SkinnedFor(SkinnedMeshRenderer& r) {
        if (!r.sharedMesh) return nullptr;
        GpuSkinned& s = skinned[r.InstanceId()];
        if (s.frameSkinned == frameNumber && s.buffers.vao != 0) return &s;
        s.owner = &r;
        const MeshPtr& mesh = r.sharedMesh;
        if (s.buffers.vao == 0) {
            glGenVertexArrays(1, &s.buffers.vao);
            glGenBuffers(1, &s.buffers.vbo);
            glGenBuffers(1, &s.buffers.ibo);
            glBindVertexArray(s.buffers.vao);
            glBindBuffer(GL_ARRAY_BUFFER, s.buffers.vbo);
            glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, s.buffers.ibo);
            SetupVertexLayout();
            glBindVertexArray(0);
        }
        const bool newMesh = s.buffers.mesh.lock() != mesh || s.buffers.version != mesh->Version();
        if (newMesh) {
            s.buffers.mesh = mesh;
            s.buffers.version = mesh->Version();
            PackMesh(*mesh, s.packed);
            for (const std::string& p : s.packed.problems) Warn("skinned mesh \"" + mesh->Name() + "\": " + p);
            ++stats->meshUploads;
        }
        r.SkinWorld(s.positions, s.normals);
        float* v = s.packed.vertices.data();
        const std::size_t n = std::min(s.positions.size(), s.packed.vertices.size() / kPackedVertexFloats);
        for (std::size_t i = 0; i < n; ++i, v += kPackedVertexFloats) {
            std::memcpy(v, &s.positions[i], sizeof(Vector3));
            if (i < s.normals.size()) std::memcpy(v + 3, &s.normals[i], sizeof(Vector3));
        }
        if (newMesh) {
            Upload(s.buffers, s.packed, GL_DYNAMIC_DRAW);
        } else {
            glBindBuffer(GL_ARRAY_BUFFER, s.buffers.vbo);
            glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(s.packed.vertices.size() * sizeof(float)), s.packed.vertices.data());
        }
        s.frameSkinned = frameNumber;
        return &s;
    }

    // --- drawing -----------------------------------------------------------------------------

    void SetFrameUniforms(const Camera& cam, const Matrix4x4& viewProj, const Vector3& eye) {
        const RenderSettings& env = RenderSettings::Current();
        const FrameLight light = CurrentLight();
        glUseProgram(surface.id);
        surface.world.Set(env, eye);
        glUniformMatrix4fv(surface.viewProj, 1, GL_FALSE, glm::value_ptr(viewProj));
        SetVec3(surface.lightDir, light.direction);
        SetVec3(surface.lightColor, light.color);
        SetColor3(surface.ambientSky, env.ambientSky);
        SetColor3(surface.ambientGround, env.ambientGround);
        glUniform1i(surface.texture, 0);
        glUniform1i(surface.depthTexture, 1);
        glUniform3f(surface.depth, 0.0f, cam.nearClipPlane, cam.farClipPlane);  // until the opaque pass is copied
        glUseProgram(quads.id);
        quads.world.Set(env, eye);
        glUniformMatrix4fv(quads.viewProj, 1, GL_FALSE, glm::value_ptr(viewProj));
        glUniform1i(quads.texture, 0);
    }

    /// After the opaque pass of a camera that keeps a depth texture: copy its depth for the
    /// surfaces drawn after it.
    void ShareOpaqueDepth() {
        if (!cameraDepth) return;
        depthCopy.Capture(cameraFbo, cameraFboSize.x, cameraFboSize.y);
        glActiveTexture(GL_TEXTURE1);
        glBindTexture(GL_TEXTURE_2D, depthCopy.Texture());
        glActiveTexture(GL_TEXTURE0);
        glUniform3f(surface.depth, cameraDepth->orthographic ? 2.0f : 1.0f, cameraDepth->nearClipPlane, cameraDepth->farClipPlane);
    }

    void DrawSky(const Matrix4x4& viewProj, const Vector3& eye) {
        const RenderSettings& env = RenderSettings::Current();
        glDisable(GL_DEPTH_TEST);
        glDepthMask(GL_FALSE);
        glDisable(GL_BLEND);
        glUseProgram(sky.id);
        sky.world.Set(env, eye);
        const Matrix4x4 inv = glm::inverse(viewProj);
        glUniformMatrix4fv(sky.invViewProj, 1, GL_FALSE, glm::value_ptr(inv));
        glBindVertexArray(emptyVao);
        glDrawArrays(GL_TRIANGLES, 0, 3);
        ++stats->drawCalls;
        glEnable(GL_DEPTH_TEST);
        glDepthMask(GL_TRUE);
    }

    void ApplyBlend(BlendMode mode) {
        if (mode == BlendMode::Opaque) {
            glDisable(GL_BLEND);
            glDepthMask(GL_TRUE);
            return;
        }
        glEnable(GL_BLEND);
        glDepthMask(GL_FALSE);
        glBlendFuncSeparate(GL_SRC_ALPHA, mode == BlendMode::Additive ? GL_ONE : GL_ONE_MINUS_SRC_ALPHA, GL_ONE,
                            GL_ONE_MINUS_SRC_ALPHA);
    }

    void DrawSurface(const DrawItem& item) {
        const Material& m = *item.material;
        if (item.range.count == 0) return;
        glUniformMatrix4fv(surface.model, 1, GL_FALSE, glm::value_ptr(item.model));
        const glm::mat3 normalMatrix = glm::transpose(glm::inverse(glm::mat3(item.model)));
        glUniformMatrix3fv(surface.normalMatrix, 1, GL_FALSE, glm::value_ptr(normalMatrix));
        glUniform4f(surface.uvTransform, m.textureScale.x, m.textureScale.y, m.textureOffset.x, m.textureOffset.y);
        glUniform4f(surface.color, m.color.r, m.color.g, m.color.b, m.color.a);
        glUniform3f(surface.emission, m.emission.r, m.emission.g, m.emission.b);
        glUniform3f(surface.material, m.shading == ShadingMode::Lit ? 1.0f : 0.0f, Clamp01(m.wrap), Clamp01(m.rim));
        glUniform1f(surface.fogOn, m.fog ? 1.0f : 0.0f);
        glUniform1f(surface.depthFade, m.depthFade);
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, TextureFor(m.mainTexture.get(), m.mainTexture));
        if (m.doubleSided) {
            glDisable(GL_CULL_FACE);
        } else {
            glEnable(GL_CULL_FACE);
        }
        GlApi::SetWireframe(m.wireframe);
        // A mirroring transform turns the winding around.
        glFrontFace(glm::determinant(glm::mat3(item.model)) < 0.0f ? GL_CCW : GL_CW);
        glBindVertexArray(item.vao);
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(item.range.count), item.indexType,
                       reinterpret_cast<const void*>(item.range.byteOffset));
        ++stats->drawCalls;
        stats->triangles += item.range.count / 3;
        if (m.wireframe) GlApi::SetWireframe(false);
    }

    void CollectMeshItems(GLuint vao, GLenum indexType, const std::vector<PackedMesh::Range>& ranges,
                          const RendererComponent& r, const Matrix4x4& model, const Vector3& eye, const Vector3& centre) {
        for (std::size_t s = 0; s < ranges.size(); ++s) {
            const MaterialPtr& mat = r.MaterialFor(s);
            if (!mat || ranges[s].count == 0) continue;
            DrawItem item{vao, indexType, ranges[s], mat.get(), model, glm::length(centre - eye),
                          static_cast<std::uint32_t>(transparent.size())};
            if (mat->blend == BlendMode::Opaque) {
                DrawSurface(item);
            } else {
                transparent.push_back(item);
            }
        }
    }

    // The six planes of the view volume, inward facing, from the camera's view-projection.
    Vector4 frustum[6];
    void SetFrustum(const Matrix4x4& vp) {
        const auto row = [&](int i) { return Vector4(vp[0][i], vp[1][i], vp[2][i], vp[3][i]); };
        const Vector4 r0 = row(0), r1 = row(1), r2 = row(2), r3 = row(3);
        const Vector4 planes[6] = {r3 + r0, r3 - r0, r3 + r1, r3 - r1, r3 + r2, r3 - r2};
        for (int i = 0; i < 6; ++i) frustum[i] = planes[i] / std::max(glm::length(Vector3(planes[i])), 1e-12f);
    }
    bool Visible(const Mesh& mesh, const Matrix4x4& model) const {
        const Bounds& b = mesh.bounds;
        // Bounds never computed (all zero) cannot say anything: draw.
        if (b.extents == Vector3(0) && b.center == Vector3(0)) return true;
        const Vector3 centre = TransformPoint(model, b.center);
        const float scale = std::max(glm::length(Vector3(model[0])), std::max(glm::length(Vector3(model[1])), glm::length(Vector3(model[2]))));
        const float radius = glm::length(b.extents) * scale;
        for (const Vector4& p : frustum) {
            if (glm::dot(Vector3(p), centre) + p.w < -radius) return false;
        }
        return true;
    }

    void DrawMeshes(const Vector3& eye) {
        glUseProgram(surface.id);
        ApplyBlend(BlendMode::Opaque);
        transparent.clear();
        for (MeshRenderer* r : RenderWorld::Get().meshRenderers) {
            const MeshFilter* filter = r->GetGameObject().GetComponent<MeshFilter>();
            if (!filter || !filter->sharedMesh) continue;
            const Matrix4x4 model = r->GetTransform().LocalToWorldMatrix();
            if (!Visible(*filter->sharedMesh, model)) continue;
            GpuMesh* g = MeshFor(filter->sharedMesh);
            const Vector3 centre = TransformPoint(model, filter->sharedMesh->bounds.center);
            CollectMeshItems(g->vao, g->indexType, g->ranges, *r, model, eye, centre);
        }
        for (SkinnedMeshRenderer* r : RenderWorld::Get().skinnedRenderers) {
            GpuSkinned* s = SkinnedFor(*r);
            if (!s) continue;
            const Vector3 centre = r->rootBone ? r->rootBone->Position() : r->GetTransform().Position();
            CollectMeshItems(s->buffers.vao, s->buffers.indexType, s->buffers.ranges, *r, Matrix4x4(1.0f), eye, centre);
        }
        ShareOpaqueDepth();
        std::sort(transparent.begin(), transparent.end(), FartherFirst<DrawItem>);
        for (const DrawItem& item : transparent) {
            ApplyBlend(item.material->blend);
            DrawSurface(item);
        }
        ApplyBlend(BlendMode::Opaque);
    }

    void PushQuad(const Texture* tex, const TexturePtr& keep, const Vector3 corners[4], const Vector2& uvMin, const Vector2& uvMax,
                  std::uint32_t color) {
        if (quadBatches.empty() || quadBatches.back().texture != tex) {
            quadBatches.push_back({tex, keep, static_cast<std::uint32_t>(quadIndices.size()), 0});
        }
        const std::uint32_t base = static_cast<std::uint32_t>(quadVertices.size());
        quadVertices.push_back({corners[0], uvMin, color});
        quadVertices.push_back({corners[1], {uvMax.x, uvMin.y}, color});
        quadVertices.push_back({corners[2], uvMax, color});
        quadVertices.push_back({corners[3], {uvMin.x, uvMax.y}, color});
        for (std::uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) quadIndices.push_back(base + i);
        quadBatches.back().count += 6;
    }

    void BuildQuads(const Camera& cam, const Vector3& eye) {
        quadItems.clear();
        quadVertices.clear();
        quadIndices.clear();
        quadBatches.clear();
        const RenderWorld& world = RenderWorld::Get();
        const Quaternion camRot = cam.GetTransform().Rotation();
        // Depth along the view, not distance: a caption lying just in front of a wide board is
        // nearer the camera than the board's centre even when it sits off to the side.
        const Vector3 camForward = camRot * Vectors::Forward;
        const auto depthOf = [&](const Component& c) { return glm::dot(c.GetTransform().Position() - eye, camForward); };
        const auto spriteDepth = [&](const SpriteRenderer& s) { return depthOf(s) - 1e-3f * static_cast<float>(s.sortingOrder); };
        const auto add = [&](QuadItem::Kind kind, Component* c, float depth) {
            quadItems.push_back({kind, c, depth, static_cast<std::uint32_t>(quadItems.size())});
        };
        for (SpriteRenderer* s : world.sprites) add(QuadItem::Kind::Sprite, s, spriteDepth(*s));
        for (TextLabel3D* l : world.labels) {
            if (l->text.empty()) continue;
            // Text printed on a sprite sorts just in front of that sprite: measured at its own origin,
            // a caption at the far end of a row would sort behind the row once the camera turns.
            const SpriteRenderer* backing = l->GetGameObject().GetComponentInParent<SpriteRenderer>();
            add(QuadItem::Kind::Label, l, backing ? spriteDepth(*backing) - 5e-4f : depthOf(*l));
        }
        for (ParticleBurst* p : world.particles) {
            if (p->IsPlaying()) add(QuadItem::Kind::Particles, p, depthOf(*p));
        }
        std::sort(quadItems.begin(), quadItems.end(), FartherFirst<QuadItem>);

        const Vector3 camRight = camRot * Vectors::Right, camUp = camRot * Vectors::Up;
        for (const QuadItem& item : quadItems) {
            if (item.kind == QuadItem::Kind::Sprite) {
                const auto& s = *static_cast<SpriteRenderer*>(item.component);
                Vector2 lo, hi;
                s.LocalRect(lo, hi);
                const Matrix4x4 m = s.GetTransform().LocalToWorldMatrix();
                const Vector3 c[4] = {TransformPoint(m, {lo.x, lo.y, 0}), TransformPoint(m, {hi.x, lo.y, 0}),
                                      TransformPoint(m, {hi.x, hi.y, 0}), TransformPoint(m, {lo.x, hi.y, 0})};
                Vector2 uvMin = s.sprite ? s.sprite->UvMin() : Vector2(0), uvMax = s.sprite ? s.sprite->UvMax() : Vector2(1);
                if (s.flipX) std::swap(uvMin.x, uvMax.x);
                if (s.flipY) std::swap(uvMin.y, uvMax.y);
                const TexturePtr& tex = s.sprite && s.sprite->GetTexture() ? s.sprite->GetTexture() : Texture::White();
                PushQuad(tex.get(), tex, c, uvMin, uvMax, PackColor(s.color));
            } else if (item.kind == QuadItem::Kind::Label) {
                const auto& l = *static_cast<TextLabel3D*>(item.component);
                const FontPtr font = l.GetFont();
                if (!font) continue;
                l.Layout(labelQuads);
                const Transform& t = l.GetTransform();
                const std::uint32_t color = PackColor(l.color);
                Matrix4x4 m = t.LocalToWorldMatrix();
                if (l.faceCamera) m = TRS(t.Position(), camRot, t.LossyScale());
                const auto push = [&](Vector2 offset, std::uint32_t packed) {
                    for (const LabelQuad& q : labelQuads) {
                        const Vector2 a = q.min + offset, b = q.max + offset;
                        const Vector3 c[4] = {TransformPoint(m, {a.x, a.y, 0}), TransformPoint(m, {b.x, a.y, 0}),
                                              TransformPoint(m, {b.x, b.y, 0}), TransformPoint(m, {a.x, b.y, 0})};
                        PushQuad(font->Atlas().get(), font->Atlas(), c, q.uvMin, q.uvMax, packed);
                    }
                };
                if (l.shadowColor.a > 0.0f) {
                    Color shadow = l.shadowColor;
                    shadow.a *= l.color.a;
                    push(l.shadowOffset * l.fontSize, PackColor(shadow));
                }
                push(Vector2(0), color);
            } else {
                const auto& p = *static_cast<ParticleBurst*>(item.component);
                const Vector3 scale = p.GetTransform().LossyScale();
                const float k = std::max(std::fabs(scale.x), std::max(std::fabs(scale.y), std::fabs(scale.z)));
                const auto& list = p.Particles();
                for (std::size_t i = 0; i < p.AliveCount(); ++i) {
                    const Particle& q = list[i];
                    const float half = q.size * k * 0.5f;
                    if (half <= 0.0f) continue;
                    Color c = q.color;
                    if (p.fadeOut) c.a *= 1.0f - Clamp01(q.age / q.lifetime);
                    const Vector3 r = camRight * half, u = camUp * half;
                    const Vector3 corners[4] = {q.position - r - u, q.position + r - u, q.position + r + u, q.position - r + u};
                    PushQuad(softDot.get(), softDot, corners, Vector2(0), Vector2(1), PackColor(c));
                }
            }
        }
    }

    void DrawQuads() {
        if (quadIndices.empty()) return;
        glUseProgram(quads.id);
        glBindVertexArray(quadVao);
        glBindBuffer(GL_ARRAY_BUFFER, quadVbo);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(quadVertices.size() * sizeof(QuadVertex)), quadVertices.data(), GL_STREAM_DRAW);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(quadIndices.size() * 4), quadIndices.data(), GL_STREAM_DRAW);
        glDisable(GL_CULL_FACE);
        ApplyBlend(BlendMode::Transparent);
        glActiveTexture(GL_TEXTURE0);
        for (const QuadBatch& b : quadBatches) {
            glBindTexture(GL_TEXTURE_2D, TextureFor(b.texture, b.keep));
            glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(b.count), GL_UNSIGNED_INT, reinterpret_cast<const void*>(b.first * 4u));
            ++stats->drawCalls;
            stats->triangles += b.count / 3;
        }
        glBindVertexArray(0);
        ApplyBlend(BlendMode::Opaque);
        glEnable(GL_CULL_FACE);
    }

    void DrawOverlay(const DrawList2D& list) {
        if (list.Empty()) return;
        glViewport(0, 0, width, height);
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_CULL_FACE);
        glEnable(GL_BLEND);
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        glUseProgram(overlay.id);
        glUniform2f(overlay.screenSize, static_cast<float>(width), static_cast<float>(height));
        glUniform1i(overlay.texture, 0);
        glBindVertexArray(overlayVao);
        glBindBuffer(GL_ARRAY_BUFFER, overlayVbo);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(list.Vertices().size() * sizeof(Vertex2D)), list.Vertices().data(), GL_STREAM_DRAW);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(list.Indices().size() * 4), list.Indices().data(), GL_STREAM_DRAW);
        glActiveTexture(GL_TEXTURE0);
        for (const DrawCommand2D& cmd : list.Commands()) {
            if (cmd.indexCount == 0) continue;
            if (cmd.clipped) {
                if (cmd.clip.width <= 0 || cmd.clip.height <= 0) continue;
                glEnable(GL_SCISSOR_TEST);
                glScissor(static_cast<GLint>(std::floor(cmd.clip.x)), static_cast<GLint>(std::floor(cmd.clip.y)),
                          static_cast<GLsizei>(std::ceil(cmd.clip.width)), static_cast<GLsizei>(std::ceil(cmd.clip.height)));
            } else {
                glDisable(GL_SCISSOR_TEST);
            }
            glBindTexture(GL_TEXTURE_2D, TextureFor(cmd.texture.get(), cmd.texture));
            glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(cmd.indexCount), GL_UNSIGNED_INT,
                           reinterpret_cast<const void*>(static_cast<std::size_t>(cmd.firstIndex) * 4u));
            ++stats->drawCalls;
        }
        glDisable(GL_SCISSOR_TEST);
        glBindVertexArray(0);
        glDisable(GL_BLEND);
        glEnable(GL_DEPTH_TEST);
    }

    void DrawCamera(Camera& cam) {
        // Into its target texture, or into the frame.
        cameraFbo = cam.targetTexture ? TargetFor(cam.targetTexture) : (samples > 0 ? msaaFbo : frameFbo);
        cameraFboSize = cam.targetTexture ? glm::ivec2(cam.targetTexture->Width(), cam.targetTexture->Height()) : glm::ivec2(width, height);
        cameraDepth = (cam.depthTextureMode & Camera::kDepthTexture) ? &cam : nullptr;
        glBindFramebuffer(GL_FRAMEBUFFER, cameraFbo);
        const Rect pr = cam.PixelRect();
        const GLint x = static_cast<GLint>(pr.x), y = static_cast<GLint>(pr.y);
        const GLsizei w = static_cast<GLsizei>(pr.width), h = static_cast<GLsizei>(pr.height);
        glViewport(x, y, w, h);
        glEnable(GL_SCISSOR_TEST);
        glScissor(x, y, w, h);
        const Matrix4x4 viewProj = cam.ProjectionMatrix() * cam.WorldToCameraMatrix();
        const Vector3 eye = cam.GetTransform().Position();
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
            case CameraClearFlags::Nothing: break;
        }
        glDisable(GL_SCISSOR_TEST);
        SetFrameUniforms(cam, viewProj, eye);
        SetFrustum(viewProj);
        DrawMeshes(eye);
        BuildQuads(cam, eye);
        DrawQuads();
    }

    void Frame(DrawList2D& overlayList) {
        ++frameNumber;
        window.RefreshScreen();
        const glm::ivec2 size = window.DrawableSize();
        EnsureTargets(size.x, size.y);
        glBindFramebuffer(GL_FRAMEBUFFER, samples > 0 ? msaaFbo : frameFbo);
        glViewport(0, 0, width, height);
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
        glEnable(GL_CULL_FACE);
        glCullFace(GL_BACK);
        glFrontFace(GL_CW);
        // Without a camera the frame is the horizon colour, not garbage.
        const Color bg = RenderSettings::Current().skyHorizon;
        glClearColor(bg.r, bg.g, bg.b, 1.0f);
        glDepthMask(GL_TRUE);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

        Camera::SortedCameras(cameras);
        stats->cameras = static_cast<int>(cameras.size());
        for (Camera* cam : cameras) DrawCamera(*cam);
        glBindFramebuffer(GL_FRAMEBUFFER, samples > 0 ? msaaFbo : frameFbo);
        DrawOverlay(overlayList);

        if (samples > 0 && resolve.Active()) {
            resolve.Resolve(msaaColor, frameFbo, width, height, emptyVao);
        } else if (samples > 0) {
            glBindFramebuffer(GL_READ_FRAMEBUFFER, msaaFbo);
            glBindFramebuffer(GL_DRAW_FRAMEBUFFER, frameFbo);
            glBlitFramebuffer(0, 0, width, height, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
        }
        haveFrame = true;
        if (!window.IsOffscreen()) {
            glBindFramebuffer(GL_READ_FRAMEBUFFER, frameFbo);
            glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
            glBlitFramebuffer(0, 0, width, height, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
        }
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        window.Present();
        CollectGarbage();
        const GLenum err = glGetError();
        if (err != GL_NO_ERROR) {
            static int reported = 0;
            if (reported++ < 5) Warn("GL error " + std::to_string(err) + " in frame " + std::to_string(frameNumber));
        }
    }
};

GlRenderer::GlRenderer(Window& window, std::filesystem::path cacheDirectory)
    : impl_(std::make_unique<Impl>(window, std::move(cacheDirectory))) {
    impl_->stats = &stats_;
    impl_->Init();
}

GlRenderer::~GlRenderer() { impl_->Shutdown(); }

void GlRenderer::RenderFrame() {
    stats_ = {};
    PaintOverlay();
    impl_->Frame(overlay_);
    overlay_.Clear();
}

bool GlRenderer::ReadLastFrame(std::vector<std::uint8_t>& rgba, int& width, int& height) {
    if (!impl_->haveFrame) return false;
    width = impl_->width;
    height = impl_->height;
    rgba.resize(static_cast<std::size_t>(width) * height * 4);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, impl_->frameFbo);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    // GL reads the bottom row first; callers get image order.
    const std::size_t row = static_cast<std::size_t>(width) * 4;
    std::vector<std::uint8_t> tmp(row);
    for (int y = 0; y < height / 2; ++y) {
        std::uint8_t* a = rgba.data() + row * y;
        std::uint8_t* b = rgba.data() + row * (height - 1 - y);
        std::memcpy(tmp.data(), a, row);
        std::memcpy(a, b, row);
        std::memcpy(b, tmp.data(), row);
    }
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

std::size_t GlRenderer::CachedMeshCount() const { return impl_->meshes.size(); }
std::size_t GlRenderer::CachedTextureCount() const { return impl_->textures.size(); }

}  // namespace Engine
