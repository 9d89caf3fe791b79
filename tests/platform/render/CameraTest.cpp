/*
 * Checks the camera's conversions between screen pixels, world points and rays against values
 * worked out by hand for a 540 x 960 screen. Screen points have their origin at the bottom left,
 * and their z is the distance in front of the camera. The tests cover perspective, a partial
 * viewport and orthographic projection, and finally how Camera::Main picks among live cameras.
 */
#include <gtest/gtest.h>

#include "platform/engine/SceneManager.h"
#include "platform/render/Camera.h"
#include "platform/render/Screen.h"

using namespace Engine;

namespace {

struct CameraFixture : ::testing::Test {
    SceneManager manager;
    Scene& scene = manager.CreateScene("camera");
    Camera* cam = nullptr;
    void SetUp() override {
        // The expected numbers depend on this size: the centre is (270, 480) and the aspect 540 /
        // 960 = 0.5625. Screen keeps it as global state, so TearDown sets it again for whichever
        // test runs next.
        Screen::SetSize(540, 960);
        GameObject& go = scene.CreateGameObject("cam");
        cam = &go.AddComponent<Camera>();
        cam->fieldOfView = 60;
    }
    void TearDown() override { Screen::SetSize(540, 960); }
};

void ExpectVec(const Vector3& a, const Vector3& b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

TEST_F(CameraFixture, CentreRayLooksForwardAndEdgesSpanTheFieldOfView) {
    const Ray centre = cam->ScreenPointToRay(Vector2(270, 480));
    ExpectVec(centre.direction, Vectors::Forward);
    // The ray starts on the near plane, not at the camera's position. The camera is at the origin
    // looking along +Z, so z is the near distance itself.
    EXPECT_NEAR(centre.origin.z, cam->nearClipPlane, 1e-4f);

    // Top edge: 30 degrees up; right edge: atan(tan(30) * aspect) to the right.
    const Ray top = cam->ScreenPointToRay(Vector2(270, 960));
    EXPECT_NEAR(std::atan2(top.direction.y, top.direction.z) * Rad2Deg, 30.0f, 1e-3f);
    const Ray right = cam->ScreenPointToRay(Vector2(540, 480));
    // tan(30) * 0.5625 is about 0.325, an angle of about 18 degrees, because fieldOfView measures
    // the vertical angle.
    const float expected = std::atan(std::tan(30.0f * Deg2Rad) * 540.0f / 960.0f) * Rad2Deg;
    EXPECT_NEAR(std::atan2(right.direction.x, right.direction.z) * Rad2Deg, expected, 1e-3f);
    EXPECT_NEAR(glm::length(right.direction), 1.0f, 1e-5f);
}

TEST_F(CameraFixture, RightAndUpOfTheWorldAreRightAndUpOnScreen) {
    cam->GetTransform().SetPosition({0, 2, -10});
    const Vector3 centre = cam->WorldToScreenPoint({0, 2, 0});
    EXPECT_NEAR(centre.x, 270, 1e-3f);
    EXPECT_NEAR(centre.y, 480, 1e-3f);
    // The camera is at z = -10 and the point at z = 0, hence a depth of 10.
    EXPECT_NEAR(centre.z, 10, 1e-4f);
    EXPECT_GT(cam->WorldToScreenPoint({1, 2, 0}).x, 270);
    EXPECT_GT(cam->WorldToScreenPoint({0, 3, 0}).y, 480);

    // Turned to look along +X, the camera's right is world -Z.
    cam->GetTransform().SetRotation(Euler({0, 90, 0}));
    // The offset from the camera at (0, 2, -10) is (10, 0, -1): 10 along its view direction and 1
    // to its right.
    const Vector3 p = cam->WorldToScreenPoint({10, 2, -11});  // one unit towards -Z of the camera
    EXPECT_GT(p.x, 270);
    EXPECT_NEAR(p.z, 10, 1e-4f);
}

TEST_F(CameraFixture, ScreenAndWorldPointsRoundTrip) {
    Transform& t = cam->GetTransform();
    t.SetPosition({3, 5, -7});
    t.SetRotation(Euler({25, -40, 5}));
    // Includes points near the corners and several depths, since an error in scale or aspect would
    // not show at the centre.
    const Vector3 screenPoints[] = {{10, 20, 1}, {270, 480, 4.5f}, {539, 959, 30}, {100, 700, 0.5f}};
    for (const Vector3& s : screenPoints) {
        const Vector3 world = cam->ScreenToWorldPoint(s);
        ExpectVec(cam->WorldToScreenPoint(world), s, 2e-3f);
        // The ray through the pixel passes through that world point.
        const Ray ray = cam->ScreenPointToRay(s);
        const Vector3 toPoint = world - ray.origin;
        // The direction has unit length, so the cross product's length is the point's distance
        // from the ray. The tolerance grows with the distance along it. The dot product then rules
        // out a point behind the origin.
        EXPECT_NEAR(glm::length(glm::cross(ray.direction, toPoint)), 0, 1e-3f * glm::length(toPoint));
        EXPECT_GT(glm::dot(ray.direction, toPoint), 0);
    }
}

TEST_F(CameraFixture, ViewportRectAndOrthographicProjection) {
    cam->rect = {0.5f, 0, 0.5f, 1};  // right half of the screen
    const Vector3 s = cam->WorldToScreenPoint({0, 0, 5});
    // The viewport covers x from 270 to 540, and a point straight ahead falls in its middle, at
    // 405.
    EXPECT_NEAR(s.x, 270 + 135, 1e-3f);

    cam->rect = {0, 0, 1, 1};
    cam->orthographic = true;
    cam->orthographicSize = 4;  // 8 units tall, 4.5 wide
    // The top right corner. Orthographic rays are parallel, so the pixel moves the origin and not
    // the direction: up by 4 and right by 4 * 0.5625 = 2.25.
    const Ray a = cam->ScreenPointToRay(Vector2(540, 960));
    ExpectVec(a.direction, Vectors::Forward);
    EXPECT_NEAR(a.origin.x, 4 * 540.0f / 960.0f, 1e-4f);
    EXPECT_NEAR(a.origin.y, 4, 1e-4f);
    ExpectVec(cam->ScreenToWorldPoint({540, 960, 3}), {2.25f, 4, 3});
}

TEST_F(CameraFixture, MainIsTheLiveCameraOfLowestDepth) {
    GameObject& second = scene.CreateGameObject("second");
    Camera& other = second.AddComponent<Camera>();
    // Puts this camera below the first, whose depth is left at its default.
    other.depth = -1;
    EXPECT_EQ(Camera::Main(), &other);
    // An inactive object's camera no longer counts, so Main falls back to the first one, and to
    // null once that is destroyed as well.
    second.SetActive(false);
    EXPECT_EQ(Camera::Main(), cam);
    manager.DestroyImmediate(cam->GetGameObject());
    EXPECT_EQ(Camera::Main(), nullptr);
}

}  // namespace
