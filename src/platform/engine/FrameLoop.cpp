#include "platform/engine/FrameLoop.h"

#ifdef __EMSCRIPTEN__
#include <emscripten/emscripten.h>
#endif

namespace Engine {

#ifdef __EMSCRIPTEN__
namespace {

struct BrowserLoop {
    std::unique_ptr<FrameSession> session;
    std::uint64_t framesPerStep = 1;
    double frames = 0;
};

/// The page's one game loop; it outlives the run, since the canvas's GL context is the session's.
BrowserLoop& PageLoop() {
    static BrowserLoop loop;
    return loop;
}

void StepInBrowser(void* argument) {
    auto* loop = static_cast<BrowserLoop*>(argument);
    bool running = true;
    for (std::uint64_t i = 0; i < loop->framesPerStep && running; ++i) {
        running = loop->session->Frame();
        if (running) ++loop->frames;
    }
    // The page (and a test driving it) can follow the game frame by frame.
    EM_ASM({ Module['frameCount'] = $0; }, loop->frames);
    if (running) return;
    emscripten_cancel_main_loop();
    const int code = loop->session->Finish();
    // The page goes on showing the last frame: the session stays until the page closes.
    EM_ASM({ if (Module['onGameStopped']) Module['onGameStopped']($0); }, code);
}

}  // namespace

int RunFrameSession(std::unique_ptr<FrameSession> session, std::uint64_t framesPerStep) {
    BrowserLoop& loop = PageLoop();
    loop.session = std::move(session);
    loop.framesPerStep = framesPerStep < 1 ? 1 : framesPerStep;
    // 0 frames a second: one step per animation frame of the page.
    emscripten_set_main_loop_arg(StepInBrowser, &loop, 0, false);
    return 0;
}
#else
int RunFrameSession(std::unique_ptr<FrameSession> session, std::uint64_t /*framesPerStep*/) {
    while (session->Frame()) {
    }
    return session->Finish();
}
#endif

}  // namespace Engine
