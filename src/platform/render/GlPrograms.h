#pragma once
// The renderer's shader programs and the locations of the uniforms its passes set. Built once
// with the GL context current, through the program cache (ProgramCache.h).
#include "platform/render/GlApi.h"
#include "platform/render/Lighting.h"
#include "platform/render/ProgramCache.h"

namespace Engine {

/// Uniforms every world-space program shares (sky and fog).
struct WorldUniforms {
    GLint skyTop = -1, skyHorizon = -1, skyBottom = -1, cameraPos = -1, fogRange = -1;
    void Find(GLuint program);
    void Set(const RenderSettings& settings, const Vector3& eye) const;
};

/// Meshes; the matrices, colour and emission come per instance (MeshLayout.h).
struct SurfaceProgram {
    GLuint id = 0;
    WorldUniforms world;
    GLint viewProj, uvTransform, texture, material, fogOn, lightDir, lightColor, ambientSky, ambientGround,
        depthTexture, depth, depthFade;
};

struct SkyProgram {
    GLuint id = 0;
    WorldUniforms world;
    GLint invViewProj;
};

/// World quads: the textures of a call on units 0 to kQuadTextureSlots - 1.
inline constexpr int kQuadTextureSlots = 4;
struct QuadProgram {
    GLuint id = 0;
    WorldUniforms world;
    GLint viewProj;
    GLint textures[kQuadTextureSlots];
};

struct OverlayProgram {
    GLuint id = 0;
    GLint screenSize, texture;
};

struct GlPrograms {
    SurfaceProgram surface;
    SkyProgram sky;
    QuadProgram quads;
    OverlayProgram overlay;

    void Build(ProgramCache& cache);
    void Release();
};

void SetVec3(GLint location, const Vector3& v);
void SetColor3(GLint location, const Color& c);

}  // namespace Engine
