// The shipped content: the tuning record and the templates it names load and are complete.
#include <set>

#include "GameFixture.h"

#include "core/Helper.h"
#include "game/GameRegistration.h"
#include "platform/anim/Rig.h"
#include "platform/engine/TemplateCopy.h"
#include "platform/render/MeshRenderer.h"
#include "services/IronSourceWrapper.h"

namespace {

using namespace Pellwick;
using CoreTest::GameFixture;

// Reads the loaded tuning record directly, and instantiates what it names inside a running
// CoreTestLevel to inspect the result. The fixture starts the game on a temporary copy of the
// content before each of its tests, so StaticData::Asset() can be read without a scene, while
// tests that need runners or screens call Open first. One test does without the fixture and builds
// its own runtime and content directory, to see a bad record rejected. The last one opens the
// first listed scene and runs it for 60 frames without graphics.
class ShippedContent : public GameFixture {};

TEST_F(ShippedContent, TheTuningRecordNamesEveryTemplateItNeeds) {
    StaticData* data = StaticData::Asset();
    ASSERT_NE(data, nullptr);
    EXPECT_FALSE(data->Scenes.empty());
    EXPECT_TRUE(data->UI);
    EXPECT_TRUE(data->IronSourceWrapper);
    EXPECT_TRUE(data->GameAnalytics);
    EXPECT_TRUE(data->PreviewCamera);
    EXPECT_GE(data->Characters.size(), 2u);
    // A zero mask has no layer bit set, so at least one bit is required in each.
    EXPECT_NE(data->FloorMask.value, 0u);
    EXPECT_NE(data->RaycastMask.value, 0u);
    EXPECT_GT(data->RaycastDistance, 0.0f);
}

TEST_F(ShippedContent, EveryRunnerIsCompleteAndItsRigBinds) {
    Open("CoreTestLevel");
    for (const auto& skin : StaticData::Asset()->Characters) {
        ASSERT_TRUE(skin);
        CharacterView* view = Engine::Instantiate(*skin, nullptr, {0, 0, 20}, Engine::IdentityRotation());
        ASSERT_NE(view, nullptr);
        const std::string name = view->GetGameObject().Name();
        EXPECT_TRUE(view->Root) << name;
        EXPECT_TRUE(view->Head) << name;
        EXPECT_TRUE(view->HatPosition) << name;
        EXPECT_TRUE(view->TopHead) << name;
        ASSERT_TRUE(view->Splittable) << name;
        EXPECT_TRUE(view->Splittable->targetMeshFilter) << name;
        EXPECT_NE(view->Splittable->targetMeshFilter->sharedMesh, nullptr) << name;
        // Asserted rather than expected, because everything below goes through Animator.
        ASSERT_TRUE(view->Animator) << name;
        for (std::size_t b = 0; b < Engine::kBoneCount; ++b) {
            EXPECT_NE(view->Animator->BoneTransform(static_cast<Engine::Bone>(b)), nullptr)
                << name << " " << Engine::BoneName(static_cast<Engine::Bone>(b));
        }
        // Only the returned values are checked here. No frame is ticked, so the animations
        // themselves do not play.
        EXPECT_TRUE(view->Animator->SetBool(view->RunBool, true)) << name;
        EXPECT_TRUE(view->Animator->SetTrigger(view->DeathStrike)) << name;
        EXPECT_TRUE(view->Animator->SetTrigger(view->HeadStrike)) << name;
        EXPECT_TRUE(view->Animator->SetTrigger(view->StumbleTrigger)) << name;
        // The hat sits on top of the head and rises with it.
        const float before = view->HatPosition->Position().y;
        // No Tick follows, so both the head size and the hat's new height must take effect within
        // this call.
        view->SetHeadNotAnimated(50.0f);
        EXPECT_GT(view->HatPosition->Position().y, before + 0.3f) << name;
    }
}

// The top of the hair or cap (the first mesh of TopHead/Hair, itself first: ears, pom-poms and
// peaks come after it), world height.
float TopOfTheHair(const CharacterView& view) {
    const Engine::Transform* hair = view.TopHead->GetTransform().Find("Hair");
    // With no hair the height is 1e9, which makes the caller's hat-minus-hair distance hugely
    // negative, so its lower bound fails instead of passing unnoticed.
    if (hair == nullptr) return 1e9f;
    std::vector<const Engine::Transform*> queue{hair};
    // Breadth-first search with the vector as its queue. It goes by index because push_back below
    // may reallocate the vector, which would invalidate iterators.
    for (std::size_t i = 0; i < queue.size(); ++i) {
        const Engine::Transform* t = queue[i];
        if (const auto* filter = t->GetGameObject().GetComponent<Engine::MeshFilter>(); filter && filter->sharedMesh) {
            const Engine::Bounds& b = filter->sharedMesh->bounds;
            float top = -1e9f;
            // The three low bits of corner choose the signs of x, y and z: corner 5 (binary 101)
            // gives +1, -1, +1. All eight are transformed because a rotated hair mesh can have any
            // of them highest in the world.
            for (int corner = 0; corner < 8; ++corner) {
                const Engine::Vector3 local = b.center + b.extents * Engine::Vector3(corner & 1 ? 1 : -1, corner & 2 ? 1 : -1,
                                                                                     corner & 4 ? 1 : -1);
                top = std::max(top, t->TransformPoint(local).y);
            }
            return top;
        }
        for (const Engine::Transform* child : t->Children()) queue.push_back(child);
    }
    return 1e9f;
}

TEST_F(ShippedContent, SixOrMoreSkinsAndOnEachAHatRestsOnTheHairAtEveryHeadSize) {
    Open("CoreTestLevel");
    const auto& skins = StaticData::Asset()->Characters;
    EXPECT_GE(skins.size(), 6u);
    std::set<std::string> names;
    for (const auto& skin : skins) {
        ASSERT_TRUE(skin);
        // Runners of earlier skins stay in the scene at the same spot. That does not disturb the
        // measurement, which goes through this view's own transforms.
        CharacterView* view = Engine::Instantiate(*skin, nullptr, {0, 0, 20}, Engine::IdentityRotation());
        const std::string name = view->GetGameObject().Name();
        names.insert(name);
        ASSERT_TRUE(view->TopHead && view->HatPosition) << name;
        for (const float iq : {0.0f, 30.0f, 120.0f}) {
            view->SetHeadNotAnimated(iq);
            // The tolerances grow with the head: at scale 2 the hat may sink by up to 0.06 and
            // float by up to 0.16.
            const float scale = view->Head->LocalScale().y;
            const float above = view->HatPosition->Position().y - TopOfTheHair(*view);
            // Bounding boxes of round meshes reach a little past the mesh: a few centimetres a scale.
            EXPECT_GT(above, -0.03f * scale) << name << " at IQ " << iq << ": a hat sinks into the hair";
            EXPECT_LT(above, 0.08f * scale) << name << " at IQ " << iq << ": a hat floats over the head";
        }
    }
    // The set drops duplicates, so six skins of which two share a name would give 5 against 6.
    EXPECT_EQ(names.size(), skins.size()) << "two skins share a name";
}

TEST_F(ShippedContent, TheScreensNameEveryWidgetTheGameWrites) {
    Open("CoreTestLevel");
    Tick();
    UI& ui = Ui();
    // The screens are asserted first because the checks below read through them.
    ASSERT_TRUE(ui.MenuScreen && ui.GameScreen && ui.WinScreen && ui.LoseScreen && ui.EventSystem);
    EXPECT_TRUE(ui.MenuScreen->MoneyLabel && ui.MenuScreen->LevelLabel && ui.MenuScreen->StartBiggerButton &&
                ui.MenuScreen->SkinButton && ui.MenuScreen->SettingsButton);
    EXPECT_TRUE(ui.GameScreen->IQCounter && ui.GameScreen->ProgressSlider && ui.GameScreen->CurrentLevelLabel &&
                ui.GameScreen->NextLevelLabel);
    EXPECT_TRUE(ui.WinScreen->AwardLabel && ui.WinScreen->TotalMoneyLabel && ui.WinScreen->AwardX3Label &&
                ui.WinScreen->NextLevel && ui.WinScreen->X3Button && ui.WinScreen->CanvasGroup);
    EXPECT_TRUE(ui.LoseScreen->NextLevel && ui.LoseScreen->CanvasGroup);
    EXPECT_TRUE(Engine::Service<Wrappers::IronSourceWrapper>::Get()->BannerBack);
}

TEST(TuningRecord, AnEmptySceneListIsReportedAtLoadNamingTheFile) {
    CoreTest::ResetProcessState();
    Engine::Runtime runtime;
    CoreTest::TempDirectory dir("tuning");
    {
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement, before the database opens the directory.
        std::ofstream(dir.Path() / "game.json") << R"({"Scenes": []})";
    }
    auto content = Engine::ContentDatabase::Open(dir.Path());
    ASSERT_TRUE(content.Ok()) << content.Error();
    auto loaded = Pellwick::LoadStaticData(*content.Value());
    // Opening the directory succeeds with this record; the empty list is refused only when the
    // record is loaded.
    ASSERT_FALSE(loaded.Ok());
    EXPECT_NE(loaded.Error().find("game.json"), std::string::npos) << loaded.Error();
    EXPECT_NE(loaded.Error().find("/StaticData/Scenes"), std::string::npos) << loaded.Error();
    EXPECT_NE(loaded.Error().find("at least one"), std::string::npos) << loaded.Error();
    content.Value().reset();
}

}  // namespace

