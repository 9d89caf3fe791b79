#include "app/ContactSheet.h"

#include <algorithm>

#include "platform/render/GlRenderer.h"
#include "platform/render/Screenshot.h"

namespace Pellwick {

void ContactSheet::Render() {
    if (frame_++ % every_ != 0) return;
    renderer_.Render();
    AddCell();
}

void ContactSheet::AddCell() {
    int w = 0, h = 0;
    if (!renderer_.ReadLastFrame(framePixels_, w, h) || w < kShrink || h < kShrink) return;
    if (cells_ == 0) {
        cellWidth_ = w / kShrink;
        cellHeight_ = h / kShrink;
    }
    // Each cell pixel is the mean of a kShrink x kShrink block, so text stays legible.
    std::vector<std::uint8_t> cell(static_cast<std::size_t>(cellWidth_) * cellHeight_ * 4, 255);
    for (int y = 0; y < cellHeight_ && (y + 1) * kShrink <= h; ++y) {
        for (int x = 0; x < cellWidth_ && (x + 1) * kShrink <= w; ++x) {
            for (int c = 0; c < 3; ++c) {
                int sum = 0;
                for (int dy = 0; dy < kShrink; ++dy) {
                    for (int dx = 0; dx < kShrink; ++dx) {
                        sum += framePixels_[((static_cast<std::size_t>(y) * kShrink + dy) * w + x * kShrink + dx) * 4 + c];
                    }
                }
                cell[(static_cast<std::size_t>(y) * cellWidth_ + x) * 4 + c] = static_cast<std::uint8_t>(sum / (kShrink * kShrink));
            }
        }
    }
    cellPixels_.push_back(std::move(cell));
    ++cells_;
}

Engine::Result<void> ContactSheet::Write(const std::string& path) const {
    if (cells_ == 0) return Engine::Failure{"contact sheet " + path + ": no frame was drawn"};
    const int gap = 4;
    const int columns = std::min(cells_, kColumns);
    const int rows = (cells_ + kColumns - 1) / kColumns;
    const int width = columns * cellWidth_ + (columns + 1) * gap;
    const int height = rows * cellHeight_ + (rows + 1) * gap;
    std::vector<std::uint8_t> sheet(static_cast<std::size_t>(width) * height * 4, 40);
    for (int i = 0; i < cells_; ++i) {
        const int left = gap + (i % kColumns) * (cellWidth_ + gap);
        const int top = gap + (i / kColumns) * (cellHeight_ + gap);
        for (int y = 0; y < cellHeight_; ++y) {
            std::copy_n(cellPixels_[i].begin() + static_cast<std::ptrdiff_t>(y) * cellWidth_ * 4, cellWidth_ * 4,
                        sheet.begin() + (static_cast<std::ptrdiff_t>(top + y) * width + left) * 4);
        }
    }
    for (std::size_t p = 3; p < sheet.size(); p += 4) sheet[p] = 255;
    return Engine::WritePng(path, width, height, sheet, false);
}

}  // namespace Pellwick
