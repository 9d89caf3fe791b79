/*
 * Holds the screen size, scale, density and safe area in one process-wide state that the static
 * methods read and set.
 */
#include "platform/render/Screen.h"

#include <algorithm>

namespace Engine {

namespace {
struct ScreenState {
    int width = 540, height = 960;
    float pixelScale = 1.0f;
    float dpi = 0.0f;  // 0: derived from the pixel scale
    bool customSafeArea = false;
    Rect safeArea;
};
ScreenState& State() {
    static ScreenState s;
    return s;
}
}  // namespace

int Screen::Width() { return State().width; }
int Screen::Height() { return State().height; }
// Without a set density, a pixel scale of 2 gives 160 * 2 = 320.
float Screen::Dpi() { return State().dpi > 0.0f ? State().dpi : 160.0f * State().pixelScale; }
float Screen::PixelScale() { return State().pixelScale; }

Rect Screen::SafeArea() {
    const ScreenState& s = State();
    if (s.customSafeArea) return s.safeArea;
    return {0, 0, static_cast<float>(s.width), static_cast<float>(s.height)};
}

void Screen::SetSize(int width, int height, float pixelScale) {
    // A size of 0 x 0 is stored as 1 x 1, so callers can divide by either side.
    State().width = std::max(width, 1);
    State().height = std::max(height, 1);
    State().pixelScale = pixelScale > 0.0f ? pixelScale : 1.0f;
}

void Screen::SetDpi(float dpi) { State().dpi = dpi; }

void Screen::SetSafeArea(const Rect& area) {
    State().customSafeArea = true;
    State().safeArea = area;
}

}  // namespace Engine
