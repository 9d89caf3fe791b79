#pragma once
// Fills a 2D draw list with the live UI, once a frame: every root canvas in sort order, images,
// text glyphs and inline icons, with canvas-group alpha and rect-mask clips applied. Inactive
// objects and disabled graphics draw nothing. Allocates nothing once its lists have grown.
#include <vector>

#include "platform/render/DrawList2D.h"

namespace Engine::Ui {

class Canvas;

class UiPainter {
public:
    /// Appends the UI to `list` for a screen of `screen` pixels (the list is not cleared).
    void Paint(DrawList2D& list, const Vector2& screen);

private:
    std::vector<Canvas*> roots_;
};

}  // namespace Engine::Ui
