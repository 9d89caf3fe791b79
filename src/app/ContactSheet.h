#pragma once
// A contact sheet of a run: draws only every Nth frame (and nothing in between, so a long run is
// quick offscreen), shrinks each drawn frame into the next cell of a grid and writes the grid as
// one PNG at the end.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/engine/ContentResult.h"
#include "platform/engine/FrameHooks.h"

namespace Engine {
class GlRenderer;
}

namespace Pellwick {

class ContactSheet final : public Engine::RenderHook {
public:
    static constexpr int kColumns = 6;
    static constexpr int kShrink = 3;  ///< a cell is the frame shrunk by this much

    /// Draws with `renderer` every `every` frames (1 or more).
    ContactSheet(Engine::GlRenderer& renderer, std::uint64_t every) : renderer_(renderer), every_(every) {}

    void Render() override;
    /// Cells taken so far.
    int Cells() const { return cells_; }
    /// Writes the grid (at least one cell) to `path`.
    Engine::Result<void> Write(const std::string& path) const;

private:
    void AddCell();

    Engine::GlRenderer& renderer_;
    std::uint64_t every_;
    std::uint64_t frame_ = 0;
    int cells_ = 0;
    int cellWidth_ = 0, cellHeight_ = 0;
    std::vector<std::vector<std::uint8_t>> cellPixels_;
    std::vector<std::uint8_t> framePixels_;
};

}  // namespace Pellwick
