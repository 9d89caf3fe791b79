/*
 * Samples a run into one PNG. Installed as the render hook, it draws one frame in every `_every`,
 * reads it back and keeps a shrunken copy in memory; Write then lays the copies out in a grid,
 * left to right and top to bottom. Cells must therefore be gathered before Write is called.
 */
#include "app/ContactSheet.h"

#include <algorithm>

#include "platform/render/GlRenderer.h"
#include "platform/render/Screenshot.h"

namespace Pellwick {

void ContactSheet::Render() {
    if (_frame++ % _every != 0) return;
    _renderer.Render();
    AddCell();
}

void ContactSheet::AddCell() {
    int w = 0, h = 0;
    // A frame smaller than one block would give a cell of zero size, so it adds no cell.
    if (!_renderer.ReadLastFrame(_framePixels, w, h) || w < kShrink || h < kShrink) return;
    // The first cell fixes the size for all, which the grid in Write relies on.
    if (_cells == 0) {
        _cellWidth = w / kShrink;
        _cellHeight = h / kShrink;
    }
    // Each cell pixel is the mean of a kShrink x kShrink block, so text stays legible.
    std::vector<std::uint8_t> cell(static_cast<std::size_t>(_cellWidth) * _cellHeight * 4, 255);
    // After a resize, a larger frame is cropped to the cell and a smaller one leaves the rest
    // white.
    for (int y = 0; y < _cellHeight && (y + 1) * kShrink <= h; ++y) {
        for (int x = 0; x < _cellWidth && (x + 1) * kShrink <= w; ++x) {
            for (int c = 0; c < 3; ++c) {
                int sum = 0;
                for (int dy = 0; dy < kShrink; ++dy) {
                    for (int dx = 0; dx < kShrink; ++dx) {
                        sum += _framePixels[((static_cast<std::size_t>(y) * kShrink + dy) * w + x * kShrink + dx) * 4 + c];
                    }
                }
                cell[(static_cast<std::size_t>(y) * _cellWidth + x) * 4 + c] = static_cast<std::uint8_t>(sum / (kShrink * kShrink));
            }
        }
    }
    _cellPixels.push_back(std::move(cell));
    ++_cells;
}

Engine::Result<void> ContactSheet::Write(const std::string& path) const {
    if (_cells == 0) return Engine::Failure{"contact sheet " + path + ": no frame was drawn"};
    const int gap = 4;
    const int columns = std::min(_cells, kColumns);
    const int rows = (_cells + kColumns - 1) / kColumns;
    // Gaps also run along the outer edges: three 100-pixel columns need 300 + 4 * 4 = 316.
    const int width = columns * _cellWidth + (columns + 1) * gap;
    const int height = rows * _cellHeight + (rows + 1) * gap;
    std::vector<std::uint8_t> sheet(static_cast<std::size_t>(width) * height * 4, 40);
    for (int i = 0; i < _cells; ++i) {
        const int left = gap + (i % kColumns) * (_cellWidth + gap);
        const int top = gap + (i / kColumns) * (_cellHeight + gap);
        for (int y = 0; y < _cellHeight; ++y) {
            std::copy_n(_cellPixels[i].begin() + static_cast<std::ptrdiff_t>(y) * _cellWidth * 4, _cellWidth * 4,
                        sheet.begin() + (static_cast<std::ptrdiff_t>(top + y) * width + left) * 4);
        }
    }
    // The grey fill set alpha to 40 as well, so every pixel is made opaque here.
    for (std::size_t p = 3; p < sheet.size(); p += 4) sheet[p] = 255;
    return Engine::WritePng(path, width, height, sheet, false);
}

}  // namespace Pellwick
