/*
 * Feeds raw pointer, key, look and screen events into an Input and checks the state it reports.
 * BeginFrame starts a frame and clears what belongs to one frame only: presses, releases, pointer
 * delta and look movement. Held keys, the held pointer and its position carry over. Events must
 * therefore be fed after BeginFrame and read before the next one.
 */
#include <gtest/gtest.h>

#include "platform/input/Input.h"

using namespace Engine;

namespace {

// The framework builds a new fixture for each test, so no held key or position leaks from one test
// to another.
struct InputTest : ::testing::Test {
    Input input;
};

TEST_F(InputTest, APressHoldsUntilReleasedAndShowsOnlyInItsFrame) {
    input.BeginFrame();
    input.FeedPointerDown({10, 20});
    EXPECT_TRUE(input.PointerPressed());
    EXPECT_TRUE(input.PointerHeld());
    EXPECT_FALSE(input.PointerReleased());
    input.BeginFrame();
    input.FeedPointerMove({30, 25});
    EXPECT_FALSE(input.PointerPressed());
    EXPECT_TRUE(input.PointerHeld());
    // The delta is the way moved since the last position: (30, 25) - (10, 20) = (20, 5).
    EXPECT_EQ(input.Pointer().delta, Vector2(20, 5));
    input.BeginFrame();
    input.FeedPointerUp({30, 25});
    EXPECT_TRUE(input.PointerReleased());
    EXPECT_FALSE(input.PointerHeld());
    EXPECT_EQ(input.PointerPosition(), Vector2(30, 25));
    input.BeginFrame();
    EXPECT_FALSE(input.PointerReleased());
    EXPECT_EQ(input.Pointer().delta, Vector2(0, 0));
}

TEST_F(InputTest, ADownAndUpInOneFrameMakeBothAPressAndARelease) {
    input.BeginFrame();
    input.FeedPointerDown({5, 5});
    input.FeedPointerUp({5, 5});
    EXPECT_TRUE(input.PointerPressed());
    EXPECT_TRUE(input.PointerReleased());
    // Held shows the state after the last event, while pressed and released remember that
    // something happened, so a quick tap is not lost. Button::Fire follows the pointer.
    EXPECT_FALSE(input.PointerHeld());
    EXPECT_TRUE(input.GetButtonDown(Button::Fire));
    EXPECT_TRUE(input.GetButtonUp(Button::Fire));
}

TEST_F(InputTest, AReleaseWithoutAPressAndASecondPressAreIgnored) {
    input.BeginFrame();
    input.FeedPointerUp({1, 1});
    EXPECT_FALSE(input.PointerReleased());
    input.FeedPointerDown({2, 2});
    input.BeginFrame();
    input.FeedPointerDown({8, 2});  // still held: no new press, but the position follows
    EXPECT_FALSE(input.PointerPressed());
    EXPECT_EQ(input.PointerPosition(), Vector2(8, 2));
}

TEST_F(InputTest, ALandingFingerHasNoDelta) {
    input.BeginFrame();
    input.FeedPointerDown({100, 300});
    // The jump from the old position to where the finger lands is not a movement; counting it
    // would give (100, 300).
    EXPECT_EQ(input.Pointer().delta, Vector2(0, 0));
}

TEST_F(InputTest, KeysHoldAndRepeatsAreNotNewPresses) {
    input.BeginFrame();
    input.FeedKeyDown(Key::Space);
    EXPECT_TRUE(input.GetKeyDown(Key::Space));
    EXPECT_TRUE(input.GetButtonDown(Button::Jump));
    input.BeginFrame();
    input.FeedKeyDown(Key::Space);  // auto-repeat
    EXPECT_FALSE(input.GetKeyDown(Key::Space));
    EXPECT_TRUE(input.GetKey(Key::Space));
    input.BeginFrame();
    input.FeedKeyUp(Key::Space);
    // The release is an edge like the press, and the button bound to the key follows it.
    EXPECT_TRUE(input.GetKeyUp(Key::Space));
    EXPECT_FALSE(input.GetButton(Button::Jump));
    EXPECT_TRUE(input.GetButtonUp(Button::Jump));
}

TEST_F(InputTest, MoveAxesComeFromEitherKeySetAndOppositeKeysCancel) {
    struct Case {
        std::vector<Key> held;
        float x, y;
    };
    const Case cases[] = {
        {{}, 0, 0},
        {{Key::D}, 1, 0},
        {{Key::Left}, -1, 0},
        {{Key::W, Key::Right}, 1, 1},
        {{Key::S}, 0, -1},
        {{Key::A, Key::D}, 0, 0},
        {{Key::Up, Key::W}, 0, 1},  // both keys of one direction still make 1
    };
    for (const Case& c : cases) {
        // Lets go of the keys held by the previous case, before BeginFrame so that those releases
        // do not belong to the new frame.
        for (int k = 0; k < static_cast<int>(Key::Count); ++k) input.FeedKeyUp(static_cast<Key>(k));
        input.BeginFrame();
        for (Key key : c.held) input.FeedKeyDown(key);
        EXPECT_EQ(input.GetAxis(Axis::MoveX), c.x);
        EXPECT_EQ(input.GetAxis(Axis::MoveY), c.y);
    }
}

TEST_F(InputTest, LookAxesAddUpWithinAFrameAndResetAfter) {
    input.BeginFrame();
    input.FeedLook({3, -1});
    input.FeedLook({2, 4});
    // Look movement is summed, not replaced: 3 + 2 = 5 and -1 + 4 = 3.
    EXPECT_EQ(input.GetAxis(Axis::LookX), 5.0f);
    EXPECT_EQ(input.GetAxis(Axis::LookY), 3.0f);
    input.BeginFrame();
    EXPECT_EQ(input.GetAxis(Axis::LookX), 0.0f);
}

TEST_F(InputTest, ScreenSizeIgnoresEmptySizes) {
    EXPECT_EQ(input.ScreenWidth(), Input::kDefaultWidth);
    input.FeedScreenSize(1080, 1920);
    // One empty side rejects the whole size: the height stays 1920 and does not become 100.
    input.FeedScreenSize(0, 100);
    EXPECT_EQ(input.ScreenWidth(), 1080);
    EXPECT_EQ(input.ScreenHeight(), 1920);
}

}  // namespace
