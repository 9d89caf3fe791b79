#pragma once
// The one run loop of the engine, for the native build and the browser alike: a session is stepped
// one frame at a time until it says it is over, then finished.
#include <cstdint>
#include <memory>

namespace Engine {

/// A running app seen from the loop.
class FrameSession {
public:
    virtual ~FrameSession() = default;
    /// Runs one frame; false once the run is over.
    virtual bool Frame() = 0;
    /// Ends the run after its last frame and gives the exit code.
    virtual int Finish() = 0;
};

/// Steps `session` until its Frame() returns false, then finishes it. Natively this is a loop, the
/// session is destroyed and the result is Finish()'s exit code. In the browser the main thread must
/// not block: the page's animation frames step the session, this returns 0 at once, the exit code
/// goes to the page's Module.onGameStopped(code) when there is one, and the finished session stays
/// (its window is the page's canvas, which keeps the last frame). Module.frameCount counts the
/// frames run. `framesPerStep` frames run in each animation frame (1 or more; natively the frames
/// run back to back anyway).
int RunFrameSession(std::unique_ptr<FrameSession> session, std::uint64_t framesPerStep = 1);

}  // namespace Engine
