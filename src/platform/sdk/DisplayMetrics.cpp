#include "platform/sdk/DisplayMetrics.h"

namespace Engine::Sdk {

// The desktop and browser builds have no Android activity to ask.
bool IsAndroid() { return false; }

DisplayMetrics ReadAndroidDisplayMetrics() { return {}; }

}  // namespace Engine::Sdk
