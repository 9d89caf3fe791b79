#pragma once
// The 2D overlay drawn over the frame in screen pixels. Commands of the same texture and clip share
// a call where nothing drawn between them overlaps them (OverlapMerge.h): the picture is the same as
// drawn command by command.
#include "platform/render/DrawList2D.h"
#include "platform/render/GlPrograms.h"
#include "platform/render/GpuAssets.h"
#include "platform/render/OverlapMerge.h"
#include "platform/render/StreamBuffers.h"

namespace Engine {

class OverlayPass {
public:
    void Init();
    void Release();

    /// Command by command when false (the reference the merged pictures are compared with).
    bool merging = true;

    /// Over the bound frame buffer of `width` x `height` pixels.
    void Draw(const DrawList2D& list, int width, int height, GpuAssets& assets, const OverlayProgram& program, RenderStats& stats);

private:
    /// Commands of `list` in runs, their indices written run by run into `indices_`.
    void Merge(const DrawList2D& list);

    struct Run {
        const DrawCommand2D* command;  // texture and clip of the run
        std::uint32_t first, count;
    };
    StreamBuffers buffers_;
    OverlapMerge merge_;
    std::vector<std::uint32_t> commandRun_;
    std::vector<Run> runs_;
    std::vector<std::uint32_t> indices_;
};

}  // namespace Engine
