/*
 * Draws a list of 2D commands with one call per run of commands that can be joined. Draw has Merge
 * group the commands and regroup their indices, then uploads the vertices unchanged and walks the
 * runs in order. Each run points at a command inside the caller's list, so the runs hold good only
 * while that list is alive and unchanged.
 */
#include "platform/render/OverlayPass.h"

#include <algorithm>
#include <cmath>

namespace Engine {

void OverlayPass::Init() {
    buffers_.Create();
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex2D), reinterpret_cast<const void*>(offsetof(Vertex2D, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex2D), reinterpret_cast<const void*>(offsetof(Vertex2D, uv)));
    glEnableVertexAttribArray(2);
    // GL_TRUE scales each colour byte to 0..1, so 255 reaches the shader as 1.0.
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(Vertex2D), reinterpret_cast<const void*>(offsetof(Vertex2D, color)));
    glBindVertexArray(0);
}

void OverlayPass::Release() {
    buffers_.Release();
}

namespace {

// The clip rectangle counts only when both commands are clipped; otherwise its leftover values are
// ignored.
bool SameState(const DrawCommand2D& a, const DrawCommand2D& b) {
    if (a.texture != b.texture || a.clipped != b.clipped) return false;
    return !a.clipped || (a.clip.x == b.clip.x && a.clip.y == b.clip.y && a.clip.width == b.clip.width && a.clip.height == b.clip.height);
}

}  // namespace

// Works in three passes: assign each command a run and add up counts, turn counts into start
// offsets, copy the indices. Commands of 6, 3 and 6 indices in runs 0, 1, 0 give counts 12 and 3
// and starts 0 and 12; the copies land at 0, 12 and 6.
void OverlayPass::Merge(const DrawList2D& list) {
    const auto& commands = list.Commands();
    const auto& vertices = list.Vertices();
    const auto& indices = list.Indices();
    merge_.Clear();
    runs_.clear();
    commandRun_.clear();
    for (const DrawCommand2D& cmd : commands) {
        ScreenRect rect = ScreenRect::Everywhere();
        if (merging) {
            // Inside out, so the first vertex sets every side.
            rect = {1e30f, 1e30f, -1e30f, -1e30f};
            for (std::uint32_t i = cmd.firstIndex; i < cmd.firstIndex + cmd.indexCount; ++i) {
                const Vector2& p = vertices[indices[i]].position;
                rect.Include({p.x, p.y, p.x, p.y});
            }
            rect = rect.Grown(1.0f);  // a pixel for the rounding
        }
        const std::uint32_t run = merging ? merge_.Place(rect, [&](std::uint32_t r) { return SameState(*runs_[r].command, cmd); })
                                          : static_cast<std::uint32_t>(runs_.size());
        // Place returns an existing number or the next free one, so merge_ and runs_ must be
        // cleared and grown together; the lambda above indexes runs_ by merge_'s numbers.
        if (run == runs_.size()) runs_.push_back({&cmd, 0, 0});
        commandRun_.push_back(run);
        runs_[run].count += cmd.indexCount;
    }
    std::uint32_t next = 0;
    for (Run& r : runs_) {
        r.first = next;
        next += r.count;
        // Reused below as the write position within the run; the copies bring it back to the full
        // count.
        r.count = 0;
    }
    indices_.resize(next);
    for (std::size_t c = 0; c < commands.size(); ++c) {
        Run& r = runs_[commandRun_[c]];
        const DrawCommand2D& cmd = commands[c];
        // Commands are copied in list order, so those that overlap within one run still blend in
        // that order.
        std::copy(indices.begin() + cmd.firstIndex, indices.begin() + cmd.firstIndex + cmd.indexCount, indices_.begin() + r.first + r.count);
        r.count += cmd.indexCount;
    }
}

void OverlayPass::Draw(const DrawList2D& list, int width, int height, GpuAssets& assets, const OverlayProgram& program,
                       RenderStats& stats) {
    if (list.Empty()) return;
    Merge(list);
    glViewport(0, 0, width, height);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    // Alpha has its own factors so that coverage adds up: 0.5 over 0.5 gives 0.75, where the
    // colour factors would give 0.5.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glUseProgram(program.id);
    glUniform2f(program.screenSize, static_cast<float>(width), static_cast<float>(height));
    glUniform1i(program.texture, 0);
    buffers_.Upload(list.Vertices().data(), list.Vertices().size() * sizeof(Vertex2D), indices_);
    glActiveTexture(GL_TEXTURE0);
    for (const Run& run : runs_) {
        const DrawCommand2D& cmd = *run.command;
        if (run.count == 0) continue;
        if (cmd.clipped) {
            // An empty clip shows nothing, and glScissor rejects negative sizes.
            if (cmd.clip.width <= 0 || cmd.clip.height <= 0) continue;
            glEnable(GL_SCISSOR_TEST);
            glScissor(static_cast<GLint>(std::floor(cmd.clip.x)), static_cast<GLint>(std::floor(cmd.clip.y)),
                      static_cast<GLsizei>(std::ceil(cmd.clip.width)), static_cast<GLsizei>(std::ceil(cmd.clip.height)));
        } else {
            glDisable(GL_SCISSOR_TEST);
        }
        glBindTexture(GL_TEXTURE_2D, assets.TextureFor(cmd.texture.get(), cmd.texture));
        // The offset is in bytes, 4 per index: a run starting at index 12 starts at byte 48.
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(run.count), GL_UNSIGNED_INT,
                       reinterpret_cast<const void*>(static_cast<std::size_t>(run.first) * 4u));
        ++stats.drawCalls;
    }
    glDisable(GL_SCISSOR_TEST);
    glBindVertexArray(0);
    glDisable(GL_BLEND);
    glEnable(GL_DEPTH_TEST);
}

}  // namespace Engine
