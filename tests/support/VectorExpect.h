#pragma once
// Vectors compared axis by axis, so that a failure shows which axis is off.
#include <gtest/gtest.h>

#include <string>

#include "platform/engine/Math.h"

namespace Engine::Testing {

inline void ExpectNear(const Vector3& actual, const Vector3& expected, float tolerance = 1e-4f,
                       const std::string& what = "") {
    EXPECT_NEAR(actual.x, expected.x, tolerance) << what;
    EXPECT_NEAR(actual.y, expected.y, tolerance) << what;
    EXPECT_NEAR(actual.z, expected.z, tolerance) << what;
}

}  // namespace Engine::Testing
