/*
 * Holds a run-time flag that starts at the build's configured value and can be overridden later.
 */
#include "platform/engine/DevelopmentBuild.h"

namespace Engine {

namespace {
bool development = PELLWICK_DEVELOPMENT_BUILD != 0;
}

bool IsDevelopmentBuild() { return development; }
void SetDevelopmentBuild(bool value) { development = value; }
bool BuiltAsDevelopment() { return PELLWICK_DEVELOPMENT_BUILD != 0; }

}  // namespace Engine
