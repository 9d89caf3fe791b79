#pragma once
// The 2D overlay drawn over the frame in screen pixels, command by command (texture and clip).
#include "platform/render/DrawList2D.h"
#include "platform/render/GlPrograms.h"
#include "platform/render/GpuAssets.h"

namespace Engine {

class OverlayPass {
public:
    void Init();
    void Release();

    /// Over the bound frame buffer of `width` x `height` pixels.
    void Draw(const DrawList2D& list, int width, int height, GpuAssets& assets, const OverlayProgram& program, RenderStats& stats);

private:
    GLuint vao_ = 0, vbo_ = 0, ibo_ = 0;
};

}  // namespace Engine
