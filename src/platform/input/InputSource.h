#pragma once
// Where input comes from: the window's events, or a script for tests and bots. The Input polls its
// source once a frame; the source feeds what happened since the last poll through Input's Feed
// functions, in the order it happened.
namespace Engine {

class Input;

class InputSource {
public:
    virtual ~InputSource() = default;
    /// Feeds into `input` the events of the frame that starts at game time `gameTime` (seconds).
    virtual void Poll(double gameTime, Input& input) = 0;
};

}  // namespace Engine
