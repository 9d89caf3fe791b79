/*
 * GLSL 3.30 sources for two programs, kept as string constants. The world program's vertex stage
 * passes colour, position and slot on to a fragment stage that is split in two, while the overlay
 * pair is complete as it stands.
 */
#pragma once
// The flat-quad family: world-space pictures, text and particles (fogged, blended; each vertex
// names which of the four bound textures it reads), and the 2D overlay in screen pixels.
namespace Engine::Shaders {

// The slot arrives as a float, so 0.5 is added before truncating to round it; flat keeps it from
// being interpolated across the quad.
inline constexpr const char* kWorldQuadVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
layout(location = 3) in float aSlot;
uniform mat4 uViewProj;
out vec3 vWorldPos;
out vec2 vUv;
out vec4 vColor;
flat out int vSlot;
void main() {
    vWorldPos = aPosition;
    vUv = aUv;
    vColor = aColor;
    vSlot = int(aSlot + 0.5);
    gl_Position = uViewProj * vec4(aPosition, 1.0);
}
)";

// Neither this nor the body defines ApplyFog, so its source must be placed between them.
inline constexpr const char* kWorldQuadFragmentHead = R"(#version 330 core
in vec3 vWorldPos;
in vec2 vUv;
in vec4 vColor;
flat in int vSlot;
uniform sampler2D uTexture0;
uniform sampler2D uTexture1;
uniform sampler2D uTexture2;
uniform sampler2D uTexture3;
out vec4 fragColor;
)";

inline constexpr const char* kWorldQuadFragmentBody = R"(
void main() {
    // Every texture is read, so the reads stay in uniform control flow (mipmap levels need that).
    vec4 t0 = texture(uTexture0, vUv), t1 = texture(uTexture1, vUv), t2 = texture(uTexture2, vUv), t3 = texture(uTexture3, vUv);
    vec4 c = (vSlot == 0 ? t0 : vSlot == 1 ? t1 : vSlot == 2 ? t2 : t3) * vColor;
    if (c.a <= 0.002) discard;
    fragColor = vec4(ApplyFog(c.rgb, vWorldPos, 1.0), c.a);
}
)";

// Maps 0 to uScreenSize onto -1 to 1: x = 270 on a 1080-wide screen gives -0.5. Position y = 0 is
// the bottom edge.
inline constexpr const char* kOverlayVertex = R"(#version 330 core
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform vec2 uScreenSize;
out vec2 vUv;
out vec4 vColor;
void main() {
    vUv = aUv;
    vColor = aColor;
    gl_Position = vec4(aPosition / uScreenSize * 2.0 - 1.0, 0.0, 1.0);
}
)";

inline constexpr const char* kOverlayFragment = R"(#version 330 core
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTexture;
out vec4 fragColor;
void main() {
    fragColor = texture(uTexture, vUv) * vColor;
}
)";

}  // namespace Engine::Shaders
