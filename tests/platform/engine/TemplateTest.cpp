/*
 * Checks Instantiate on templates from the fixture content and on live scene objects. The central
 * rule is how references are treated: one that points inside the copied hierarchy is turned to the
 * matching part of the copy, and one that points outside is kept. Further tests cover placement,
 * the moment copies wake, and templates that hold or reference other templates. Template roots
 * come from the content database, copies go into the fixture's scene, and the recorded events and
 * error lines show what happened on the way.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "ContentTestTypes.h"
#include "OpenedContent.h"
#include "platform/engine/ContentDatabase.h"
#include "platform/engine/Log.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/TemplateCopy.h"
#include "support/VectorExpect.h"

using namespace Engine;
using namespace ContentTest;
using ::testing::HasSubstr;
using Engine::Testing::ExpectNear;

namespace {

struct TemplateFixture : OpenedContent {
    // The scene that receives copies made without a parent. It comes from the base's manager,
    // which is constructed first.
    Scene& scene = manager.CreateScene("Level");

    // Finds a descendant by a path relative to `object`, such as "Head/Hat". The path has to
    // exist.
    static GameObject& Child(GameObject& object, std::string_view path) {
        Transform* t = object.GetTransform().Find(path);
        EXPECT_NE(t, nullptr) << path;
        return t->GetGameObject();
    }
    // Destructions run at time 0, so a delayed one would not fall due here.
    void Frame() {
        manager.RunStarts();
        manager.RunUpdates();
        manager.RunLateUpdates();
        manager.RunDestructions(0);
    }
};

TEST_F(TemplateFixture, CopyRepointsInnerReferencesAndKeepsTemplateOnes) {
    GameObject& original = TemplateRoot("Character");
    GameObject& copy = Instantiate(original);
    EXPECT_EQ(copy.GetScene(), &scene);
    GameObject& head = Child(copy, "Head");
    GameObject& originalHead = Child(original, "Head");

    const Mover& m = *copy.GetComponent<Mover>();
    // The template's Target is its own Head, so the copy's Target must be the copied Head. The
    // same goes for references to components and transforms.
    EXPECT_EQ(m.Target.Get(), &head);
    EXPECT_EQ(m.Partner.Get(), head.GetComponent<Mover>());
    EXPECT_EQ(m.Anchor.Get(), &Child(copy, "Head/Hat").GetTransform());
    ASSERT_EQ(m.Effects.size(), 1u);
    EXPECT_EQ(m.Effects[0].Get(), &TemplateRoot("Effect"));  // outside the copy: kept
    EXPECT_EQ(head.GetComponent<Mover>()->Target.Get(), &head);
    EXPECT_EQ(m.Label, "hero");
    ASSERT_EQ(m.Ease.Keys.size(), 2u);
    EXPECT_FLOAT_EQ(m.Ease.Keys[0].outTangent, 1);

    // The template keeps pointing into itself.
    EXPECT_EQ(original.GetComponent<Mover>()->Target.Get(), &originalHead);
    // The hat's own inactive flag is carried over to the copy.
    EXPECT_FALSE(Child(copy, "Head/Hat").ActiveSelf());
    ExpectNear(head.GetTransform().LocalScale(), {2, 2, 2});
}

TEST_F(TemplateFixture, TemplateHoldingAnotherTemplateCopiesAsOneHierarchy) {
    GameObject& copy = Instantiate(TemplateRoot("Squad"));
    GameObject& lead = Child(copy, "Lead");
    const Mover& m = *copy.GetComponent<Mover>();
    // This reference leads from the outer template into the nested one, and is still turned to the
    // copy because both are copied as one hierarchy.
    EXPECT_EQ(m.Target.Get(), &Child(copy, "Lead/Head"));
    EXPECT_EQ(m.Partner.Get(), lead.GetComponent<Mover>());
    EXPECT_EQ(lead.GetComponent<Mover>()->Target.Get(), &Child(copy, "Lead/Head"));
    // The effect is a template outside the squad, so even the nested part keeps pointing at the
    // shared original.
    EXPECT_EQ(lead.GetComponent<Mover>()->Effects[0].Get(), &TemplateRoot("Effect"));
    ExpectNear(lead.GetTransform().LocalPosition(), {2, 0, 0});
    // An object inside a template reports the name of the outermost template holding it; a copy in
    // the scene belongs to none and gives an empty name.
    EXPECT_EQ(content->TemplateOf(Child(TemplateRoot("Squad"), "Lead/Head")), "Squad");
    EXPECT_EQ(content->TemplateOf(lead), "");
}

// Each template refers to the other, so loading has to cope with a circle: neither can wait until
// the other is completely finished.
TEST_F(TemplateFixture, TemplatesMayReferenceEachOther) {
    GameObject& ping = TemplateRoot("Ping");
    GameObject& pong = TemplateRoot("Pong");
    EXPECT_EQ(ping.GetComponent<Mover>()->Target.Get(), &pong);
    EXPECT_EQ(pong.GetComponent<Mover>()->Target.Get(), &ping);
    EXPECT_EQ(pong.GetComponent<Mover>()->Partner.Get(), ping.GetComponent<Mover>());
    EXPECT_TRUE(Errors().empty());
    Result<void> all = content->LoadAllTemplates();
    EXPECT_TRUE(all) << all.Error();
}

TEST_F(TemplateFixture, CopyOfALiveObjectKeepsReferencesToTheRestOfTheScene) {
    GameObject& lamp = scene.CreateGameObject("Lamp");
    GameObject& rig = scene.CreateGameObject("Rig");
    GameObject& arm = scene.CreateGameObject("Arm", &rig.GetTransform());
    Mover& armMover = arm.AddComponent<Mover>();
    Mover& rigMover = rig.AddComponent<Mover>();
    rigMover.Target = &lamp;
    rigMover.Partner = &armMover;
    // One entry lies inside the rig and one outside, so a single list has to be treated element by
    // element: the arm is replaced by its copy and the lamp is kept.
    rigMover.Effects = {Ref<GameObject>(arm), Ref<GameObject>(lamp)};
    rigMover.Speed = 6;
    rigMover.Switches = {false, true};
    GameObject& holder = scene.CreateGameObject("Holder");

    GameObject& copy = Instantiate(rig, &holder.GetTransform());
    EXPECT_EQ(copy.GetTransform().Parent(), &holder.GetTransform());
    GameObject& copiedArm = Child(copy, "Arm");
    const Mover& m = *copy.GetComponent<Mover>();
    EXPECT_EQ(m.Target.Get(), &lamp);
    EXPECT_EQ(m.Partner.Get(), copiedArm.GetComponent<Mover>());
    ASSERT_EQ(m.Effects.size(), 2u);
    EXPECT_EQ(m.Effects[0].Get(), &copiedArm);
    EXPECT_EQ(m.Effects[1].Get(), &lamp);
    EXPECT_FLOAT_EQ(m.Speed, 6);
    EXPECT_EQ(m.Switches, (std::vector<bool>{false, true}));
    // The original must come through unchanged, still pointing at its own arm.
    EXPECT_EQ(rigMover.Partner.Get(), &armMover);
}

TEST_F(TemplateFixture, CopyUnderAParentAtAPositionAndRotation) {
    GameObject& parent = scene.CreateGameObject("Parent");
    parent.GetTransform().SetPosition({10, 0, 0});
    parent.GetTransform().SetRotation(Euler({0, 90, 0}));
    const Quaternion rotation = Euler({0, 30, 0});

    // The position and rotation are in world space, so the parent's offset of 10 and its quarter
    // turn must not be added to them.
    GameObject& copy = Instantiate(TemplateRoot("Character"), &parent.GetTransform(), {1, 2, 3}, rotation);
    EXPECT_EQ(copy.GetTransform().Parent(), &parent.GetTransform());
    ExpectNear(copy.GetTransform().Position(), {1, 2, 3});
    // The absolute value accepts both signs, since a quaternion and its negative are the same
    // rotation.
    EXPECT_NEAR(std::fabs(glm::dot(copy.GetTransform().Rotation(), rotation)), 1.0f, 1e-5f);
    // Children keep their local pose, so they follow the placed root.
    ExpectNear(Child(copy, "Head").GetTransform().Position(), Vector3(1, 2, 3) + rotation * Vector3(0, 1.5f, 0));

    // Without a pose the copy keeps the template's local pose under the new parent.
    GameObject& unplaced = Instantiate(TemplateRoot("Character"), &parent.GetTransform());
    ExpectNear(unplaced.GetTransform().LocalPosition(), {0, 0, 0});
    ExpectNear(unplaced.GetTransform().Position(), {10, 0, 0});
}

TEST_F(TemplateFixture, CopyWakesOnlyOnceItIsCompleteAndTemplatesNeverWake) {
    GameObject& original = TemplateRoot("Character");
    // Loading the template has recorded nothing: its components exist but have not been woken.
    EXPECT_TRUE(Events().empty());
    Instantiate(original);
    // The root's Awake already sees the head with its component: the whole copy existed first.
    EXPECT_EQ(Events(), (std::vector<std::string>{"Character.Awake speed=4 target=Head(1)", "Character.OnEnable",
                                                  "Head.Awake speed=7 target=Head(1)", "Head.OnEnable"}));
    Events().clear();
    Frame();
    // Just the copy's two movers are updated; the template they came from stays silent in the
    // frame too.
    EXPECT_EQ(Events(), (std::vector<std::string>{"Character.Update", "Head.Update"}));
    // The root is active by its own flag yet not in the hierarchy. That keeps the template asleep
    // while its copies start out active.
    EXPECT_FALSE(original.ActiveInHierarchy());
    EXPECT_TRUE(original.ActiveSelf());
}

// The new parent is itself part of the original, so the copy becomes a descendant of what is being
// copied. Following the child list as it grows would copy the copy again without end.
TEST_F(TemplateFixture, CopyPlacedInsideItsOwnOriginalIsNotCopiedAgain) {
    GameObject& root = scene.CreateGameObject("Root");
    GameObject& child = scene.CreateGameObject("Child", &root.GetTransform());
    GameObject& copy = Instantiate(root, &child.GetTransform());
    // Root and Child plus one copy of each. The copy holds its own Child, and the original Child
    // holds just the copy.
    EXPECT_EQ(scene.Objects().size(), 4u);
    EXPECT_EQ(copy.GetTransform().ChildCount(), 1u);
    EXPECT_EQ(child.GetTransform().ChildCount(), 1u);
}

// Copying a component copies the object it sits on and returns the matching component of the new
// object, here a head without the rest of the character.
TEST_F(TemplateFixture, ComponentCopyReturnsTheCopysComponent) {
    Mover& headMover = *Child(TemplateRoot("Character"), "Head").GetComponent<Mover>();
    Mover* copy = Instantiate(headMover, nullptr, {0, 0, 7}, IdentityRotation());
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, &headMover);
    EXPECT_EQ(copy->GetGameObject().Name(), "Head");
    // Head's mover targets its own object, which is inside the copied part, so the reference moves
    // to the new head.
    EXPECT_EQ(copy->Target.Get(), &copy->GetGameObject());
    // The head's partner is the template root's mover, outside the copied part: kept.
    EXPECT_EQ(copy->Partner.Get(), TemplateRoot("Character").GetComponent<Mover>());
    ExpectNear(copy->GetTransform().Position(), {0, 0, 7});
    // The source is inactive inside its template, but the copy in the scene is active.
    EXPECT_TRUE(copy->GetGameObject().ActiveInHierarchy());
}

// Left out of the component registry on purpose, so that copying meets a type it cannot look up.
class Unlisted : public Component {
    ENGINE_COMPONENT(Unlisted)
};

TEST_F(TemplateFixture, UnregisteredComponentIsLeftOutWithAnErrorLine) {
    GameObject& object = scene.CreateGameObject("Odd");
    object.AddComponent<Unlisted>();
    object.AddComponent<Marker>().Size = 4;
    GameObject& copy = Instantiate(object);
    EXPECT_EQ(copy.GetComponent<Unlisted>(), nullptr);
    // One component that cannot be copied does not stop the rest: the marker arrives with its
    // value.
    ASSERT_NE(copy.GetComponent<Marker>(), nullptr);
    EXPECT_FLOAT_EQ(copy.GetComponent<Marker>()->Size, 4);
    const std::vector<std::string> logged = Errors();
    // Exactly one line, naming both the component type and the object it was on.
    ASSERT_EQ(logged.size(), 1u);
    EXPECT_THAT(logged[0], HasSubstr("\"Unlisted\" is not registered"));
    EXPECT_THAT(logged[0], HasSubstr("(Odd)"));
}

TEST_F(TemplateFixture, AssetFieldsAreSharedByTheCopy) {
    GameObject& object = scene.CreateGameObject("Skinned");
    object.AddComponent<Skin>().Asset = std::make_shared<FakeAsset>(FakeAsset{"gold"});
    GameObject& copy = Instantiate(object);
    // Compares the pointers themselves, so an equal but separate asset would fail: the copy holds
    // the same instance.
    EXPECT_EQ(copy.GetComponent<Skin>()->Asset, object.GetComponent<Skin>()->Asset);
}

}  // namespace
