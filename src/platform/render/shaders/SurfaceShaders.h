/*
 * Holds GLSL source in pieces. The vertex shader is complete by itself, while a fragment shader is
 * joined from a head, kSkyFunctions and a body, in that order: the head carries the #version line
 * that GLSL wants first, and the body calls SkyColor and ApplyFog and reads uCameraPos, which
 * kSkyFunctions declares. The vertex stage hands over world position, normal, texture coordinates
 * and colours; the fragment stage lights them, adds emission, fades alpha near opaque depth and
 * blends in the fog last.
 */
#pragma once
// The mesh shader family: lit (soft wrap lambert, sky/ground ambient, rim) and unlit surfaces,
// both fading into the sky gradient with distance. The model and normal matrices, the material's
// colour and its emission come per instance (MeshLayout.h); skinned meshes arrive already in world
// space, with identity matrices.
namespace Engine::Shaders {

/// Shared by every world-space shader: the sky gradient and the fog towards it.
inline constexpr const char* kSkyFunctions = R"(
uniform vec3 uSkyTop;
uniform vec3 uSkyHorizon;
uniform vec3 uSkyBottom;
uniform vec3 uCameraPos;
uniform vec3 uFogRange; // start, end, 1 when fog is on

vec3 SkyColor(vec3 dir) {
    float y = clamp(dir.y, -1.0, 1.0);
    if (y >= 0.0) return mix(uSkyHorizon, uSkyTop, pow(y, 0.4));
    return mix(uSkyHorizon, uSkyBottom, pow(-y, 0.45));
}

vec3 ApplyFog(vec3 color, vec3 worldPos, float enabled) {
    vec3 toPoint = worldPos - uCameraPos;
    float dist = length(toPoint);
    float f = smoothstep(uFogRange.x, uFogRange.y, dist) * uFogRange.z * enabled;
    return mix(color, SkyColor(toPoint / max(dist, 1e-5)), f);
}
)";

// A matrix attribute takes one location per column, so aModel fills 6 to 9 and aNormalMatrix 10 to
// 12, which is why the tint starts at 13. The instance buffer's setup has to match these numbers.
inline constexpr const char* kSurfaceVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aTangent;
layout(location = 3) in vec2 aUv;
layout(location = 4) in vec2 aUv2;
layout(location = 5) in vec4 aColor;
layout(location = 6) in mat4 aModel;
layout(location = 10) in mat3 aNormalMatrix;
layout(location = 13) in vec4 aTint;
layout(location = 14) in vec3 aEmission;

uniform mat4 uViewProj;
uniform vec4 uUvTransform; // scale xy, offset zw

out vec3 vWorldPos;
out vec3 vNormal;
out vec2 vUv;
out vec4 vColor;
flat out vec4 vTint;
flat out vec3 vEmission;

void main() {
    vec4 world = aModel * vec4(aPosition, 1.0);
    vWorldPos = world.xyz;
    vNormal = aNormalMatrix * aNormal;
    vUv = aUv * uUvTransform.xy + uUvTransform.zw;
    vColor = aColor;
    vTint = aTint;
    vEmission = aEmission;
    gl_Position = uViewProj * world;
}
)";

inline constexpr const char* kSurfaceFragmentHead = R"(#version 330 core
in vec3 vWorldPos;
in vec3 vNormal;
in vec2 vUv;
in vec4 vColor;
flat in vec4 vTint;
flat in vec3 vEmission;

uniform sampler2D uTexture;
uniform vec3 uMaterial; // lit (0 or 1), wrap, rim
uniform float uFogOn;
uniform vec3 uLightDir;   // the direction light travels
uniform vec3 uLightColor;
uniform vec3 uAmbientSky;
uniform vec3 uAmbientGround;
uniform sampler2D uDepthTexture; // the camera's opaque depth, when uDepth.x > 0
uniform vec3 uDepth;             // projection (0: no depth texture, 1 perspective, 2 orthographic), near, far
uniform float uDepthFade;        // the material's fade distance, 0: off

out vec4 fragColor;

// Distance along the view of a depth-buffer value.
float ViewDepth(float d) {
    if (uDepth.x > 1.5) return mix(uDepth.y, uDepth.z, d);
    float ndc = d * 2.0 - 1.0;
    return 2.0 * uDepth.y * uDepth.z / (uDepth.z + uDepth.y - ndc * (uDepth.z - uDepth.y));
}
)";

// Wrap carries light past the edge of the lit side: with wrap 0.5, a normal at right angles to the
// light gets 0.5 / 1.5 = 0.33, which the shoulder curve lowers to 0.26. Normals of back faces are
// flipped so both sides are lit. The depth fade scales alpha alone: a fragment 0.25 in front of
// the opaque surface with a fade distance of 1 keeps a quarter of it.
inline constexpr const char* kSurfaceFragmentBody = R"(
void main() {
    vec4 albedo = texture(uTexture, vUv) * vTint * vColor;
    vec3 color = albedo.rgb;
    vec3 toEye = normalize(uCameraPos - vWorldPos);
    if (uMaterial.x > 0.5) {
        vec3 n = normalize(vNormal);
        if (!gl_FrontFacing) n = -n;
        float wrap = uMaterial.y;
        float diffuse = max((dot(n, -uLightDir) + wrap) / (1.0 + wrap), 0.0);
        diffuse = diffuse * diffuse * (3.0 - 2.0 * diffuse); // soft shoulder into the shade
        vec3 ambient = mix(uAmbientGround, uAmbientSky, n.y * 0.5 + 0.5);
        float rim = pow(1.0 - max(dot(n, toEye), 0.0), 3.0) * uMaterial.z;
        color = color * (ambient + uLightColor * diffuse) + rim * mix(uSkyHorizon, vec3(1.0), 0.5);
    }
    color += vEmission;
    float alpha = albedo.a;
    if (uDepth.x > 0.5 && uDepthFade > 0.0) {
        float behind = ViewDepth(texelFetch(uDepthTexture, ivec2(gl_FragCoord.xy), 0).r);
        alpha *= clamp((behind - ViewDepth(gl_FragCoord.z)) / uDepthFade, 0.0, 1.0);
    }
    fragColor = vec4(ApplyFog(color, vWorldPos, uFogOn), alpha);
}
)";

}  // namespace Engine::Shaders
