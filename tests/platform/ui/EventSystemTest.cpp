/*
 * Feeds pointer samples to the event system and checks which object receives the hover, press and
 * click, and what the widgets make of them. A test places elements on the fixture's canvas in
 * units from its centre, turns them into screen positions with Pixel, and sends samples through
 * the fixture's helpers or ProcessPointer. Press and release are separate events that the system
 * has to remember between samples. The last tests call Process instead, which fetches the sample
 * itself, from the input module or from a source set in its place.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "UiFixture.h"
#include "platform/input/Input.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/RectMask.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"

namespace Engine::Ui {
using Testing::UiFixture;

namespace {

// The base fixture builds the canvas first, then the members are initialised in the order written:
// the button needs its object, and the listener added in the constructor body counts into this
// fixture.
struct ButtonTest : UiFixture {
    GameObject& buttonObject = Panel("Button", {0, 0}, {400, 200});
    Button& button = buttonObject.AddComponent<Button>();
    int clicks = 0;
    ButtonTest() {
        button.onClick.AddListener([this] { ++clicks; });
    }
};

struct ClickCase {
    const char* name;
    Vector2 down, up;  // canvas units from the centre; the button spans +-200 x +-100
    int clicks;
};

TEST_F(ButtonTest, ClickNeedsPressAndReleaseOnTheButton) {
    const ClickCase cases[] = {
        {"inside, inside", {0, 0}, {150, 50}, 1},
        {"inside, outside", {0, 0}, {300, 0}, 0},
        {"outside, inside", {0, 300}, {0, 0}, 0},
        {"outside, outside", {0, 300}, {0, 300}, 0},
        {"edge, edge", {-199, -99}, {199, 99}, 1},
    };
    for (const ClickCase& c : cases) {
        // All cases use the same button, so the counter starts over each time. A press left behind
        // by the release outside would show up in the case after it.
        clicks = 0;
        Drag(Pixel(c.down), Pixel(c.up));
        EXPECT_EQ(clicks, c.clicks) << c.name;
    }
}

TEST_F(ButtonTest, ATapWithinOneFrameClicksOnce) {
    // The sample says the pointer is no longer held but went both down and up, which is how a tap
    // shorter than a frame arrives. The hover after it must not click again.
    events->ProcessPointer({Pixel({0, 0}), false, true, true, true});
    EXPECT_EQ(clicks, 1);
    Hover(Pixel({0, 0}));
    EXPECT_EQ(clicks, 1);
}

TEST_F(ButtonTest, LeavingAndComingBackWhileHeldStillClicks) {
    Down(Pixel({0, 0}));
    // This is well outside the button, which ends at 200. The click depends on where the press and
    // the release fall, not on the path between them.
    Hold(Pixel({500, 0}));
    Hold(Pixel({10, 0}));
    Up(Pixel({10, 0}));
    EXPECT_EQ(clicks, 1);
}

TEST_F(ButtonTest, NonInteractableButtonDoesNotFireButStillTakesThePointer) {
    button.interactable = false;
    Drag(Pixel({0, 0}), Pixel({0, 0}));
    EXPECT_EQ(clicks, 0);
    // The button still covers what lies behind it, so a press on it counts as being over the UI
    // although nothing fires.
    EXPECT_TRUE(events->IsPointerOverGameObject());
    button.interactable = true;
    Drag(Pixel({0, 0}), Pixel({0, 0}));
    EXPECT_EQ(clicks, 1);
}

TEST_F(ButtonTest, BecomingNonInteractableWhilePressedCancelsTheClick) {
    Down(Pixel({0, 0}));
    // Being interactable at the press is not enough; the state at the release counts as well.
    button.interactable = false;
    Up(Pixel({0, 0}));
    EXPECT_EQ(clicks, 0);
}

TEST_F(ButtonTest, DisabledButtonComponentDoesNotFire) {
    // Only the component is switched off. The object and its image stay, so the pointer still hits
    // them.
    button.SetEnabled(false);
    Drag(Pixel({0, 0}), Pixel({0, 0}));
    EXPECT_EQ(clicks, 0);
}

TEST_F(ButtonTest, ClicksReachTheButtonThroughItsChildren) {
    // The label has its own image: a hit on it bubbles up to the button.
    GameObject& icon = Panel("Icon", {150, 0}, {60, 60}, &buttonObject);
    (void)icon;
    Drag(Pixel({150, 0}), Pixel({150, 0}));
    EXPECT_EQ(clicks, 1);
}

// The mouse id and the first touch id both ask about the one pointer being routed, so they give
// the same answers. Any other id, such as 3, is never over anything here.
TEST_F(ButtonTest, PointerOverUiForTouchAndMouseIds) {
    struct Case {
        const char* name;
        Vector2 at;
        int pointerId;
        bool over;
    };
    const Case cases[] = {
        {"mouse over the button", {0, 0}, kMousePointerId, true},
        {"first touch over the button", {0, 0}, kFirstTouchPointerId, true},
        {"mouse elsewhere", {0, 500}, kMousePointerId, false},
        {"first touch elsewhere", {0, 500}, kFirstTouchPointerId, false},
        {"another pointer id", {0, 0}, 3, false},
    };
    for (const Case& c : cases) {
        Hover(Pixel(c.at));
        EXPECT_EQ(events->IsPointerOverGameObject(c.pointerId), c.over) << c.name;
    }
}

TEST_F(UiFixture, PointerOverIsFalseBeforeAnyFrameAndWithoutAPointer) {
    // The panel is larger than the screen, so only a missing pointer can make the answer false.
    Panel("Everywhere", {0, 0}, {5000, 5000});
    EXPECT_FALSE(events->IsPointerOverGameObject());
    // The sample has a position, but its last flag says that no pointer is present, and that
    // decides.
    events->ProcessPointer({Pixel({0, 0}), false, false, false, false});
    EXPECT_FALSE(events->IsPointerOverGameObject());
    Hover(Pixel({0, 0}));
    EXPECT_TRUE(events->IsPointerOverGameObject());
}

TEST_F(UiFixture, PointerOverIgnoresInactiveObjectsDisabledGraphicsAndLabels) {
    GameObject& panel = Panel("Panel", {0, 0}, {400, 400});
    GameObject& child = Panel("Child", {0, 0}, {100, 100}, &panel);
    Hover(Pixel({0, 0}));
    EXPECT_TRUE(events->IsPointerOverGameObject());

    // No new sample follows this change. The query tests the last pointer position against the
    // elements as they are now, so the answer changes at once.
    panel.SetActive(false);  // the child goes with it
    EXPECT_FALSE(events->IsPointerOverGameObject());
    panel.SetActive(true);

    panel.GetComponent<Image>()->SetEnabled(false);
    EXPECT_TRUE(events->IsPointerOverGameObject());  // the child still covers the centre
    // At (150, 150) the pointer is inside the panel, which reaches 200, but outside the child,
    // which reaches 50. With the panel's image disabled nothing is left to hit.
    Hover(Pixel({150, 150}));
    EXPECT_FALSE(events->IsPointerOverGameObject());

    // The panel's image is still disabled, so the child was the last thing covering the centre.
    child.GetComponent<Image>()->raycastTarget = false;
    Hover(Pixel({0, 0}));
    EXPECT_FALSE(events->IsPointerOverGameObject());

    // Labels let the pointer through unless asked.
    GameObject& label = Element("Label", {0, 0}, {400, 100});
    label.AddComponent<Text>().text = "IQ 12";
    EXPECT_FALSE(events->IsPointerOverGameObject());
    label.GetComponent<Text>()->raycastTarget = true;
    EXPECT_TRUE(events->IsPointerOverGameObject());
}

struct GroupCase {
    const char* name;
    bool interactable, blocksRaycasts;
    int clicks;       // on the button inside the group
    int behindClicks; // on a button behind it
    bool over;        // pointer over UI
};

// Two buttons overlap at the centre, the front one inside the group. Switching off interactable
// leaves the group in the pointer's way, so the click is lost. Switching off blocksRaycasts takes
// it out of the way, so the button behind gets the click.
TEST_F(UiFixture, CanvasGroupSwitchesGateTheWidgetsBelow) {
    const GroupCase cases[] = {
        {"both on", true, true, 1, 0, true},
        {"not interactable: blocks the click, still takes the pointer", false, true, 0, 0, true},
        {"not blocking: the pointer goes through to what is behind", true, false, 0, 1, true},
        {"neither", false, false, 0, 1, true},
    };
    GameObject& behindObject = Panel("Behind", {0, 0}, {600, 600});
    Button& behind = behindObject.AddComponent<Button>();
    GameObject& groupObject = Element("Group", {0, 0}, {400, 400});
    CanvasGroup& group = groupObject.AddComponent<CanvasGroup>();
    GameObject& frontObject = Panel("Front", {0, 0}, {200, 200}, &groupObject);
    Button& front = frontObject.AddComponent<Button>();
    int clicks = 0, behindClicks = 0;
    front.onClick.AddListener([&] { ++clicks; });
    behind.onClick.AddListener([&] { ++behindClicks; });
    for (const GroupCase& c : cases) {
        group.interactable = c.interactable;
        group.blocksRaycasts = c.blocksRaycasts;
        clicks = behindClicks = 0;
        Drag(Pixel({0, 0}), Pixel({0, 0}));
        EXPECT_EQ(clicks, c.clicks) << c.name;
        EXPECT_EQ(behindClicks, c.behindClicks) << c.name;
        // The button behind fills the centre in each case, so the pointer is over the UI even when
        // the group lets it through.
        EXPECT_EQ(events->IsPointerOverGameObject(), c.over) << c.name;
        // Only the interactable switch counts here: a group that lets the pointer through still
        // leaves its button interactable, though unreachable.
        EXPECT_EQ(front.IsInteractable(), c.interactable) << c.name;
    }
}

// The inner group is interactable by itself, but the outer one is off, so the first click is lost.
// Ignoring the parents lets the second through, and the third gets through because the outer group
// is disabled. The counter is not reset, hence 0, 1, 2.
TEST_F(UiFixture, NestedGroupsCombineUnlessOneIgnoresItsParents) {
    GameObject& outer = Element("Outer", {0, 0}, {400, 400});
    outer.AddComponent<CanvasGroup>().interactable = false;
    GameObject& inner = Element("Inner", {0, 0}, {400, 400}, &outer);
    CanvasGroup& innerGroup = inner.AddComponent<CanvasGroup>();
    GameObject& buttonObject = Panel("Button", {0, 0}, {100, 100}, &inner);
    Button& button = buttonObject.AddComponent<Button>();
    int clicks = 0;
    button.onClick.AddListener([&] { ++clicks; });
    Drag(Pixel({0, 0}), Pixel({0, 0}));
    EXPECT_EQ(clicks, 0);
    innerGroup.ignoreParentGroups = true;
    Drag(Pixel({0, 0}), Pixel({0, 0}));
    EXPECT_EQ(clicks, 1);
    // A disabled group component counts for nothing.
    innerGroup.ignoreParentGroups = false;
    outer.GetComponent<CanvasGroup>()->SetEnabled(false);
    Drag(Pixel({0, 0}), Pixel({0, 0}));
    EXPECT_EQ(clicks, 2);
}

TEST_F(UiFixture, TheTopmostElementTakesThePress) {
    // Later siblings lie on top; a canvas of higher sort order lies above a whole other canvas.
    GameObject& first = Panel("First", {0, 0}, {300, 300});
    // This one spans -100 to 200 and the first -150 to 150, so x = -140 hits the first alone and x
    // = 0 hits both.
    GameObject& second = Panel("Second", {50, 0}, {300, 300});
    std::vector<std::string> log;
    first.AddComponent<Button>().onClick.AddListener([&] { log.push_back("first"); });
    second.AddComponent<Button>().onClick.AddListener([&] { log.push_back("second"); });
    Drag(Pixel({-140, 0}), Pixel({-140, 0}));  // only the first covers this point
    Drag(Pixel({0, 0}), Pixel({0, 0}));        // both do
    EXPECT_EQ(log, (std::vector<std::string>{"first", "second"}));

    // A second canvas is needed because sortOrder ranks whole canvases; within one canvas the
    // sibling order decides.
    GameObject& overlayObject = scene.CreateGameObject("Overlay");
    Canvas& overlay = overlayObject.AddComponent<Canvas>();
    overlay.sortOrder = 10;
    GameObject& popup = scene.CreateGameObject("Popup", &overlayObject.GetTransform());
    popup.AddComponent<RectTransform>().sizeDelta = {100, 100};
    popup.AddComponent<Image>();
    popup.AddComponent<Button>().onClick.AddListener([&] { log.push_back("popup"); });
    canvas->sortOrder = 5;
    Drag(Pixel({0, 0}), Pixel({0, 0}));
    EXPECT_EQ(log.back(), "popup");
    canvas->sortOrder = 20;  // the first canvas now lies on top
    Drag(Pixel({0, 0}), Pixel({0, 0}));
    EXPECT_EQ(log.back(), "second");
}

// The content reaches 400 units to each side but the mask only 100. At 50 the content is hit; at
// 300 it is still there but cut away. The frame has no graphic of its own, so it adds no hit.
TEST_F(UiFixture, RectMaskHidesTheOutsideFromThePointer) {
    GameObject& frame = Element("Frame", {0, 0}, {200, 200});
    frame.AddComponent<RectMask>();
    Panel("Content", {0, 0}, {800, 200}, &frame);
    Hover(Pixel({50, 0}));
    EXPECT_TRUE(events->IsPointerOverGameObject());
    Hover(Pixel({300, 0}));
    EXPECT_FALSE(events->IsPointerOverGameObject());
}

TEST_F(ButtonTest, TintFollowsHoverPressAndInteractable) {
    Image& image = *buttonObject.GetComponent<Image>();
    // Tints are applied in one pass over the selectables, not at the moment the state changes, so
    // the pass has to run before the image is read.
    const auto tint = [&] {
        Selectable::ApplyAllTints();
        return image.Tint();
    };
    EXPECT_EQ(tint(), button.colors.normalColor);
    Hover(Pixel({0, 0}));
    EXPECT_EQ(tint(), button.colors.highlightedColor);
    Down(Pixel({0, 0}));
    EXPECT_EQ(tint(), button.colors.pressedColor);
    Up(Pixel({0, 0}));
    // After the release the pointer still rests on the button, which would keep it highlighted. It
    // has to move away before the normal colour returns.
    Hover(Pixel({0, 600}));
    EXPECT_EQ(tint(), button.colors.normalColor);
    button.interactable = false;
    EXPECT_EQ(tint(), button.colors.disabledColor);
}

TEST_F(ButtonTest, ListenersMayRemoveThemselvesWhileTheClickRuns) {
    int once = 0;
    // The id exists only after AddListener returns, so the listener captures this variable by
    // reference and reads it when it is called.
    ListenerId id = 0;
    id = button.onClick.AddListener([&] {
        ++once;
        // The listener goes on using its captures after removing itself, so the event must keep
        // the running function alive until it returns.
        button.onClick.RemoveListener(id);
        button.onClick.AddListener([&] { ++clicks; });  // first called by the next click
    });
    Drag(Pixel({0, 0}), Pixel({0, 0}));
    EXPECT_EQ(once, 1);
    EXPECT_EQ(clicks, 1);  // the listener of the fixture only
    Drag(Pixel({0, 0}), Pixel({0, 0}));
    EXPECT_EQ(once, 1);
    EXPECT_EQ(clicks, 3);  // the fixture's and the one added during the first click
}

TEST_F(ButtonTest, DestroyingTheButtonDuringItsPressIsHarmless) {
    Down(Pixel({0, 0}));
    // From here on the fixture's references to the button and its object are dead, so the test
    // looks only at its own counter and the event system. The press remembered by the system has
    // to be dropped too.
    manager.DestroyImmediate(buttonObject);
    Up(Pixel({0, 0}));
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(events->PressedObject(), nullptr);
}

TEST_F(UiFixture, ToggleFlipsOnClickAndShowsItsCheckMark) {
    GameObject& box = Panel("Toggle", {0, 0}, {100, 100});
    Toggle& toggle = box.AddComponent<Toggle>();
    GameObject& mark = Panel("Check", {0, 0}, {60, 60}, &box);
    toggle.graphic = mark.GetComponent<Image>();
    // This fixes the starting state before the listener is attached, so the recorded changes do
    // not depend on the toggle's default.
    toggle.SetIsOnWithoutNotify(false);
    std::vector<bool> changes;
    toggle.onValueChanged.AddListener([&](bool on) { changes.push_back(on); });
    Drag(Pixel({0, 0}), Pixel({0, 0}));
    EXPECT_TRUE(toggle.IsOn());
    EXPECT_TRUE(mark.GetComponent<Image>()->Enabled());
    // With the toggle on, the check mark is visible and lies on top at the centre. This click hits
    // the mark and has to travel up to the toggle.
    Drag(Pixel({0, 0}), Pixel({0, 0}));
    EXPECT_FALSE(toggle.IsOn());
    EXPECT_FALSE(mark.GetComponent<Image>()->Enabled());
    toggle.SetIsOn(false);  // no change, no event
    EXPECT_EQ(changes, (std::vector<bool>{true, false}));
}

// A game behaviour that takes clicks without being a widget, as the settings switches do.
class ClickCounter : public Behaviour, public PointerHandler {
    ENGINE_COMPONENT(ClickCounter)
public:
    int clicks = 0;
    void OnPointerClick(const PointerEventData&) override { ++clicks; }
};

TEST_F(UiFixture, AnyBehaviourCanHandleClicksButGroupsStillGateIt) {
    GameObject& go = Panel("Switch", {0, 0}, {100, 100});
    ClickCounter& counter = go.AddComponent<ClickCounter>();
    Drag(Pixel({0, 0}), Pixel({0, 0}));
    EXPECT_EQ(counter.clicks, 1);
    // The group sits on the same object as the behaviour, so a group gates its own object and not
    // just those below it.
    go.AddComponent<CanvasGroup>().interactable = false;
    Drag(Pixel({0, 0}), Pixel({0, 0}));
    EXPECT_EQ(counter.clicks, 1);
}

// The order is the order of becoming enabled, not of creation. Switching the first system off and
// on again puts it behind the second, so the second stays current until it is destroyed.
// Deactivating the object counts as disabling the component.
TEST(EventSystemCurrent, IsTheFirstEnabledOneStillLive) {
    SceneManager manager;
    Scene& scene = manager.CreateScene("s");
    EXPECT_EQ(EventSystem::Current(), nullptr);
    EventSystem& a = scene.CreateGameObject("A").AddComponent<EventSystem>();
    EventSystem& b = scene.CreateGameObject("B").AddComponent<EventSystem>();
    EXPECT_EQ(EventSystem::Current(), &a);
    a.SetEnabled(false);
    EXPECT_EQ(EventSystem::Current(), &b);
    a.SetEnabled(true);
    EXPECT_EQ(EventSystem::Current(), &b);
    manager.DestroyImmediate(b.GetGameObject());
    EXPECT_EQ(EventSystem::Current(), &a);
    a.GetGameObject().SetActive(false);
    EXPECT_EQ(EventSystem::Current(), nullptr);
}

TEST_F(ButtonTest, ProcessReadsTheInputModulesPrimaryPointer) {
    Input input;
    // The event system is not handed this object; Process finds the live input module by itself. A
    // new frame has to begin before the release, so that the press is not seen again with it.
    input.BeginFrame();
    input.FeedPointerDown(Pixel({0, 0}));
    events->Process();
    input.BeginFrame();
    input.FeedPointerUp(Pixel({0, 0}));
    events->Process();
    EXPECT_EQ(clicks, 1);
    // A disabled event system routes nothing.
    events->SetEnabled(false);
    input.BeginFrame();
    // Press and release in one frame would make a full click if the event system were enabled, so
    // an unchanged counter shows that nothing was routed.
    input.FeedPointerDown(Pixel({0, 0}));
    input.FeedPointerUp(Pixel({0, 0}));
    events->Process();
    EXPECT_EQ(clicks, 1);
}

TEST_F(ButtonTest, ASetPointerSourceReplacesTheInputModule) {
    PointerSample next;
    // The source is called on each Process and reads the variable by reference, so assigning a new
    // sample is enough to feed the next step.
    EventSystem::SetPointerSource([&] { return next; });
    next = {Pixel({0, 0}), true, true, false, true};
    events->Process();
    next = {Pixel({0, 0}), false, false, true, true};
    events->Process();
    // The source is shared by all event systems and refers to a local variable. It has to be
    // cleared before the test returns, or a later Process would read a variable that no longer
    // exists.
    EventSystem::SetPointerSource({});
    EXPECT_EQ(clicks, 1);
}

}  // namespace

}  // namespace Engine::Ui
