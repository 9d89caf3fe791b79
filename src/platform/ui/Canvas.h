#pragma once
// The root of a UI hierarchy drawn over the 3D image. Its rectangle is the whole screen, measured
// in canvas units: the layout is authored for the reference resolution (1080 x 1920, a portrait
// phone) and scaled to the screen by one factor, so a 540 x 960 window shows it at half size.
// Canvases are drawn in ascending `sortOrder` (equal orders in the order they were enabled), each
// hierarchy parents first and siblings in order, so later elements lie on top.
#include <vector>

#include "platform/engine/Behaviour.h"
#include "platform/ui/RectTransform.h"

namespace Engine::Ui {

/// How the reference resolution is fitted to the screen.
enum class CanvasScaleMode : std::int32_t {
    /// `scaleFactor` screen pixels per canvas unit, whatever the screen.
    ConstantPixelSize,
    /// Blends the width ratio (match 0) and the height ratio (match 1) in log space.
    MatchWidthOrHeight,
    /// The smaller ratio: the whole reference area is on screen and the canvas grows along the
    /// other axis (a wide window gets a wider canvas, nothing is cut off).
    Expand,
    /// The larger ratio: the reference area covers the screen, part of it may be off screen.
    Shrink,
};

}  // namespace Engine::Ui

template <>
struct Engine::EnumNames<Engine::Ui::CanvasScaleMode> {
    static constexpr const char* names[] = {"ConstantPixelSize", "MatchWidthOrHeight", "Expand", "Shrink"};
};

namespace Engine::Ui {

/// Screen pixels per canvas unit for a screen of `screen` pixels.
float CanvasScaleFactor(const Vector2& screen, const Vector2& reference, CanvasScaleMode mode, float match,
                        float constantFactor = 1.0f);

class Canvas final : public Behaviour {
    ENGINE_COMPONENT(Canvas)
public:
    /// Higher orders are drawn later, on top, and take the pointer first.
    std::int32_t sortOrder = 0;
    /// The resolution the layout is authored for, canvas units.
    Vector2 referenceResolution{1080.0f, 1920.0f};
    CanvasScaleMode scaleMode = CanvasScaleMode::Expand;
    /// For MatchWidthOrHeight: 0 follows the width, 1 the height.
    float matchWidthOrHeight = 0.5f;
    /// For ConstantPixelSize: screen pixels per canvas unit.
    float scaleFactor = 1.0f;

    /// Screen pixels per canvas unit on a screen of `screen` pixels.
    float ScaleFactorFor(const Vector2& screen) const;
    /// The canvas's own frame on a screen of `screen` pixels: its rectangle is the screen in canvas units.
    RectFrame RootFrame(const Vector2& screen) const;
    /// True when no canvas sits above this one; nested canvases are drawn as part of their root.
    bool IsRootCanvas() const;

    /// Canvases that are active and enabled, in the order they became so.
    static const std::vector<Canvas*>& Live();
    /// Root canvases that are live, in drawing order (sortOrder, then enabling order). Reuses `out`.
    static void SortedRoots(std::vector<Canvas*>& out);

    void DescribeFields(FieldVisitor& v) override;
    ~Canvas() override;

protected:
    void OnEnable() override;
    void OnDisable() override;
};

/// The screen size the UI lays out for, pixels (the render module's Screen).
Vector2 UiScreenSize();

}  // namespace Engine::Ui
