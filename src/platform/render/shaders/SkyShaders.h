#pragma once
// The sky family: one full-screen triangle painted with the gradient seen through each pixel.
namespace Engine::Shaders {

inline constexpr const char* kSkyVertex = R"(#version 330 core
out vec2 vNdc;
void main() {
    // Three vertices covering the screen, no vertex buffer needed.
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2)) * 2.0 - 1.0;
    vNdc = p;
    gl_Position = vec4(p, 0.0, 1.0);
}
)";

inline constexpr const char* kSkyFragmentHead = R"(#version 330 core
in vec2 vNdc;
uniform mat4 uInvViewProj;
out vec4 fragColor;
)";

inline constexpr const char* kSkyFragmentBody = R"(
void main() {
    vec4 far = uInvViewProj * vec4(vNdc, 1.0, 1.0);
    vec3 dir = normalize(far.xyz / far.w - uCameraPos);
    fragColor = vec4(SkyColor(dir), 1.0);
}
)";

}  // namespace Engine::Shaders
