/*
 * Pins down canvas scaling and rectangle layout with hand-computed numbers. The scale factor is
 * tested first as a plain function, then the anchor arithmetic on a bare RectTransform, and
 * finally both together through objects on the fixture's canvas. That canvas maps 1080 x 1920
 * units to a 540 x 960 screen, so expected pixel values are half the canvas values until a test
 * resizes the screen. Rectangles are given by their lower-left corner, with y growing upwards.
 */
#include <gtest/gtest.h>

#include "UiFixture.h"
#include "platform/ui/Button.h"

namespace Engine::Ui {
using Testing::UiFixture;

namespace {

// A failure is reported at the lines in here rather than at the caller, so table-driven tests pass
// the row's name in `what`. EXPECT rather than ASSERT lets one run show all four components that
// are off.
void ExpectRect(const Rect& r, float x, float y, float w, float h, const char* what = "") {
    EXPECT_NEAR(r.x, x, 1e-3f) << what;
    EXPECT_NEAR(r.y, y, 1e-3f) << what;
    EXPECT_NEAR(r.width, w, 1e-3f) << what;
    EXPECT_NEAR(r.height, h, 1e-3f) << what;
}

// One row: `factor` is the expected number of screen pixels per canvas unit. `match` weighs the
// two axes in MatchWidthOrHeight, 0 for width and 1 for height.
struct ScaleCase {
    const char* name;
    Vector2 screen;
    CanvasScaleMode mode;
    float match;
    float factor;
};

TEST(CanvasScale, FitsTheReferenceResolutionToTheScreen) {
    const Vector2 ref{1080, 1920};
    // Expand takes the smaller of the two axis ratios and Shrink the larger: 1280 x 720 gives 1280
    // / 1080 = 1.185 and 720 / 1920 = 0.375. An empty screen must yield 1, not a factor of 0.
    const ScaleCase cases[] = {
        {"half-size phone, expand", {540, 960}, CanvasScaleMode::Expand, 0.5f, 0.5f},
        {"half-size phone, match width", {540, 960}, CanvasScaleMode::MatchWidthOrHeight, 0.0f, 0.5f},
        {"half-size phone, match height", {540, 960}, CanvasScaleMode::MatchWidthOrHeight, 1.0f, 0.5f},
        {"the reference itself", {1080, 1920}, CanvasScaleMode::Expand, 0.5f, 1.0f},
        {"tall phone keeps the width", {1080, 2400}, CanvasScaleMode::Expand, 0.5f, 1.0f},
        {"landscape window keeps the whole height", {1280, 720}, CanvasScaleMode::Expand, 0.5f, 0.375f},
        {"landscape window, shrink covers it", {1280, 720}, CanvasScaleMode::Shrink, 0.5f, 1280.0f / 1080.0f},
        // log-space blend of 0.5 and 2: the geometric mean
        {"blend of half width and double height", {540, 3840}, CanvasScaleMode::MatchWidthOrHeight, 0.5f, 1.0f},
        {"constant", {540, 960}, CanvasScaleMode::ConstantPixelSize, 0.5f, 2.0f},
        {"minimised window", {0, 0}, CanvasScaleMode::Expand, 0.5f, 1.0f},
    };
    for (const ScaleCase& c : cases) {
        // The last argument, 2, is the constant factor; it shows only in the ConstantPixelSize
        // row.
        EXPECT_NEAR(CanvasScaleFactor(c.screen, ref, c.mode, c.match, 2.0f), c.factor, 1e-5f) << c.name;
    }
}

TEST_F(UiFixture, ReferenceLayoutMapsToHalfSizeScreen) {
    // The canvas is the screen in canvas units: 1080 x 1920 at factor 0.5.
    const RectFrame root = canvas->RootFrame(UiScreenSize());
    ExpectRect(root.local, 0, 0, 1080, 1920);
    ExpectRect(root.ScreenRect(), 0, 0, 540, 960);

    // A 400 x 200 button 300 units above the centre.
    GameObject& button = Element("Button", {0, 300}, {400, 200});
    // The centre is at canvas (540, 960 + 300), so the lower-left corner is (340, 1160), which
    // halves to (170, 580).
    ExpectRect(button.GetComponent<RectTransform>()->ScreenRect(), 170, 580, 200, 100);
}

struct AnchorCase {
    const char* name;
    Vector2 anchorMin, anchorMax, pivot, sizeDelta, position;
    Rect local;  // inside a parent rectangle of (0, 0, 1000, 500)
};

TEST(RectTransformLayout, AnchorsPlaceAndStretchInsideTheParent) {
    const Rect parent{0, 0, 1000, 500};
    // Size is the anchor span plus sizeDelta: the inset row gives 1000 - 40 by 500 - 40, and the
    // centred pivot splits the 40 into 20 per side. In the top-left row the pivot lands at (20,
    // 500 - 10), and the rectangle hangs 50 below it, hence y = 440.
    const AnchorCase cases[] = {
        {"fixed at the centre", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {100, 50}, {0, 0}, {450, 225, 100, 50}},
        {"fixed at the top-left corner, pivot top-left", {0, 1}, {0, 1}, {0, 1}, {100, 50}, {20, -10}, {20, 440, 100, 50}},
        {"stretch over everything", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}, {0, 0, 1000, 500}},
        {"stretch with an inset of 20 each side", {0, 0}, {1, 1}, {0.5f, 0.5f}, {-40, -40}, {0, 0}, {20, 20, 960, 460}},
        {"bottom bar, full width, 80 high", {0, 0}, {1, 0}, {0.5f, 0}, {0, 80}, {0, 0}, {0, 0, 1000, 80}},
        {"right half", {0.5f, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}, {500, 0, 500, 500}},
        {"stretched and moved", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {10, 5}, {10, 5, 1000, 500}},
    };
    for (const AnchorCase& c : cases) {
        // No GameObject is needed, because LocalRect gets the parent rectangle as an argument. A
        // fresh transform per row keeps values from leaking between cases.
        RectTransform rt;
        rt.anchorMin = c.anchorMin;
        rt.anchorMax = c.anchorMax;
        rt.pivot = c.pivot;
        rt.sizeDelta = c.sizeDelta;
        rt.anchoredPosition = c.position;
        ExpectRect(rt.LocalRect(parent), c.local.x, c.local.y, c.local.width, c.local.height, c.name);
    }
}

TEST_F(UiFixture, StretchedPanelsFollowTheScreenSize) {
    GameObject& panel = Element("Panel", {0, 0}, {0, 0});
    auto& rt = *panel.GetComponent<RectTransform>();
    rt.StretchToParent();
    rt.sizeDelta = {-100, -100};  // 50 canvas units in from each edge
    ExpectRect(rt.ScreenRect(), 25, 25, 490, 910);

    // A landscape window: the whole reference height fits, the canvas grows wider.
    Screen::SetSize(1280, 720);
    // With s = 0.375 the canvas is 1280 / 0.375 = 3413.3 units wide and still 1920 high. The
    // 50-unit inset therefore becomes 18.75 pixels.
    const float s = 720.0f / 1920.0f;
    ExpectRect(rt.ScreenRect(), 50 * s, 50 * s, 1280 - 100 * s, 720 - 100 * s, "landscape");
    // Children of the stretched panel stay inside it.
    GameObject& corner = Element("Corner", {0, 0}, {100, 100}, &panel);
    auto& crt = *corner.GetComponent<RectTransform>();
    // Putting both anchors and the pivot at (1, 1) pins the child's top-right corner to the
    // panel's, so its lower-left corner is 100 units in from the panel's edges.
    crt.anchorMin = crt.anchorMax = crt.pivot = {1, 1};
    ExpectRect(crt.ScreenRect(), 1280 - 50 * s - 100 * s, 720 - 50 * s - 100 * s, 100 * s, 100 * s, "corner");
}

TEST_F(UiFixture, TransformScaleScalesAboutThePivotAndCarriesChildren) {
    GameObject& button = Element("Button", {0, 0}, {200, 100});
    GameObject& child = Element("Child", {50, 0}, {20, 20}, &button);
    button.GetTransform().SetLocalScale({2, 2, 1});
    // 200 x 100 units doubled and then halved by the canvas is 200 x 100 pixels, centred on (270,
    // 480). The child's offset of 50 units likewise ends up as 50 pixels.
    ExpectRect(button.GetComponent<RectTransform>()->ScreenRect(), 170, 430, 200, 100);
    // The child's offset from the pivot doubles with it.
    ExpectRect(child.GetComponent<RectTransform>()->ScreenRect(), 270 + 50 - 10, 470, 20, 20);

    // About a bottom-left pivot the corner stays put.
    auto& rt = *button.GetComponent<RectTransform>();
    // The anchored position is still zero, so the new pivot, now the lower-left corner, moves to
    // the screen centre (270, 480). The width is 200 * 1.5 * 0.5 = 150.
    rt.pivot = {0, 0};
    button.GetTransform().SetLocalScale({1.5f, 1.5f, 1});
    const Rect r = rt.ScreenRect();
    EXPECT_NEAR(r.x, 270, 1e-3f);
    EXPECT_NEAR(r.y, 480, 1e-3f);
    EXPECT_NEAR(r.width, 150, 1e-3f);
}

TEST_F(UiFixture, PressedScaleSqueezesTheButtonWhileHeld) {
    GameObject& go = Panel("Button", {0, 0}, {200, 200});
    Button& button = go.AddComponent<Button>();
    button.pressedScale = 0.9f;
    auto& rt = *go.GetComponent<RectTransform>();
    EXPECT_NEAR(rt.ScreenRect().width, 100, 1e-3f);
    // The press is at the button's centre, which stays inside the rectangle after it shrinks to 90
    // pixels.
    Down(Pixel({0, 0}));
    EXPECT_NEAR(rt.ScreenRect().width, 90, 1e-3f);
    Up(Pixel({0, 0}));
    EXPECT_NEAR(rt.ScreenRect().width, 100, 1e-3f);
}

TEST_F(UiFixture, SetSizeWithCurrentAnchorsKeepsStretchingAnchors) {
    GameObject& bar = Element("Banner", {0, 0}, {0, 0});
    auto& rt = *bar.GetComponent<RectTransform>();
    rt.anchorMin = {0, 0};
    rt.anchorMax = {1, 0};
    rt.pivot = {0.5f, 0};
    // Axis 1 is vertical. Both y anchors are 0, so there is no span to subtract and sizeDelta.y
    // becomes the height itself.
    rt.SetSizeWithCurrentAnchors(1, 150);
    rt.SetSizeWithCurrentAnchors(0, 1080 - 40);
    EXPECT_NEAR(rt.Size().y, 150, 1e-3f);
    EXPECT_NEAR(rt.Size().x, 1040, 1e-3f);
    // The x anchors span the 1080-unit canvas, so a width of 1040 is stored as 1040 - 1080 = -40.
    EXPECT_NEAR(rt.sizeDelta.x, -40, 1e-3f);
}

}  // namespace

}  // namespace Engine::Ui
