/*
 * Compiles the renderer's four programs through the cache and looks up their uniform locations
 * once, so that passes set uniforms without searching by name. The surface, sky and quad programs
 * share the same sky functions and a WorldUniforms block, which keeps fog and sky consistent
 * between them. Build must run before any pass draws, and Set writes to whichever program is in
 * use, so glUseProgram comes first.
 */
#include "platform/render/GlPrograms.h"

#include <algorithm>
#include <string>

#include "platform/render/shaders/QuadShaders.h"
#include "platform/render/shaders/SkyShaders.h"
#include "platform/render/shaders/SurfaceShaders.h"

namespace Engine {

void SetVec3(GLint location, const Vector3& v) { glUniform3f(location, v.x, v.y, v.z); }
void SetColor3(GLint location, const Color& c) { glUniform3f(location, c.r, c.g, c.b); }

// A name that the linked program does not use gives -1, and GL silently ignores writes to that
// location.
void WorldUniforms::Find(GLuint p) {
    skyTop = glGetUniformLocation(p, "uSkyTop");
    skyHorizon = glGetUniformLocation(p, "uSkyHorizon");
    skyBottom = glGetUniformLocation(p, "uSkyBottom");
    cameraPos = glGetUniformLocation(p, "uCameraPos");
    fogRange = glGetUniformLocation(p, "uFogRange");
}

void WorldUniforms::Set(const RenderSettings& s, const Vector3& eye) const {
    SetColor3(skyTop, s.skyTop);
    SetColor3(skyHorizon, s.skyHorizon);
    SetColor3(skyBottom, s.skyBottom);
    SetVec3(cameraPos, eye);
    // Keeps the end beyond the start, so the range is neither empty nor reversed: start 50 and end
    // 50 send 50 and 50.001. The third component switches fog on or off.
    glUniform3f(fogRange, s.fogStart, std::max(s.fogEnd, s.fogStart + 1e-3f), s.fog ? 1.0f : 0.0f);
}

void GlPrograms::Build(ProgramCache& cache) {
    // The sky functions go between head and body because GLSL needs a function declared before it
    // is called. Only the head can carry the version line.
    const std::string fragSurface = std::string(Shaders::kSurfaceFragmentHead) + Shaders::kSkyFunctions + Shaders::kSurfaceFragmentBody;
    surface.id = cache.Build(Shaders::kSurfaceVertex, fragSurface, "surface");
    surface.world.Find(surface.id);
    // Reads surface.id when called, so the id has to be assigned before the first lookup.
    const auto u = [&](const char* n) { return glGetUniformLocation(surface.id, n); };
    surface.viewProj = u("uViewProj");
    surface.uvTransform = u("uUvTransform");
    surface.texture = u("uTexture");
    surface.material = u("uMaterial");
    surface.fogOn = u("uFogOn");
    surface.lightDir = u("uLightDir");
    surface.lightColor = u("uLightColor");
    surface.ambientSky = u("uAmbientSky");
    surface.ambientGround = u("uAmbientGround");
    surface.depthTexture = u("uDepthTexture");
    surface.depth = u("uDepth");
    surface.depthFade = u("uDepthFade");

    sky.id = cache.Build(Shaders::kSkyVertex, std::string(Shaders::kSkyFragmentHead) + Shaders::kSkyFunctions + Shaders::kSkyFragmentBody, "sky");
    sky.world.Find(sky.id);
    sky.invViewProj = glGetUniformLocation(sky.id, "uInvViewProj");

    quads.id = cache.Build(Shaders::kWorldQuadVertex,
                          std::string(Shaders::kWorldQuadFragmentHead) + Shaders::kSkyFunctions + Shaders::kWorldQuadFragmentBody, "world quads");
    quads.world.Find(quads.id);
    quads.viewProj = glGetUniformLocation(quads.id, "uViewProj");
    // Gives uTexture0 to uTexture3, one sampler per slot; the shader's names have to follow
    // kQuadTextureSlots.
    for (int i = 0; i < kQuadTextureSlots; ++i) quads.textures[i] = glGetUniformLocation(quads.id, ("uTexture" + std::to_string(i)).c_str());

    overlay.id = cache.Build(Shaders::kOverlayVertex, Shaders::kOverlayFragment, "overlay");
    overlay.screenSize = glGetUniformLocation(overlay.id, "uScreenSize");
    overlay.texture = glGetUniformLocation(overlay.id, "uTexture");
}

void GlPrograms::Release() {
    // GL ignores id 0, so this also works before Build, and a second call after the reset below
    // deletes nothing.
    for (GLuint p : {surface.id, sky.id, quads.id, overlay.id}) glDeleteProgram(p);
    surface.id = sky.id = quads.id = overlay.id = 0;
}

}  // namespace Engine
