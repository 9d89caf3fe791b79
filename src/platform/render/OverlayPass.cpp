#include "platform/render/OverlayPass.h"

#include <cmath>

namespace Engine {

void OverlayPass::Init() {
    glGenVertexArrays(1, &vao_);
    glGenBuffers(1, &vbo_);
    glGenBuffers(1, &ibo_);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex2D), reinterpret_cast<const void*>(offsetof(Vertex2D, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex2D), reinterpret_cast<const void*>(offsetof(Vertex2D, uv)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(Vertex2D), reinterpret_cast<const void*>(offsetof(Vertex2D, color)));
    glBindVertexArray(0);
}

void OverlayPass::Release() {
    glDeleteVertexArrays(1, &vao_);
    GLuint buffers[2] = {vbo_, ibo_};
    glDeleteBuffers(2, buffers);
    vao_ = vbo_ = ibo_ = 0;
}

void OverlayPass::Draw(const DrawList2D& list, int width, int height, GpuAssets& assets, const OverlayProgram& program,
                       RenderStats& stats) {
    if (list.Empty()) return;
    glViewport(0, 0, width, height);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glUseProgram(program.id);
    glUniform2f(program.screenSize, static_cast<float>(width), static_cast<float>(height));
    glUniform1i(program.texture, 0);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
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
        glBindTexture(GL_TEXTURE_2D, assets.TextureFor(cmd.texture.get(), cmd.texture));
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(cmd.indexCount), GL_UNSIGNED_INT,
                       reinterpret_cast<const void*>(static_cast<std::size_t>(cmd.firstIndex) * 4u));
        ++stats.drawCalls;
    }
    glDisable(GL_SCISSOR_TEST);
    glBindVertexArray(0);
    glDisable(GL_BLEND);
    glEnable(GL_DEPTH_TEST);
}

}  // namespace Engine
