/*
 * Sends made-up events through SDL's own queue and checks the state that Input reports after a
 * poll. Push queues an event, and Frame polls Input, which reads the queue through the
 * SdlInputSource set in SetUp. Events pushed between two Frame calls therefore arrive together.
 * Pressed and released states belong to the frame of the change, while held states last until the
 * matching release. Expected positions are scaled to the drawable size and measured from the
 * bottom left.
 */
#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include "platform/input/Input.h"
#include "platform/render/SdlInputSource.h"
#include "platform/render/Window.h"

using namespace Engine;

namespace {

struct SdlInput : ::testing::Test {
    // Destroyed in reverse order, so the source goes before the window it was built on.
    std::unique_ptr<Window> window;
    std::unique_ptr<Input> input;
    std::unique_ptr<SdlInputSource> source;

    void SetUp() override {
        WindowOptions o;
        o.offscreen = true;
        o.width = 100;
        o.height = 200;
        auto w = Window::Open(o);
        if (!w) GTEST_SKIP() << "no window system for SDL events: " << w.Error();
        window = std::move(w.Value());
        input = std::make_unique<Input>();
        source = std::make_unique<SdlInputSource>(*window);
        // Input gets a plain pointer; the fixture keeps ownership of the source.
        input->SetSource(source.get());
        // Opening a window can queue events of its own. They are drained so that the first Frame
        // sees just what the test pushed.
        SDL_Event flush;
        while (SDL_PollEvent(&flush)) {
        }
    }

    void Frame() { input->PollInput(0.0); }
    void Push(SDL_Event e) { SDL_PushEvent(&e); }

    // Builds a left-button event in window units with y running down. A test that wants another
    // button overwrites button.button afterwards.
    static SDL_Event Mouse(Uint32 type, int x, int y, Uint32 which = 0) {
        SDL_Event e{};
        e.type = type;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.which = which;
        e.button.x = x;
        e.button.y = y;
        return e;
    }
    // SDL gives finger positions as fractions of the window, from 0 to 1, with y running down.
    static SDL_Event Finger(Uint32 type, SDL_FingerID id, float x, float y) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.fingerId = id;
        e.tfinger.x = x;
        e.tfinger.y = y;
        return e;
    }
    // Only the scancode is filled in, so the source has to go by the key's place on the keyboard
    // and not by its symbol.
    static SDL_Event KeyEvent(Uint32 type, SDL_Scancode sc) {
        SDL_Event e{};
        e.type = type;
        e.key.keysym.scancode = sc;
        return e;
    }
};

TEST_F(SdlInput, LeftMouseIsThePointerInBottomLeftPixels) {
    const glm::ivec2 px = window->DrawableSize();
    // Events come in window units but Input reports drawable pixels. On a display with 200 pixels
    // for the 100 units the scale is 2, and x = 10 becomes 20.
    const float scale = static_cast<float>(px.x) / 100.0f;
    Push(Mouse(SDL_MOUSEBUTTONDOWN, 10, 20));
    Frame();
    EXPECT_TRUE(input->PointerPressed());
    EXPECT_TRUE(input->PointerHeld());
    EXPECT_FLOAT_EQ(input->PointerPosition().x, 10 * scale);
    // The y axis is flipped: at scale 1 and a height of 200, an event at y = 20 reads as 180.
    EXPECT_FLOAT_EQ(input->PointerPosition().y, static_cast<float>(px.y) - 20 * scale);
    EXPECT_EQ(input->ScreenWidth(), px.x);

    SDL_Event move{};
    move.type = SDL_MOUSEMOTION;
    move.motion.x = 30;
    move.motion.y = 20;
    // The step matches the move from x = 10 to 30, but yrel is -4 although y stays at 20, so LookY
    // has to come from the relative field.
    move.motion.xrel = 20;
    move.motion.yrel = -4;
    Push(move);
    Frame();
    EXPECT_FALSE(input->PointerPressed());
    EXPECT_TRUE(input->PointerHeld());
    EXPECT_FLOAT_EQ(input->Pointer().delta.x, 20 * scale);
    EXPECT_FLOAT_EQ(input->GetAxis(Axis::LookY), 4 * scale) << "mouse up on screen is look up";

    Push(Mouse(SDL_MOUSEBUTTONUP, 30, 20));
    Frame();
    EXPECT_TRUE(input->PointerReleased());
    EXPECT_FALSE(input->PointerHeld());
}

