// A UI frame where nothing changes must not touch the heap: routing the pointer, the pointer-over
// test and painting a screen of images, labels with icons, a button and a slider.
#include <gtest/gtest.h>

#include "UiFixture.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiPainter.h"
#include "support/AllocationCounter.h"

namespace Engine::Ui {
using Testing::UiFixture;

namespace {

TEST_F(UiFixture, SteadyUiFramesDoNotAllocate) {
    if (!Font::Default(false) || !Font::Default(true)) GTEST_SKIP() << "DejaVu Sans is not installed";
    GameObject& screen = Element("Screen", {0, 0}, {0, 0});
    screen.GetComponent<RectTransform>()->StretchToParent();
    screen.AddComponent<CanvasGroup>().alpha = 0.9f;
    for (int i = 0; i < 8; ++i) {
        GameObject& b = Panel("Button", {0, -700.0f + 200.0f * i}, {500, 150}, &screen);
        b.GetComponent<Image>()->cornerRadius = 30;
        b.AddComponent<Button>().onClick.AddListener([] {});
        GameObject& label = Element("Label", {0, 0}, {500, 150}, &b);
        Text& t = label.AddComponent<Text>();
        t.text = "<sprite=0>" + std::to_string(100 * i) + " coins for a long label";
        t.bold = i % 2 == 0;
        t.alignment = TextAlignH::Center;
        t.autoSize = true;
    }
    GameObject& sliderObject = Panel("Slider", {0, 800}, {800, 40}, &screen);
    GameObject& fill = Panel("Fill", {0, 0}, {0, 0}, &sliderObject);
    fill.GetComponent<RectTransform>()->StretchToParent();
    Slider& slider = sliderObject.AddComponent<Slider>();
    slider.fillRect = fill.GetComponent<RectTransform>();
    slider.SetValue(0.3f);

    UiPainter painter;
    DrawList2D list;
    const Vector2 pointer = Pixel({0, -700});  // resting on the first button
    const auto frame = [&] {
        events->ProcessPointer({pointer, false, false, false, true});
        bool over = events->IsPointerOverGameObject(kFirstTouchPointerId) && events->IsPointerOverGameObject(kMousePointerId);
        list.Clear();
        painter.Paint(list, UiScreenSize());
        return over;
    };
    for (int i = 0; i < 3; ++i) frame();  // layouts are made and lists grow once
    ASSERT_GT(list.Vertices().size(), 8u * 4u);

    const std::uint64_t before = Engine::Testing::AllocationCount();
    bool over = true;
    for (int i = 0; i < 30; ++i) over = frame() && over;
    EXPECT_EQ(Engine::Testing::AllocationCount() - before, 0u);
    EXPECT_TRUE(over);
}

}  // namespace

}  // namespace Engine::Ui
