/*
 * Sends each content error line to one process-wide replaceable sink, or to stderr while none is
 * set.
 */
#include "platform/engine/ContentLog.h"

#include <cstdio>

namespace Engine {

namespace {
std::function<void(const std::string&)>& Sink() {
    // Created on the first call, so it also works during static initialisation.
    static std::function<void(const std::string&)> sink;
    return sink;
}
}  // namespace

void LogContentError(const std::string& line) {
    if (Sink()) {
        Sink()(line);
        return;
    }
    std::fprintf(stderr, "Error: %s\n", line.c_str());
}

std::function<void(const std::string&)> SetContentErrorSink(std::function<void(const std::string&)> sink) {
    auto previous = std::move(Sink());
    Sink() = std::move(sink);
    return previous;
}

}  // namespace Engine
