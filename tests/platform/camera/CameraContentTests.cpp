/*
 * Loads a small scene from JSON text through the content database, runs one brain update and
 * checks that the camera's fields, its target references and the resulting pose match the text.
 * Registration has to come before the database is opened, because the loader looks up component
 * types by name in that registry. All damping is zero, so a single update is enough to reach a
 * pose that can be worked out by hand.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>

#include "platform/camera/CameraBrain.h"
#include "platform/camera/CameraComponents.h"
#include "platform/camera/VirtualCamera.h"
#include "platform/engine/ContentDatabase.h"
#include "platform/engine/SceneLoader.h"
#include "platform/engine/SceneManager.h"

using namespace Engine;

namespace {

TEST(CameraContent, ARunningCameraAndTheBrainLoadFromContent) {
    SceneManager manager;
    ComponentRegistry registry;
    RegisterCameraComponents(registry);
    // The process id keeps test processes that run at the same time out of each other's
    // directories.
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("pellwick_camera_content_" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    Result<std::unique_ptr<ContentDatabase>> content = ContentDatabase::Open(dir, registry);
    ASSERT_TRUE(content) << content.Error();

    // Targets are written as object paths, with "Runner/Head" naming a child. Both belong to
    // objects of this same scene.
    const Json scene = Json::parse(R"({"objects": [
      {"name": "Runner", "transform": {"position": [0, 0, 10]}, "children": [{"name": "Head", "transform": {"position": [0, 2, 0]}}]},
      {"name": "Run Camera", "components": [{"type": "VirtualCamera", "Follow": "Runner", "LookAt": "Runner/Head",
         "FollowOffset": [0, 3, -6], "Space": "World", "Damping": [0, 0, 0], "LookAtDamping": 0, "FieldOfView": 50,
         "Priority": 20}]},
      {"name": "Main Camera", "components": [{"type": "CameraBrain", "BlendTime": 0.5}]}
    ]})");
    Result<Scene*> loaded = LoadSceneFromJson(*content.Value(), scene, "Level", "level.json");
    ASSERT_TRUE(loaded) << loaded.Error();

    CameraBrain* brain = loaded.Value()->Find("Main Camera")->GetComponent<CameraBrain>();
    ASSERT_NE(brain, nullptr);
    EXPECT_EQ(brain->BlendTime, 0.5f);
    brain->UpdateBrain(0.02f);
    const VirtualCamera* cam = brain->ActiveCamera();
    ASSERT_NE(cam, nullptr);
    EXPECT_EQ(cam->Follow.Get(), &loaded.Value()->Find("Runner")->GetTransform());
    EXPECT_EQ(cam->Space, FollowSpace::World);
    EXPECT_EQ(cam->Priority, 20);
    // The runner's (0, 0, 10) plus the world-space offset (0, 3, -6).
    EXPECT_EQ(brain->GetTransform().Position(), Vector3(0, 3, 4));
    EXPECT_EQ(brain->FieldOfView(), 50.0f);
    // The head's local (0, 2, 0) under the runner at (0, 0, 10) is (0, 2, 10) in the world, so the
    // camera looks along (0, -1, 6), slightly downwards.
    const Vector3 toHead = Normalized(Vector3(0, 2, 10) - Vector3(0, 3, 4));
    EXPECT_NEAR(glm::dot(brain->GetTransform().Forward(), toHead), 1.0f, 1e-5f);

    // The database is released before the directory it was opened on is deleted.
    content.Value().reset();
    std::filesystem::remove_all(dir);
}

}  // namespace
