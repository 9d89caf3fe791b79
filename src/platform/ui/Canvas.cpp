/*
 * Turns a screen size into a canvas scale and root rectangle, and keeps the list of enabled
 * canvases. OnEnable appends to that one shared list, OnDisable and the destructor remove from it,
 * and SortedRoots filters it down to root canvases in drawing order. The list holds raw pointers,
 * so a canvas has to leave it before its memory goes.
 */
#include "platform/ui/Canvas.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/GameObject.h"
#include "platform/render/Screen.h"

namespace Engine::Ui {

namespace {
std::vector<Canvas*>& LiveCanvases() {
    static std::vector<Canvas*> live;
    return live;
}
}  // namespace

Vector2 UiScreenSize() { return {static_cast<float>(Screen::Width()), static_cast<float>(Screen::Height())}; }

float CanvasScaleFactor(const Vector2& screen, const Vector2& reference, CanvasScaleMode mode, float match,
                        float constantFactor) {
    // A reference side of zero or less cannot be divided by, so it takes the constant path too.
    // The result must stay above zero because RootFrame divides by it.
    if (mode == CanvasScaleMode::ConstantPixelSize || reference.x <= 0.0f || reference.y <= 0.0f) {
        return constantFactor > 0.0f ? constantFactor : 1.0f;
    }
    // A minimised window reports 0 x 0; keep a usable factor rather than 0 or infinity.
    const float rx = screen.x > 0.0f ? screen.x / reference.x : 1.0f;
    const float ry = screen.y > 0.0f ? screen.y / reference.y : 1.0f;
    switch (mode) {
        // A 1080 x 1080 screen on a 1080 x 1920 reference gives ratios 1 and 0.5625: Expand takes
        // 0.5625, for a canvas 1920 units square, and Shrink takes 1.
        case CanvasScaleMode::Expand:
            return std::min(rx, ry);
        case CanvasScaleMode::Shrink:
            return std::max(rx, ry);
        case CanvasScaleMode::MatchWidthOrHeight:
        default: {
            // Blending in log space makes match 0.5 treat doubling one axis like halving the other.
            const float t = Clamp01(match);
            // Ratios 2 and 0.5 at match 0.5 have logs 1 and -1, which blend to 0 and give a factor
            // of 1; a plain average would give 1.25.
            return std::exp2(Lerp(std::log2(rx), std::log2(ry), t));
        }
    }
}

float Canvas::ScaleFactorFor(const Vector2& screen) const {
    return CanvasScaleFactor(screen, referenceResolution, scaleMode, matchWidthOrHeight, scaleFactor);
}

RectFrame Canvas::RootFrame(const Vector2& screen) const {
    const float s = ScaleFactorFor(screen);
    RectFrame frame;
    frame.scale = Vector2(s);
    frame.local = {0.0f, 0.0f, screen.x / s, screen.y / s};
    return frame;
}

bool Canvas::IsRootCanvas() const {
    for (const Transform* t = GetTransform().Parent(); t; t = t->Parent()) {
        if (t->GetGameObject().GetComponent<Canvas>()) return false;
    }
    return true;
}

const std::vector<Canvas*>& Canvas::Live() { return LiveCanvases(); }

void Canvas::SortedRoots(std::vector<Canvas*>& out) {
    out.clear();
    for (Canvas* c : LiveCanvases()) {
        if (c->IsRootCanvas()) out.push_back(c);
    }
    // Insertion sort: stable, allocation-free, and there are only a few canvases.
    for (std::size_t i = 1; i < out.size(); ++i) {
        Canvas* c = out[i];
        std::size_t j = i;
        // The strict comparison leaves equal orders in enabling order.
        while (j > 0 && out[j - 1]->sortOrder > c->sortOrder) {
            out[j] = out[j - 1];
            --j;
        }
        out[j] = c;
    }
}

void Canvas::OnEnable() { LiveCanvases().push_back(this); }

void Canvas::OnDisable() {
    auto& live = LiveCanvases();
    // Does nothing when the canvas is already gone from the list, so the destructor can run this
    // again after a normal disable.
    live.erase(std::remove(live.begin(), live.end(), this), live.end());
}

Canvas::~Canvas() { OnDisable(); }  // also when freed without the destroy hooks

void Canvas::DescribeFields(FieldVisitor& v) {
    v("sortOrder", sortOrder);
    v("referenceResolution", referenceResolution);
    v("scaleMode", scaleMode);
    v("matchWidthOrHeight", matchWidthOrHeight);
    v("scaleFactor", scaleFactor);
}

}  // namespace Engine::Ui
