#pragma once
// The size of the screen being drawn to, in drawable pixels (a high-density window has more
// pixels than window units). The window sets it when it opens and resizes; headless runs keep the
// portrait default of 540 x 960.
#include "platform/render/Rect.h"

namespace Engine {

class Screen {
public:
    /// Width and height in pixels.
    static int Width();
    static int Height();
    /// Pixels per inch; 160 per window unit scale when the system does not say.
    static float Dpi();
    /// The part of the screen free of notches and system bars, in pixels (the whole screen here).
    static Rect SafeArea();
    /// Drawable pixels per window unit (2 on a typical high-density laptop screen).
    static float PixelScale();

    /// Called by the window (or a test) when the drawable size changes.
    static void SetSize(int width, int height, float pixelScale = 1.0f);
    static void SetDpi(float dpi);
    static void SetSafeArea(const Rect& area);
};

}  // namespace Engine