namespace {

class FirstLevel : public CoreTest::GameFixture {};

TEST_F(FirstLevel, PlaysHeadlessFromTheMenuIntoTheRun) {
    using namespace Pellwick;
    const std::string first = StaticData::Asset()->Scenes.front();
    Open(first);
    Tick();
    ASSERT_NE(Player(), nullptr) << first << " spawned no player";
    const Engine::Ecs::Entity e = PlayerEntity();
    ASSERT_TRUE(World().Has<SplineRef>(e)) << "the spawn point of " << first << " stands on a route";
    EXPECT_EQ(Runtime().State, State::None);
    EXPECT_TRUE(Ui().MenuScreen->GetGameObject().ActiveSelf());

    // Taken after the first frame, because a spawn point may lie well along the route; only the
    // distance gained from here counts.
    const float start = World().Get<SplinePosition>(e).value;
    Helper::ChangeState(World(), State::Playing);
    Tick(60);
    EXPECT_EQ(Runtime().State, State::Playing);
    // Half the nominal distance leaves room for a slow start: a StartSpeed of 10 would require
    // more than 5 units in the 60 frames.
    EXPECT_GT(World().Get<SplinePosition>(e).value, start + 0.5f * StaticData::Asset()->StartSpeed)
        << "a second of running covers about StartSpeed units";
    EXPECT_GT(Ui().GameScreen->ProgressSlider->NormalizedValue(), 0.0f);
}

}  // namespace
