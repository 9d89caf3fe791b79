// pellwick: the game. See CommandLine.h for the flags and App.h for what a run does.
#include <cstdio>

#include "app/App.h"
#include "app/CommandLine.h"
#include "platform/engine/ProcessMemory.h"

int main(int argc, char** argv) {
    Engine::KeepFreedMemory();
    const Pellwick::CommandLineResult parsed = Pellwick::ParseCommandLine(argc, argv);
    switch (parsed.status) {
        case Pellwick::CommandLineResult::Status::Help:
            std::fputs(Pellwick::UsageText().c_str(), stdout);
            return 0;
        case Pellwick::CommandLineResult::Status::UsageError:
            std::fprintf(stderr, "pellwick: %s\n%s", parsed.error.c_str(), Pellwick::UsageText().c_str());
            return Pellwick::kUsageExitCode;
        case Pellwick::CommandLineResult::Status::Run: break;
    }
    return Pellwick::RunApp(parsed.options);
}
