/*
 * Runs whole runtime frames with the camera hook installed and checks that the brain places the
 * camera after the late updates, by following an object that moves only in LateUpdate.
 */
#include <gtest/gtest.h>

#include "platform/camera/CameraBrain.h"
#include "platform/camera/VirtualCamera.h"
#include "platform/engine/Runtime.h"

using namespace Engine;

namespace {

/// Moves its object one unit along +X in every late update, as a late follower would.
class LateMover final : public Behaviour {
    ENGINE_COMPONENT(LateMover)

protected:
    void LateUpdate() override { GetTransform().Translate({1, 0, 0}); }
};

TEST(CameraRuntime, TheBrainPlacesTheCameraAfterTheLateUpdatesOfTheFrame) {
    Runtime runtime;
    // Runtime reaches the brains only through this hook; without it the camera would stay where it
    // was created.
    runtime.SetCameraHook(&CameraBrain::FrameHook());
    Scene& scene = runtime.Scenes().CreateScene("level");
    GameObject& runner = scene.CreateGameObject("Runner");
    runner.AddComponent<LateMover>();
    VirtualCamera& cam = scene.CreateGameObject("Run Camera").AddComponent<VirtualCamera>();
    cam.Follow = &runner.GetTransform();
    cam.Space = FollowSpace::World;
    cam.FollowOffset = {0, 2, -4};
    // Any damping would add a lag of its own and hide a lag of one frame caused by the wrong
    // order.
    cam.Damping = {0, 0, 0};
    CameraBrain& brain = scene.CreateGameObject("Main Camera").AddComponent<CameraBrain>();

    for (int frame = 1; frame <= 3; ++frame) {
        runtime.Tick();
        // The runner has moved once per frame, so x equals the frame number. A brain that ran
        // before the late updates would show frame - 1.
        EXPECT_EQ(brain.GetTransform().Position(), Vector3(static_cast<float>(frame), 2, -4)) << "frame " << frame;
    }
    // Uninstalls the hook before the runtime and its scene are torn down.
    runtime.SetCameraHook(nullptr);
}

}  // namespace
