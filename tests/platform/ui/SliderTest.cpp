/*
 * Tests a Slider from three sides: the rules for its value and change event, the placement of the
 * fill, and dragging with the pointer. The fixture builds slider, fill area and fill as a nested
 * chain and records each notified value in `changes`, so a test can check both what the value is
 * and how often listeners heard of it. Each test starts with a new fixture and an empty record.
 */
#include <gtest/gtest.h>

#include <vector>

#include "UiFixture.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Slider.h"

namespace Engine::Ui {
using Testing::UiFixture;

namespace {

// A slider 800 canvas units wide at the centre: a background image, a fill area inset by 0, and
// the fill inside it.
struct SliderTest : UiFixture {
    // Members are initialised in declaration order, and the order matters here: each object is
    // passed as the parent of the next.
    GameObject& sliderObject = Panel("Slider", {0, 0}, {800, 60});
    GameObject& fillArea = Element("Fill Area", {0, 0}, {0, 0}, &sliderObject);
    GameObject& fill = Panel("Fill", {0, 0}, {0, 0}, &fillArea);
    Slider& slider = sliderObject.AddComponent<Slider>();
    std::vector<float> changes;

    // The fill area covers the slider and the fill starts out covering the area. The fill must be
    // assigned to `fillRect` for the slider to move it.
    SliderTest() {
        fillArea.GetComponent<RectTransform>()->StretchToParent();
        fill.GetComponent<RectTransform>()->StretchToParent();
        slider.fillRect = fill.GetComponent<RectTransform>();
        slider.onValueChanged.AddListener([this](float v) { changes.push_back(v); });
    }
};

TEST_F(SliderTest, ValueIsClampedAndEachChangeFiresOnce) {
    struct Step {
        float set;
        float value;
        bool fires;
    };
    // The event depends on the clamped value, not on the argument: 1.5 becomes 1 and fires, then 2
    // also becomes 1 and stays silent.
    const Step steps[] = {
        {0.25f, 0.25f, true}, {0.25f, 0.25f, false}, {1.5f, 1.0f, true}, {2.0f, 1.0f, false},
        {-3.0f, 0.0f, true},  {0.0f, 0.0f, false},   {0.5f, 0.5f, true},
    };
    for (const Step& s : steps) {
        const std::size_t before = changes.size();
        slider.SetValue(s.set);
        EXPECT_FLOAT_EQ(slider.Value(), s.value) << s.set;
        // ASSERT stops the test before `changes.back()` could be called on an empty vector.
        ASSERT_EQ(changes.size(), before + (s.fires ? 1 : 0)) << s.set;
        if (s.fires) {
            EXPECT_FLOAT_EQ(changes.back(), s.value);
        }
    }
    slider.SetValueWithoutNotify(0.75f);
    EXPECT_FLOAT_EQ(slider.Value(), 0.75f);
    // Four rows of the table fire; the silent setter adds nothing.
    EXPECT_EQ(changes.size(), 4u);
}

TEST_F(SliderTest, RangeAndWholeNumbers) {
    slider.SetRange(0.1f, 5.0f);
    EXPECT_FLOAT_EQ(slider.Value(), 0.1f);  // pulled into the new range, which is a change
    ASSERT_EQ(changes.size(), 1u);
    slider.SetValue(5.0f);
    EXPECT_FLOAT_EQ(slider.NormalizedValue(), 1.0f);
    slider.SetValue(2.55f);
    // 2.45 / 4.9 = 0.5, the middle of the range.
    EXPECT_NEAR(slider.NormalizedValue(), (2.55f - 0.1f) / 4.9f, 1e-6f);
    slider.wholeNumbers = true;
    slider.SetValue(2.4f);
    EXPECT_FLOAT_EQ(slider.Value(), 2.0f);
    // An inverted range collapses to its minimum instead of dividing by a negative span.
    slider.SetRange(3.0f, 1.0f);
    EXPECT_FLOAT_EQ(slider.MaxValue(), 3.0f);
    EXPECT_FLOAT_EQ(slider.NormalizedValue(), 0.0f);
    // NaN compares false with everything, so it could slip through a simple clamp. The value must
    // remain 3, the only one this range allows.
    slider.SetValue(std::numeric_limits<float>::quiet_NaN());
    EXPECT_FLOAT_EQ(slider.Value(), 3.0f);
}

TEST_F(SliderTest, TheFillFollowsTheValue) {
    slider.SetValue(0.25f);
    // The track is 400 pixels wide, so a quarter is 100: x from 70 to 170, or from 370 to 470 once
    // the direction is reversed.
    const Rect track = fillArea.GetComponent<RectTransform>()->ScreenRect();
    const Rect r = fill.GetComponent<RectTransform>()->ScreenRect();
    EXPECT_NEAR(r.x, track.x, 1e-3f);
    EXPECT_NEAR(r.width, track.width * 0.25f, 1e-3f);
    slider.direction = SliderDirection::RightToLeft;
    // Setting the direction changes no value, so the fill is refreshed explicitly.
    slider.UpdateVisuals();
    const Rect l = fill.GetComponent<RectTransform>()->ScreenRect();
    EXPECT_NEAR(l.XMax(), track.XMax(), 1e-3f);
    EXPECT_NEAR(l.width, track.width * 0.25f, 1e-3f);
}

TEST_F(SliderTest, DraggingSetsTheValueFromThePointer) {
    // The track spans canvas x -400..400: pixels 70..470.
    Down(Pixel({-200, 0}));
    // (-200 + 400) / 800 = 0.25: the press itself already sets the value, before any movement.
    EXPECT_NEAR(slider.Value(), 0.25f, 1e-5f);
    Hold(Pixel({200, 0}));
    EXPECT_NEAR(slider.Value(), 0.75f, 1e-5f);
    // The bar reaches only 30 units up from its centre, so y = 40 is outside it. The x is
    // unchanged and no event fires.
    Hold(Pixel({200, 40}));  // moving off the bar keeps dragging along it
    Hold(Pixel({1000, 40}));
    EXPECT_FLOAT_EQ(slider.Value(), 1.0f);
    Up(Pixel({1000, 40}));
    Hover(Pixel({-400, 0}));  // released: no more dragging
    EXPECT_FLOAT_EQ(slider.Value(), 1.0f);
    // The changes are 0.25, 0.75 and 1.
    EXPECT_EQ(changes.size(), 3u);
}

TEST_F(SliderTest, ANonInteractableSliderIgnoresThePointer) {
    // The group sits on the slider's own object and blocks pointer input there.
    sliderObject.AddComponent<CanvasGroup>().interactable = false;
    Down(Pixel({200, 0}));
    Hold(Pixel({300, 0}));
    Up(Pixel({300, 0}));
    EXPECT_FLOAT_EQ(slider.Value(), 0.0f);
    EXPECT_TRUE(changes.empty());
    slider.SetValue(0.5f);  // code still may
    EXPECT_EQ(changes.size(), 1u);
}

}  // namespace

}  // namespace Engine::Ui
