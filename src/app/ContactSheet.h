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
    ContactSheet(Engine::GlRenderer& renderer, std::uint64_t every) : _renderer(renderer), _every(every) {}

    void Render() override;
    /// Cells taken so far.
    int Cells() const { return _cells; }
    /// Writes the grid (at least one cell) to `path`.
    Engine::Result<void> Write(const std::string& path) const;

private:
    void AddCell();

    Engine::GlRenderer& _renderer;
    std::uint64_t _every;
    std::uint64_t _frame = 0;
    int _cells = 0;
    int _cellWidth = 0, _cellHeight = 0;
    std::vector<std::vector<std::uint8_t>> _cellPixels;
    std::vector<std::uint8_t> _framePixels;
};

}  // namespace Pellwick
