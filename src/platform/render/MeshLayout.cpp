/*
 * Describes mesh memory to OpenGL in two halves. SetupMeshVertexLayout fixes the per-vertex
 * pointers in the bound vertex array, while PointMeshInstances moves the instance pointers to a
 * batch's first instance before its draw. MeshInstance::Of fills the records those pointers read,
 * so the struct's fields and the location constants have to change together.
 */
#include "platform/render/MeshLayout.h"

#include <cstring>

#include <glm/gtc/type_ptr.hpp>

#include "platform/render/MeshUpload.h"

namespace Engine {

namespace {
constexpr GLuint kModelLocation = 6;
constexpr GLuint kNormalLocation = 10;
constexpr GLuint kColorLocation = 13;
constexpr GLuint kEmissionLocation = 14;
}  // namespace

MeshInstance MeshInstance::Of(const Matrix4x4& model, const Color& c, const Color& e) {
    MeshInstance m;
    std::memcpy(m.model, glm::value_ptr(model), sizeof(m.model));
    // A scale of (2, 1, 1) gives the diagonal (0.5, 1, 1), which keeps normals perpendicular to
    // the stretched surface.
    const glm::mat3 normal = glm::transpose(glm::inverse(glm::mat3(model)));
    std::memcpy(m.normal, glm::value_ptr(normal), sizeof(m.normal));
    m.color[0] = c.r, m.color[1] = c.g, m.color[2] = c.b, m.color[3] = c.a;
    m.emission[0] = e.r, m.emission[1] = e.g, m.emission[2] = e.b;
    return m;
}

void SetupMeshVertexLayout() {
    const GLsizei stride = kPackedVertexFloats * sizeof(float);
    const int sizes[6] = {3, 3, 4, 2, 2, 4};
    std::size_t offset = 0;
    for (GLuint i = 0; i < 6; ++i) {
        glEnableVertexAttribArray(i);
        glVertexAttribPointer(i, sizes[i], GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(offset));
        // The sizes put the channels at bytes 0, 12, 24, 40, 48 and 56.
        offset += sizes[i] * sizeof(float);
    }
    for (GLuint i = kModelLocation; i <= kEmissionLocation; ++i) {
        glEnableVertexAttribArray(i);
        glVertexAttribDivisor(i, 1);
    }
}

void PointMeshInstances(GLuint instanceBuffer, std::size_t first) {
    // Each pointer call below captures the buffer bound here, so locations 0-5 keep the mesh's
    // own.
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer);
    const GLsizei stride = sizeof(MeshInstance);
    // An instance is 32 floats or 128 bytes, so `first` 3 starts at byte 384.
    const std::size_t base = first * sizeof(MeshInstance);
    for (GLuint i = 0; i < 4; ++i) {
        glVertexAttribPointer(kModelLocation + i, 4, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<const void*>(base + offsetof(MeshInstance, model) + i * 4 * sizeof(float)));
    }
    for (GLuint i = 0; i < 3; ++i) {
        glVertexAttribPointer(kNormalLocation + i, 3, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<const void*>(base + offsetof(MeshInstance, normal) + i * 3 * sizeof(float)));
    }
    glVertexAttribPointer(kColorLocation, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(base + offsetof(MeshInstance, color)));
    glVertexAttribPointer(kEmissionLocation, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(base + offsetof(MeshInstance, emission)));
}

}  // namespace Engine
