#pragma once
// The flat-quad family: world-space pictures, text and particles (fogged, blended), and the 2D
// overlay in screen pixels.
namespace Engine::Shaders {

inline constexpr const char* kWorldQuadVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform mat4 uViewProj;
out vec3 vWorldPos;
out vec2 vUv;
out vec4 vColor;
void main() {
    vWorldPos = aPosition;
    vUv = aUv;
    vColor = aColor;
    gl_Position = uViewProj * vec4(aPosition, 1.0);
}
)";

inline constexpr const char* kWorldQuadFragmentHead = R"(#version 330 core
in vec3 vWorldPos;
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTexture;
out vec4 fragColor;
)";

inline constexpr const char* kWorldQuadFragmentBody = R"(
void main() {
    vec4 c = texture(uTexture, vUv) * vColor;
    if (c.a <= 0.002) discard;
    fragColor = vec4(ApplyFog(c.rgb, vWorldPos, 1.0), c.a);
}
)";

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
