// The shipped content: the tuning record and the templates it names load and are complete.
#include "GameFixture.h"

#include "core/Helper.h"
#include "game/GameRegistration.h"
#include "platform/anim/Rig.h"
#include "platform/engine/TemplateCopy.h"
#include "services/IronSourceWrapper.h"

namespace {

using namespace Pellwick;
using CoreTest::GameFixture;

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
        ASSERT_TRUE(view->Animator) << name;
        for (std::size_t b = 0; b < Engine::kBoneCount; ++b) {
            EXPECT_NE(view->Animator->BoneTransform(static_cast<Engine::Bone>(b)), nullptr)
                << name << " " << Engine::BoneName(static_cast<Engine::Bone>(b));
        }
        EXPECT_TRUE(view->Animator->SetBool(view->RunBool, true)) << name;
        EXPECT_TRUE(view->Animator->SetTrigger(view->DeathStrike)) << name;
        EXPECT_TRUE(view->Animator->SetTrigger(view->HeadStrike)) << name;
        EXPECT_TRUE(view->Animator->SetTrigger(view->StumbleTrigger)) << name;
        // The hat sits on top of the head and rises with it.
        const float before = view->HatPosition->Position().y;
        view->SetHeadNotAnimated(50.0f);
        EXPECT_GT(view->HatPosition->Position().y, before + 0.3f) << name;
    }
}

TEST_F(ShippedContent, TheScreensNameEveryWidgetTheGameWrites) {
    Open("CoreTestLevel");
    Tick();
    UI& ui = Ui();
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
        std::ofstream(dir.Path() / "game.json") << R"({"Scenes": []})";
    }
    auto content = Engine::ContentDatabase::Open(dir.Path());
    ASSERT_TRUE(content.Ok()) << content.Error();
    auto loaded = Pellwick::LoadStaticData(*content.Value());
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

    const float start = World().Get<SplinePosition>(e).value;
    Helper::ChangeState(World(), State::Playing);
    Tick(60);
    EXPECT_EQ(Runtime().State, State::Playing);
    EXPECT_GT(World().Get<SplinePosition>(e).value, start + 0.5f * StaticData::Asset()->StartSpeed)
        << "a second of running covers about StartSpeed units";
    EXPECT_GT(Ui().GameScreen->ProgressSlider->NormalizedValue(), 0.0f);
}

}  // namespace
