#pragma once
// The Android display metrics (android.util.DisplayMetrics of the activity's default display).
// Only an Android build has them; everywhere else every value reads 0.
#include <cstdint>

namespace Engine::Sdk {

struct DisplayMetrics {
    float density = 0;
    std::int32_t densityDpi = 0;
    std::int32_t heightPixels = 0;
    std::int32_t widthPixels = 0;
    float scaledDensity = 0;
    float xdpi = 0;
    float ydpi = 0;
};

/// Whether this build runs on Android.
bool IsAndroid();
/// The metrics of the activity's default display; all 0 off Android.
DisplayMetrics ReadAndroidDisplayMetrics();

}  // namespace Engine::Sdk
