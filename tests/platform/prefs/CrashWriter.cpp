// Writes generation after generation of a known value set into a store until killed. Used by
// the crash test, which kills it at random moments and checks what it left on disk.
//
//   prefs_crash_writer DATA_DIR
//   prefs_crash_writer DATA_DIR KEY VALUE
//
// Writes one byte to stdout once the store is open, then saves generations forever, starting
// after the generation found in the store. With KEY and VALUE: sets the int, as the game does
// (saved on every change), writes the byte once the setter has returned and waits to be killed.

#include "platform/prefs/CrashGeneration.h"
#include "platform/prefs/Preferences.h"

#include <cstdio>
#include <cstdlib>
#include <unistd.h>

int main(int argc, char** argv)
{
    const char ready = 'r';
    if (argc == 4) {
        Engine::Preferences prefs(argv[1]);
        prefs.SetInt(argv[2], std::atoi(argv[3]));
        if (::write(STDOUT_FILENO, &ready, 1) != 1) {
            return 3;
        }
        for (;;) {
            ::pause();
        }
    }
    if (argc != 2) {
        std::fprintf(stderr, "usage: prefs_crash_writer DATA_DIR [KEY VALUE]\n");
        return 2;
    }
    Engine::Preferences prefs(argv[1], {false, {}});
    int generation = prefs.GetInt("Generation", 0);
    if (::write(STDOUT_FILENO, &ready, 1) != 1) {
        return 3;
    }
    for (;;) {
        ++generation;
        Engine::Testing::WriteGeneration(prefs, generation);
        if (!prefs.Save()) {
            return 4;
        }
    }
}
