/*
 * Resolves a multisampled colour texture by drawing one triangle whose fragment shader averages
 * the samples of its pixel. Build makes the program and AttachColor records the sample count;
 * Resolve needs both.
 */
#include "platform/render/MsaaResolve.h"

#include "platform/render/ProgramCache.h"

namespace Engine {

namespace {

// Vertices 0, 1, 2 get corners (0,0), (2,0), (0,2), so positions (-1,-1), (3,-1), (-1,3): the
// frame lies wholly inside, and no vertex buffer is read.
constexpr const char* kResolveVertex = R"(#version 330 core
void main() {
    // One triangle over the whole frame.
    vec2 corner = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
    gl_Position = vec4(corner * 2.0 - 1.0, 0.0, 1.0);
})";

// Summed in sample order, then scaled: the driver's own resolve does the same.
constexpr const char* kResolveFragment = R"(#version 330 core
uniform sampler2DMS uFrame;
uniform int uSamples;
out vec4 fragColor;
void main() {
    ivec2 pixel = ivec2(gl_FragCoord.xy);
    vec4 sum = vec4(0.0);
    for (int i = 0; i < uSamples; ++i) sum += texelFetch(uFrame, pixel, i);
    fragColor = sum * (1.0 / float(uSamples));
})";

}  // namespace

void MsaaResolve::Build(ProgramCache& programs) {
    if (!GlApi::HasMultisampleTextures()) return;
    program_ = programs.Build(kResolveVertex, kResolveFragment, "msaa resolve");
    frame_ = glGetUniformLocation(program_, "uFrame");
    samples_ = glGetUniformLocation(program_, "uSamples");
}

GLuint MsaaResolve::AttachColor(int samples, int width, int height) {
    GLuint color = 0;
    glGenTextures(1, &color);
    GlApi::AttachMultisampleColor(color, samples, width, height);
    // Only the latest count is kept, and Resolve divides by it, so the texture resolved must have
    // that many samples.
    sampleCount_ = samples;
    return color;
}

void MsaaResolve::Resolve(GLuint color, GLuint target, int width, int height, GLuint emptyVao) const {
    glBindFramebuffer(GL_FRAMEBUFFER, target);
    glViewport(0, 0, width, height);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    glDisable(GL_SCISSOR_TEST);
    glUseProgram(program_);
    glUniform1i(frame_, 0);
    glUniform1i(samples_, sampleCount_);
    glActiveTexture(GL_TEXTURE0);
    GlApi::BindMultisampleTexture(color);
    // A core profile refuses to draw without a vertex array bound, even one with no attributes.
    glBindVertexArray(emptyVao);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glBindVertexArray(0);
    GlApi::BindMultisampleTexture(0);
}

void MsaaResolve::Release() {
    if (program_) glDeleteProgram(program_);
    // Zero turns Active() off and makes a second Release do nothing.
    program_ = 0;
}

}  // namespace Engine
