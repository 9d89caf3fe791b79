/*
 * Sets every listed field of a VirtualCamera and a CameraBrain, copies their object through the
 * component registry and compares the copies field by field. The two camera targets are chosen to
 * differ: one lies inside the copied hierarchy and has to be repointed, the other lies outside and
 * has to stay as it is.
 */
#include <gtest/gtest.h>

#include "platform/camera/CameraBrain.h"
#include "platform/camera/CameraComponents.h"
#include "platform/camera/VirtualCamera.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/TemplateCopy.h"

using namespace Engine;

namespace {

TEST(CameraComponents, RegisteredTypesCopyEveryFieldAndRepointInnerTargets) {
    SceneManager manager;
    Scene& scene = manager.CreateScene("copy");
    ComponentRegistry registry;
    // The copy finds out how to duplicate a component through this registry, so both types must be
    // in it before CopyHierarchy runs.
    RegisterCameraComponents(registry);
    ASSERT_TRUE(registry.Knows("VirtualCamera"));
    ASSERT_TRUE(registry.Knows("CameraBrain"));

    GameObject& outside = scene.CreateGameObject("Outside");
    GameObject& rig = scene.CreateGameObject("Rig");
    // A child of the rig, so it is copied along with it and exists twice afterwards.
    GameObject& head = scene.CreateGameObject("Head", &rig.GetTransform());
    VirtualCamera& cam = rig.AddComponent<VirtualCamera>();
    cam.Follow = &head.GetTransform();
    cam.LookAt = &outside.GetTransform();
    // The values from here on differ from one another, so that two fields swapped in the
    // registration would show.
    cam.FollowOffset = {1, 2, 3};
    cam.Space = FollowSpace::Target;
    cam.Damping = {0.1f, 0.2f, 0.3f};
    cam.LookAtOffset = {0, 1, 0};
    cam.LookAtDamping = 0.7f;
    cam.FieldOfView = 35;
    cam.Priority = 42;
    CameraBrain& brain = rig.AddComponent<CameraBrain>();
    brain.BlendTime = 1.5f;
    brain.DefaultFieldOfView = 50;

    CopyOptions options;
    options.registry = &registry;
    GameObject& copy = CopyHierarchy(rig, options);
    const VirtualCamera* c = copy.GetComponent<VirtualCamera>();
    ASSERT_NE(c, nullptr);
    // Must be the Head under the copy; still pointing at the original would tie the copied camera
    // to the source rig.
    EXPECT_EQ(c->Follow.Get(), copy.GetTransform().Find("Head"));
    EXPECT_EQ(c->LookAt.Get(), &outside.GetTransform());
    EXPECT_EQ(c->FollowOffset, Vector3(1, 2, 3));
    EXPECT_EQ(c->Space, FollowSpace::Target);
    // Exact comparison of floats is fine because a copy does no arithmetic on them.
    EXPECT_EQ(c->Damping, Vector3(0.1f, 0.2f, 0.3f));
    EXPECT_EQ(c->LookAtOffset, Vector3(0, 1, 0));
    EXPECT_EQ(c->LookAtDamping, 0.7f);
    EXPECT_EQ(c->FieldOfView, 35.0f);
    EXPECT_EQ(c->Priority, 42);
    const CameraBrain* b = copy.GetComponent<CameraBrain>();
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->BlendTime, 1.5f);
    EXPECT_EQ(b->DefaultFieldOfView, 50.0f);
}

}  // namespace
