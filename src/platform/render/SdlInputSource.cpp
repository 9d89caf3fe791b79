/*
 * Translates SDL events into calls on Input. Poll first reports the screen size once and applies a
 * changed cursor lock, then drains the event queue through Handle. Mouse and touch share a single
 * pointer: whichever presses first holds it until its own release, tracked by `mouseDown_` and
 * `finger_`. Positions are converted from SDL's top-left origin to pixels with the origin at the
 * bottom left.
 */
#include "platform/render/SdlInputSource.h"

#include <SDL2/SDL.h>

#include "platform/input/Input.h"
#include "platform/render/Window.h"

namespace Engine {

namespace {

// Keys by their place on a US keyboard, so WASD stays WASD on other layouts.
bool ToKey(SDL_Scancode sc, Key& out) {
    // SDL numbers the letters without gaps, so the offset from A carries over; Key must keep its
    // letters in the same order.
    if (sc >= SDL_SCANCODE_A && sc <= SDL_SCANCODE_Z) {
        out = static_cast<Key>(static_cast<int>(Key::A) + (sc - SDL_SCANCODE_A));
        return true;
    }
    // Starts at 1 because SDL places 0 after 9; the switch below handles 0 on its own.
    if (sc >= SDL_SCANCODE_1 && sc <= SDL_SCANCODE_9) {
        out = static_cast<Key>(static_cast<int>(Key::Num1) + (sc - SDL_SCANCODE_1));
        return true;
    }
    if (sc >= SDL_SCANCODE_F1 && sc <= SDL_SCANCODE_F12) {
        out = static_cast<Key>(static_cast<int>(Key::F1) + (sc - SDL_SCANCODE_F1));
        return true;
    }
    switch (sc) {
        case SDL_SCANCODE_0: out = Key::Num0; return true;
        case SDL_SCANCODE_SPACE: out = Key::Space; return true;
        case SDL_SCANCODE_RETURN:
        case SDL_SCANCODE_KP_ENTER: out = Key::Enter; return true;
        case SDL_SCANCODE_ESCAPE: out = Key::Escape; return true;
        case SDL_SCANCODE_TAB: out = Key::Tab; return true;
        case SDL_SCANCODE_BACKSPACE: out = Key::Backspace; return true;
        case SDL_SCANCODE_GRAVE: out = Key::Backquote; return true;
        case SDL_SCANCODE_LSHIFT: out = Key::LeftShift; return true;
        case SDL_SCANCODE_RSHIFT: out = Key::RightShift; return true;
        case SDL_SCANCODE_LCTRL: out = Key::LeftControl; return true;
        case SDL_SCANCODE_RCTRL: out = Key::RightControl; return true;
        case SDL_SCANCODE_LALT: out = Key::LeftAlt; return true;
        case SDL_SCANCODE_RALT: out = Key::RightAlt; return true;
        case SDL_SCANCODE_UP: out = Key::Up; return true;
        case SDL_SCANCODE_DOWN: out = Key::Down; return true;
        case SDL_SCANCODE_LEFT: out = Key::Left; return true;
        case SDL_SCANCODE_RIGHT: out = Key::Right; return true;
        default: return false;
    }
}

}  // namespace

SdlInputSource::SdlInputSource(Window& window) : window_(window) {}

// Scales window units to pixels and flips y. For an 800 x 600 window with 1600 x 1200 pixels,
// (100, 50) becomes (200, 1200 - 100) = (200, 1100).
Vector2 SdlInputSource::ToPixels(float x, float y) const {
    const glm::ivec2 units = window_.Size(), px = window_.DrawableSize();
    // A window without width or height falls back to a scale of 1 instead of dividing by zero.
    const float sx = units.x > 0 ? static_cast<float>(px.x) / static_cast<float>(units.x) : 1.0f;
    const float sy = units.y > 0 ? static_cast<float>(px.y) / static_cast<float>(units.y) : 1.0f;
    return {x * sx, static_cast<float>(px.y) - y * sy};
}

void SdlInputSource::Poll(double gameTime, Input& input) {
    (void)gameTime;
    // Sent before any event is handled, so Input knows the size even if no resize event ever
    // arrives.
    if (!sizeSent_) {
        const glm::ivec2 px = window_.DrawableSize();
        input.FeedScreenSize(px.x, px.y);
        sizeSent_ = true;
    }
    // SDL is called only when the wish has changed, not on every poll.
    if (input.CursorLocked() != cursorLocked_) {
        cursorLocked_ = input.CursorLocked();
        SDL_SetRelativeMouseMode(cursorLocked_ ? SDL_TRUE : SDL_FALSE);
    }
    SDL_Event e;
    while (SDL_PollEvent(&e)) Handle(e, input);
}

void SdlInputSource::Handle(const SDL_Event& e, Input& input) {
    switch (e.type) {
        case SDL_QUIT: input.FeedQuit(); break;
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_CLOSE) input.FeedQuit();
            // SDL can send both events for one resize; feeding the same size twice only repeats
            // the values.
            if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED || e.window.event == SDL_WINDOWEVENT_RESIZED) {
                const glm::ivec2 px = window_.DrawableSize();
                input.FeedScreenSize(px.x, px.y);
                window_.RefreshScreen();
            }
            break;
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            Key key;
            // Held keys make SDL repeat the down event; only the first one is passed on.
            if (e.key.repeat || !ToKey(e.key.keysym.scancode, key)) break;
            if (e.type == SDL_KEYDOWN) {
                input.FeedKeyDown(key);
            } else {
                input.FeedKeyUp(key);
            }
            break;
        }
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            // Touches arrive as fingers; SDL's mouse copies of them would press twice.
            if (e.button.which == SDL_TOUCH_MOUSEID) break;
            // Right and middle are reported as buttons only. The left button also drives the
            // pointer.
            if (e.button.button == SDL_BUTTON_RIGHT || e.button.button == SDL_BUTTON_MIDDLE) {
                const MouseButton b = e.button.button == SDL_BUTTON_RIGHT ? MouseButton::Right : MouseButton::Middle;
                if (e.type == SDL_MOUSEBUTTONDOWN) input.FeedMouseButtonDown(b);
                else input.FeedMouseButtonUp(b);
                break;
            }
            if (e.button.button != SDL_BUTTON_LEFT) break;
            if (e.type == SDL_MOUSEBUTTONDOWN) input.FeedMouseButtonDown(MouseButton::Left);
            else input.FeedMouseButtonUp(MouseButton::Left);
            const Vector2 p = ToPixels(static_cast<float>(e.button.x), static_cast<float>(e.button.y));
            // A press while a finger holds the pointer still counts as a mouse button but does not
            // start a second pointer.
            if (e.type == SDL_MOUSEBUTTONDOWN && !mouseDown_ && finger_ < 0) {
                mouseDown_ = true;
                input.FeedPointerDown(p);
            } else if (e.type == SDL_MOUSEBUTTONUP && mouseDown_) {
                mouseDown_ = false;
                input.FeedPointerUp(p);
            }
            break;
        }
        case SDL_MOUSEMOTION: {
            if (e.motion.which == SDL_TOUCH_MOUSEID) break;
            input.FeedPointerMove(ToPixels(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)));
            // Subtracting two converted points cancels the offset and leaves the scale. Its y part
            // is negative because of the flip, so x serves for both axes below: at scale 2, a move
            // of (3, 4) gives (6, -8).
            const Vector2 scale = ToPixels(1, 0) - ToPixels(0, 0);
            input.FeedLook({static_cast<float>(e.motion.xrel) * scale.x, -static_cast<float>(e.motion.yrel) * scale.x});
            break;
        }
        case SDL_FINGERDOWN:
        case SDL_FINGERUP:
        case SDL_FINGERMOTION: {
            // Finger positions are fractions of the window.
            const glm::ivec2 px = window_.DrawableSize();
            // Flips y as well: 0.25 from the top of a 1000-pixel-high window is 750 from the
            // bottom.
            const Vector2 p(e.tfinger.x * static_cast<float>(px.x), (1.0f - e.tfinger.y) * static_cast<float>(px.y));
            const std::int64_t id = static_cast<std::int64_t>(e.tfinger.fingerId);
            if (e.type == SDL_FINGERDOWN) {
                // The first finger takes the pointer if the mouse does not hold it. Other fingers
                // are ignored until that one lifts, and -1 then marks the pointer as free.
                if (finger_ < 0 && !mouseDown_) {
                    finger_ = id;
                    input.FeedPointerDown(p);
                }
            } else if (id == finger_) {
                if (e.type == SDL_FINGERUP) {
                    finger_ = -1;
                    input.FeedPointerUp(p);
                } else {
                    input.FeedPointerMove(p);
                }
            }
            break;
        }
        default: break;
    }
}

}  // namespace Engine
