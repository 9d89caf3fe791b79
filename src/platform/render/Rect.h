#pragma once
// A rectangle of the screen or of a texture. Screen pixels have their origin at the bottom left with
// y up, like the GL window and the pointer positions.
#include "platform/engine/Math.h"

namespace Engine {

/// An axis-aligned rectangle: corner (x, y) and size.
struct Rect {
    float x = 0, y = 0, width = 0, height = 0;

    float XMax() const { return x + width; }
    float YMax() const { return y + height; }
    Vector2 Center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    /// True when `p` lies inside (lower edges included, upper edges excluded).
    bool Contains(const Vector2& p) const { return p.x >= x && p.x < x + width && p.y >= y && p.y < y + height; }
    /// The overlap of two rectangles (zero size when they do not overlap).
    static Rect Intersect(const Rect& a, const Rect& b);
    friend bool operator==(const Rect&, const Rect&) = default;
};

inline Rect Rect::Intersect(const Rect& a, const Rect& b) {
    const float x0 = glm::max(a.x, b.x), y0 = glm::max(a.y, b.y);
    const float x1 = glm::min(a.XMax(), b.XMax()), y1 = glm::min(a.YMax(), b.YMax());
    return {x0, y0, glm::max(0.0f, x1 - x0), glm::max(0.0f, y1 - y0)};
}

}  // namespace Engine
