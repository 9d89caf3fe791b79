/*
 * Loads a scene from JSON text through a content database and checks that the animation components
 * arrive ready to use. A door clip is played to its end, and a character's Animator is switched to
 * running through a parameter name given in the JSON. A second scene with an unknown property name
 * must be refused. The database works on a temporary directory, which is removed at the end.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>

#include "platform/anim/AnimComponents.h"
#include "platform/anim/Animation.h"
#include "platform/anim/Animator.h"
#include "platform/engine/ContentDatabase.h"
#include "platform/engine/SceneLoader.h"
#include "platform/engine/SceneManager.h"

using namespace Engine;

namespace {

TEST(AnimContent, ADoorClipAndACharacterAnimatorLoadFromContent) {
    SceneManager manager;
    ComponentRegistry registry;
    RegisterAnimComponents(registry);
    // The process id in the name keeps test processes that run at the same time out of each
    // other's directory.
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / ("pellwick_anim_content_" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    Result<std::unique_ptr<ContentDatabase>> content = ContentDatabase::Open(dir, registry);
    ASSERT_TRUE(content) << content.Error();

    const Json scene = Json::parse(R"({"objects": [
      {"name": "Door", "components": [{"type": "Animation", "PlayAutomatically": false,
         "Clip": {"Name": "Open", "Curves": [
           {"Path": "Leaf", "Property": "LocalRotation",
            "Y": {"keys": [{"time": 0, "value": 0}, {"time": 0.5, "value": 90}]}}]}}],
       "children": [{"name": "Leaf"}]},
      {"name": "Character", "components": [{"type": "Animator", "RunBool": "Running", "CrossFadeTime": 0.1}],
       "children": [{"name": "Body", "children": [{"name": "Hips", "transform": {"position": [0, 0.9, 0]}}]}]}
    ]})");
    Result<Scene*> loaded = LoadSceneFromJson(*content.Value(), scene, "Level", "level.json");
    ASSERT_TRUE(loaded) << loaded.Error();

    Animation* door = loaded.Value()->Find("Door")->GetComponent<Animation>();
    ASSERT_NE(door, nullptr);
    EXPECT_FALSE(door->IsPlaying());
    EXPECT_FLOAT_EQ(door->Length(), 0.5f);
    EXPECT_EQ(door->Clip.Curves[0].Property, ClipProperty::LocalRotation);
    door->Play();
    // One step of 0.5 s lands on the last key, a yaw of 90 degrees, which turns the leaf's forward
    // direction from +Z to +X.
    door->Step(0.5f);
    const Vector3 forward = loaded.Value()->Find("Leaf")->GetTransform().Forward();
    EXPECT_NEAR(forward.x, 1.0f, 1e-4f);

    Animator* animator = loaded.Value()->Find("Character")->GetComponent<Animator>();
    ASSERT_NE(animator, nullptr);
    EXPECT_EQ(animator->CrossFadeTime, 0.1f);
    EXPECT_NE(animator->BoneTransform(Bone::Hips), nullptr);
    EXPECT_TRUE(animator->SetBool("Running", true));
    // Setting the parameter alone does not change the pose; the state is read after a step has
    // acted on it.
    animator->Step(0.02f);
    EXPECT_EQ(animator->State(), AnimatorState::Run);

    // The curve property is called LocalRotation, as in the scene above. Plain "Rotation" must
    // fail the load instead of falling back to some default property.
    const Json bad = Json::parse(R"({"objects": [{"name": "Door", "components": [{"type": "Animation",
         "Clip": {"Curves": [{"Property": "Rotation"}]}}]}]})");
    Result<Scene*> rejected = LoadSceneFromJson(*content.Value(), bad, "Bad", "bad.json");
    EXPECT_FALSE(rejected);
    content.Value().reset();
    std::filesystem::remove_all(dir);
}

}  // namespace
