#pragma once
// The window's events as input: the left mouse button or the first finger is the primary pointer,
// the keyboard gives keys and the move axes, mouse motion the look axes, the mouse buttons their
// own states, closing the window a quit request; a locked cursor puts SDL in relative mouse mode. Positions become drawable pixels from the bottom-left corner, like Screen.
#include <cstdint>

#include "platform/engine/Math.h"
#include "platform/input/InputSource.h"

union SDL_Event;

namespace Engine {

class Window;

class SdlInputSource final : public InputSource {
public:
    /// Reads the events of `window` (which must outlive the source).
    explicit SdlInputSource(Window& window);

    /// Drains SDL's event queue into `input`.
    void Poll(double gameTime, Input& input) override;
    /// Feeds one event (Poll does this for each; tests call it directly).
    void Handle(const SDL_Event& event, Input& input);

private:
    Vector2 ToPixels(float windowX, float windowY) const;

    Window& window_;
    bool mouseDown_ = false;
    std::int64_t finger_ = -1;  // the finger that is the pointer, -1 when none
    bool sizeSent_ = false;
    bool cursorLocked_ = false;  // relative mouse mode as last applied
};

}  // namespace Engine