TEST_F(SdlInput, FirstFingerIsThePointerAndTouchCopiesOfTheMouseAreIgnored) {
    const glm::ivec2 px = window->DrawableSize();
    Push(Finger(SDL_FINGERDOWN, 7, 0.5f, 0.25f));
    // SDL can repeat a touch as a mouse event marked SDL_TOUCH_MOUSEID. At scale 1 this copy is
    // the same spot as finger 7: 0.5 * 100 = 50 and 0.25 * 200 = 50.
    Push(Mouse(SDL_MOUSEBUTTONDOWN, 50, 50, SDL_TOUCH_MOUSEID));
    Push(Finger(SDL_FINGERDOWN, 8, 0.9f, 0.9f));  // a second finger changes nothing
    Frame();
    EXPECT_TRUE(input->PointerPressed());
    EXPECT_FLOAT_EQ(input->PointerPosition().x, 0.5f * px.x);
    EXPECT_FLOAT_EQ(input->PointerPosition().y, 0.75f * px.y);
    // The pointer is tied to finger 7, so lifting finger 8 must not end the press.
    Push(Finger(SDL_FINGERUP, 8, 0.9f, 0.9f));
    Frame();
    EXPECT_TRUE(input->PointerHeld());
    Push(Finger(SDL_FINGERUP, 7, 0.5f, 0.25f));
    Frame();
    EXPECT_TRUE(input->PointerReleased());
}

TEST_F(SdlInput, KeysAxesAndQuit) {
    // One letter key and one arrow key, so both sets of keys are shown to drive the move axes.
    Push(KeyEvent(SDL_KEYDOWN, SDL_SCANCODE_W));
    Push(KeyEvent(SDL_KEYDOWN, SDL_SCANCODE_LEFT));
    Push(KeyEvent(SDL_KEYDOWN, SDL_SCANCODE_SPACE));
    Frame();
    EXPECT_FLOAT_EQ(input->GetAxis(Axis::MoveY), 1.0f);
    EXPECT_FLOAT_EQ(input->GetAxis(Axis::MoveX), -1.0f);
    EXPECT_TRUE(input->GetButtonDown(Button::Jump));
    EXPECT_TRUE(input->GetKey(Key::W));
    Push(KeyEvent(SDL_KEYUP, SDL_SCANCODE_W));
    Frame();
    EXPECT_TRUE(input->GetKeyUp(Key::W));
    EXPECT_FLOAT_EQ(input->GetAxis(Axis::MoveY), 0.0f);
    EXPECT_FALSE(input->QuitRequested());
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    Push(quit);
    Frame();
    EXPECT_TRUE(input->QuitRequested());
}

}  // namespace

namespace {

TEST_F(SdlInput, MouseButtonsHaveStatesOfTheirOwnAndOnlyTheLeftIsThePointer) {
    SDL_Event right = Mouse(SDL_MOUSEBUTTONDOWN, 10, 20);
    right.button.button = SDL_BUTTON_RIGHT;
    Push(right);
    Push(Mouse(SDL_MOUSEBUTTONDOWN, 10, 20));
    Frame();
    EXPECT_TRUE(input->GetMouseButtonDown(MouseButton::Right));
    EXPECT_TRUE(input->GetMouseButtonDown(MouseButton::Left));
    EXPECT_FALSE(input->GetMouseButton(MouseButton::Middle));
    EXPECT_TRUE(input->PointerPressed());
    // The same event is sent again as a release. No release is pushed for the left button, so it
    // and the pointer must stay held.
    right.type = SDL_MOUSEBUTTONUP;
    Push(right);
    Frame();
    EXPECT_TRUE(input->GetMouseButtonUp(MouseButton::Right));
    EXPECT_FALSE(input->GetMouseButton(MouseButton::Right));
    EXPECT_TRUE(input->GetMouseButton(MouseButton::Left) && input->PointerHeld()) << "the right button's release is not the pointer's";
}

}  // namespace
