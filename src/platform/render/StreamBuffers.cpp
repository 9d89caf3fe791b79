/*
 * Owns the GL objects for streamed geometry: Create comes first, then an Upload before the draws,
 * and Release at the end, with the GL context current.
 */
#include "platform/render/StreamBuffers.h"

namespace Engine {

void StreamBuffers::Create() {
    glGenVertexArrays(1, &vao_);
    glGenBuffers(1, &vbo_);
    glGenBuffers(1, &ibo_);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
}

void StreamBuffers::Release() {
    glDeleteVertexArrays(1, &vao_);
    GLuint buffers[2] = {vbo_, ibo_};
    glDeleteBuffers(2, buffers);
    vao_ = vbo_ = ibo_ = 0;
}

void StreamBuffers::Upload(const void* vertices, std::size_t vertexBytes, const std::vector<std::uint32_t>& indices) {
    glBindVertexArray(vao_);
    // The vertex array remembers its index buffer but not the GL_ARRAY_BUFFER binding, so only
    // this one is bound again.
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertexBytes), vertices, GL_STREAM_DRAW);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(std::uint32_t)), indices.data(), GL_STREAM_DRAW);
}

}  // namespace Engine
