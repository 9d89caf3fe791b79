/*
 * Compares MsaaResolve with the driver's own multisample blit, byte for byte. A slanted triangle
 * is drawn once into a 4 sample texture, which is then resolved along both paths into two plain
 * Target framebuffers and read back. The test skips when there is no context or when MsaaResolve
 * is not active.
 */
#include <gtest/gtest.h>

#include <vector>

#include "OffscreenFixture.h"
#include "platform/render/MsaaResolve.h"
#include "platform/render/ProgramCache.h"
#include "platform/render/Window.h"

using namespace Engine;

namespace {

constexpr int kFrameSide = 32;

constexpr const char* kSlantVertex = R"(#version 330 core
void main() {
    // A thin slanted triangle: every edge pixel is partly covered.
    vec2 corners[3] = vec2[3](vec2(-0.9, -0.8), vec2(0.85, -0.3), vec2(-0.2, 0.95));
    gl_Position = vec4(corners[gl_VertexID], 0.0, 1.0);
})";
constexpr const char* kSlantFragment = R"(#version 330 core
out vec4 fragColor;
void main() { fragColor = vec4(0.9, 0.35, 0.1, 0.7); })";

// A single-sampled RGBA8 framebuffer to resolve into. Its destructor calls GL, so a Target has to
// be declared after the window in order to be destroyed while the context still exists.
struct Target {
    GLuint fbo = 0, color = 0;
    void Make() {
        glGenFramebuffers(1, &fbo);
        glBindFramebuffer(GL_FRAMEBUFFER, fbo);
        glGenRenderbuffers(1, &color);
        glBindRenderbuffer(GL_RENDERBUFFER, color);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, kFrameSide, kFrameSide);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color);
    }
    std::vector<unsigned char> Read() const {
        std::vector<unsigned char> pixels(kFrameSide * kFrameSide * 4);
        // Leaves fbo bound for reading, so a later blit has to bind its own source again.
        glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo);
        glReadPixels(0, 0, kFrameSide, kFrameSide, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        return pixels;
    }
    ~Target() {
        glDeleteRenderbuffers(1, &color);
        glDeleteFramebuffers(1, &fbo);
    }
};

TEST(MsaaResolve, AveragesTheSamplesExactlyAsTheDriversBlitDoes) {
    auto window = RenderTest::OpenContext();
    if (!window) GTEST_SKIP() << "no OpenGL 3.3 context can be created here: " << window.Error();
    ProgramCache programs({});
    MsaaResolve resolve;
    resolve.Build(programs);
    if (!resolve.Active()) GTEST_SKIP() << "no multisampled textures in this GL";

    GLuint multisampled = 0, vao = 0;
    glGenFramebuffers(1, &multisampled);
    glBindFramebuffer(GL_FRAMEBUFFER, multisampled);
    // Attaches to the framebuffer bound at this point, so the bind above has to come first. The
    // returned name is a texture that this test deletes at the end.
    const GLuint color = resolve.AttachColor(4, kFrameSide, kFrameSide);
    ASSERT_EQ(glCheckFramebufferStatus(GL_FRAMEBUFFER), static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE));
    glViewport(0, 0, kFrameSide, kFrameSide);
    glClearColor(0.1f, 0.2f, 0.6f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    const GLuint slant = programs.Build(kSlantVertex, kSlantFragment, "slant");
    glUseProgram(slant);
    // The triangle has no vertex attributes, but a core profile context draws nothing without a
    // bound vertex array. Resolve is given the same one.
    glGenVertexArrays(1, &vao);
    glBindVertexArray(vao);
    glDrawArrays(GL_TRIANGLES, 0, 3);

    Target ours, blitted;
    ours.Make();
    blitted.Make();
    resolve.Resolve(color, ours.fbo, kFrameSide, kFrameSide, vao);
    // Both bindings are set again here because Target::Make and Resolve bind framebuffers of their
    // own.
    glBindFramebuffer(GL_READ_FRAMEBUFFER, multisampled);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, blitted.fbo);
    glBlitFramebuffer(0, 0, kFrameSide, kFrameSide, 0, 0, kFrameSide, kFrameSide, GL_COLOR_BUFFER_BIT, GL_NEAREST);

    const std::vector<unsigned char> a = ours.Read(), b = blitted.Read();
    int blended = 0;  // pixels neither background nor triangle: the edges the samples smooth
    for (std::size_t i = 0; i < a.size(); i += 4) {
        // The clear colour 0.1, 0.2, 0.6 is stored as 26, 51, 153, and the triangle's 0.9 and 0.35
        // as 230 and 89. A pixel that matches neither is a mix of samples.
        const bool background = b[i] == 26 && b[i + 2] == 153, inside = b[i] == 230 && b[i + 1] == 89;
        blended += !background && !inside;
    }
    // Without enough mixed pixels the comparison below would cover flat colour alone, which agrees
    // whatever the averaging does.
    EXPECT_GT(blended, kFrameSide / 2);
    EXPECT_EQ(a, b);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));

    glDeleteProgram(slant);
    glDeleteVertexArrays(1, &vao);
    glDeleteTextures(1, &color);
    glDeleteFramebuffers(1, &multisampled);
    resolve.Release();
}

}  // namespace
