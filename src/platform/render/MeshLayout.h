#pragma once
// How the surface shader reads a mesh: the packed vertex channels (MeshUpload.h) at locations 0-5
// from the mesh's own buffer, and per instance a model matrix (6-9), a normal matrix (10-12), the
// material's colour (13) and emission (14) from the renderer's instance buffer, so that one call
// draws every copy of a mesh whose materials differ at most in colour and emission.
#include <cstddef>

#include "platform/engine/Math.h"
#include "platform/render/GlApi.h"
#include "platform/render/Material.h"

namespace Engine {

/// One drawn copy of a mesh, as the instance buffer holds it.
struct MeshInstance {
    float model[16];
    float normal[9];
    float color[4];
    float emission[3];

    /// The copy placed by `model` (normals go through its inverse transpose), tinted by `color`.
    static MeshInstance Of(const Matrix4x4& model, const Color& color, const Color& emission);
};

/// With the mesh's vertex array and vertex buffer bound: points locations 0-5 at that buffer and
/// enables the instance locations, which advance once per instance.
void SetupMeshVertexLayout();

/// With a mesh's vertex array bound: reads the instance locations from `instanceBuffer`, starting
/// at instance `first` (GL ES 3.0 has no base instance, so the pointers move instead).
void PointMeshInstances(GLuint instanceBuffer, std::size_t first);

}  // namespace Engine
