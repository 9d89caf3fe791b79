// The run camera of a shipped level keeps a growing head out of the way of the road ahead.
#include "LevelFixture.h"
#include "platform/camera/VirtualCamera.h"
#include "running/HeadCamera.h"

namespace RunningTests {
namespace {

// SetUp fetches two components of the same RunCamera object: the rig, which holds the authored
// offsets and the change per unit of head scale, and the virtual camera, whose live offsets the
// rig drives. The tests compute the expected offsets from the first and compare them with the
// second.
class HeadCameraLevel : public LevelRun {
protected:
    void SetUp() override {
        LevelRun::SetUp();
        if (HasFatalFailure()) return;
        Open("Level01");
        Tick(3);
        Engine::GameObject* object = LevelScene().Find("RunCamera");
        ASSERT_NE(object, nullptr);
        rig = object->GetComponent<Pellwick::HeadCamera>();
        camera = object->GetComponent<Engine::VirtualCamera>();
        ASSERT_NE(rig, nullptr);
        ASSERT_NE(camera, nullptr);
    }
    // Sets the entity's value and the visible head together, so that the two agree. The head is
    // resized without animation, which lets a test read its final scale straight after the call.
    void SetIQ(float iq) {
        World().Get<Pellwick::Taken>(PlayerEntity()).value = iq;
        Player()->SetHeadNotAnimated(iq);
    }
    Pellwick::HeadCamera* rig = nullptr;
    Engine::VirtualCamera* camera = nullptr;
};

TEST_F(HeadCameraLevel, AFreshHeadStaysCloseToTheAuthoredOffsets) {
    Tick(30);
    // Only the scale above 1 moves the camera: a head at 1.05 would add 0.05 times each per-scale
    // value to the authored offset.
    const float extra = Player()->Head->LocalScale().y - 1;
    ASSERT_LT(extra, 0.1f) << "an IQ-1 head is about its own size";
    EXPECT_NEAR(camera->FollowOffset.y, rig->FollowOffset.y + rig->FollowPerScale.y * extra, 0.01f);
    EXPECT_NEAR(camera->FollowOffset.z, rig->FollowOffset.z + rig->FollowPerScale.z * extra, 0.01f);
    EXPECT_NEAR(camera->LookAtOffset.z, rig->LookAtOffset.z + rig->LookAtPerScale.z * extra, 0.01f);
}

TEST_F(HeadCameraLevel, ABigHeadRaisesAndPullsBackTheCameraByItsScaleAndBackWhenItShrinks) {
    SetIQ(100);
    const float scale = Player()->Head->LocalScale().y;
    ASSERT_GT(scale, 4.0f);
    Tick(2);
    // After two ticks less than half of the rise may be done; at scale 5 the full rise is 4 times
    // FollowPerScale.y, so the limit is 2 times.
    EXPECT_LT(camera->FollowOffset.y, rig->FollowOffset.y + rig->FollowPerScale.y * (scale - 1) * 0.5f) << "eased, not at once";
    Tick(120);
    EXPECT_NEAR(camera->FollowOffset.y, rig->FollowOffset.y + rig->FollowPerScale.y * (scale - 1), 0.05f);
    EXPECT_NEAR(camera->FollowOffset.z, rig->FollowOffset.z + rig->FollowPerScale.z * (scale - 1), 0.05f);
    EXPECT_NEAR(camera->LookAtOffset.y, rig->LookAtOffset.y + rig->LookAtPerScale.y * (scale - 1), 0.05f);
    SetIQ(1);
    Tick(120);
    // The scale is read again here because the local variable still holds the big head's.
    EXPECT_NEAR(camera->FollowOffset.y, rig->FollowOffset.y + rig->FollowPerScale.y * (Player()->Head->LocalScale().y - 1), 0.05f);
}

}  // namespace
}  // namespace RunningTests
