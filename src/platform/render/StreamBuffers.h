#pragma once
// A vertex array with one vertex and one index buffer, refilled every frame: what the passes that
// build their geometry on the CPU share. Each pass describes its own vertex layout.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/render/GlApi.h"

namespace Engine {

class StreamBuffers {
public:
    /// Makes the array and its buffers and leaves the array bound, for the caller's attribute layout.
    void Create();
    void Release();
    /// Binds the array and fills both buffers for this frame's draws.
    void Upload(const void* vertices, std::size_t vertexBytes, const std::vector<std::uint32_t>& indices);

private:
    GLuint vao_ = 0, vbo_ = 0, ibo_ = 0;
};

}  // namespace Engine
