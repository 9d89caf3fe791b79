#pragma once
// Where content problems that do not stop a load (a reference to an object that is not there) are
// reported: one error line each.
#include <functional>
#include <string>

namespace Engine {

/// Writes one error line about content.
void LogContentError(const std::string& line);

/// Replaces where the lines go (tests capture them); an empty function restores the default.
/// Returns the previous sink.
std::function<void(const std::string&)> SetContentErrorSink(std::function<void(const std::string&)> sink);

}  // namespace Engine
