#include "platform/engine/FrameLoop.h"

#ifdef __EMSCRIPTEN__
#include <emscripten/emscripten.h>
#endif

namespace Engine {

#ifdef __EMSCRIPTEN__
namespace {

void StepInBrowser(void* argument) {
    auto* session = static_cast<FrameSession*>(argument);
    if (session->Frame()) {
        // The page (and a test driving it) can follow the game frame by frame.
        static double frames = 0;
        EM_ASM({ Module['frameCount'] = $0; }, ++frames);
        return;
    }
    emscripten_cancel_main_loop();
    const int code = session->Finish();
    // The page goes on showing the last frame: the session, and with it the canvas's GL context,
    // stays until the page closes.
    static std::unique_ptr<FrameSession> stopped;
    stopped.reset(session);
    EM_ASM({ if (Module['onGameStopped']) Module['onGameStopped']($0); }, code);
}

}  // namespace

int RunFrameSession(std::unique_ptr<FrameSession> session) {
    // 0 frames a second: one frame per animation frame of the page.
    emscripten_set_main_loop_arg(StepInBrowser, session.release(), 0, false);
    return 0;
}
#else
int RunFrameSession(std::unique_ptr<FrameSession> session) {
    while (session->Frame()) {
    }
    return session->Finish();
}
#endif

}  // namespace Engine
