/*
 * Builds a small character with an Animator and an Animation, copies the whole hierarchy and
 * checks the copy from both sides. First the settings must arrive unchanged, nested clip curves
 * included. Then the copied Animator is stepped, to show that it moves the Hips under the copy and
 * leaves the source's Hips alone. The registry has to know both component types before the copy is
 * made, because the copy options point to it.
 */
#include <gtest/gtest.h>

#include "platform/anim/AnimComponents.h"
#include "platform/anim/Animation.h"
#include "platform/anim/Animator.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/TemplateCopy.h"

using namespace Engine;

namespace {

TEST(AnimComponents, CopiesCarryTheFieldsAndAnimateTheirOwnBones) {
    SceneManager manager;
    Scene& scene = manager.CreateScene("copy");
    ComponentRegistry registry;
    RegisterAnimComponents(registry);
    ASSERT_TRUE(registry.Knows("Animator"));
    ASSERT_TRUE(registry.Knows("Animation"));

    GameObject& character = scene.CreateGameObject("Character");
    GameObject& hips = scene.CreateGameObject("Hips", &character.GetTransform());
    hips.GetTransform().SetLocalPosition({0, 1, 0});
    Animator& animator = character.AddComponent<Animator>();
    animator.RunBool = "IsRunning";
    animator.DeathTrigger = "Die";
    animator.CrossFadeTime = 0.05f;
    animator.DeathFallTime = 0.3f;
    Animation& animation = character.AddComponent<Animation>();
    animation.PlayAutomatically = false;
    ClipCurve curve;
    curve.Path = "Hips";
    curve.Property = ClipProperty::LocalScale;
    // Each key lists time and value first. The last key is at 0.4, which is the clip length
    // checked on the copy.
    curve.Y = AnimationCurve{{{0, 1, 0, 0}, {0.4f, 2, 0, 0}}};
    animation.Clip.Name = "Open";
    animation.Clip.Loop = true;
    animation.Clip.Curves = {curve};

    CopyOptions options;
    options.registry = &registry;
    GameObject& copy = CopyHierarchy(character, options);
    Animator* a = copy.GetComponent<Animator>();
    Animation* clip = copy.GetComponent<Animation>();
    ASSERT_NE(a, nullptr);
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(a->RunBool, "IsRunning");
    EXPECT_EQ(a->DeathTrigger, "Die");
    EXPECT_EQ(a->CrossFadeTime, 0.05f);
    EXPECT_EQ(a->DeathFallTime, 0.3f);
    EXPECT_EQ(clip->Clip.Name, "Open");
    EXPECT_TRUE(clip->Clip.Loop);
    ASSERT_EQ(clip->Clip.Curves.size(), 1u);
    EXPECT_EQ(clip->Clip.Curves[0].Path, "Hips");
    EXPECT_EQ(clip->Clip.Curves[0].Property, ClipProperty::LocalScale);
    EXPECT_FLOAT_EQ(clip->Length(), 0.4f);

    Transform* copiedHips = copy.GetTransform().Find("Hips");
    ASSERT_NE(copiedHips, nullptr);
    EXPECT_EQ(a->BoneTransform(Bone::Hips), copiedHips);
    a->SetTrigger("Die");
    // Thirty steps are 0.5 s, longer than the 0.3 s fall plus the 0.05 s fade, so the hips have
    // come down from height 1.
    for (int i = 0; i < 30; ++i) a->Step(1.0f / 60.0f);
    EXPECT_LT(copiedHips->LocalPosition().y, 0.3f);
    EXPECT_EQ(hips.GetTransform().LocalPosition(), Vector3(0, 1, 0));  // the original is untouched
}

}  // namespace
