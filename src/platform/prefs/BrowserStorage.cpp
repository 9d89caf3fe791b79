#include "platform/prefs/BrowserStorage.h"

#ifdef __EMSCRIPTEN__
#include <emscripten/emscripten.h>
#endif

namespace Engine {

void PersistDataDirectory() {
#ifdef __EMSCRIPTEN__
    // The file system lives on the page's main thread; writes may come from a worker.
    MAIN_THREAD_ASYNC_EM_ASM({
        if (Module['persistData']) Module['persistData']();
    });
#endif
}

void PersistDataDirectorySoon() {
#ifdef __EMSCRIPTEN__
    MAIN_THREAD_ASYNC_EM_ASM({
        if (Module['persistDataSoon']) Module['persistDataSoon']();
    });
#endif
}

}  // namespace Engine
