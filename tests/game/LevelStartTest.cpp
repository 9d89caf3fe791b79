// Level start: the set-up of InitializeSystem and the spawning of the player, frame by frame.
#include "GameFixture.h"

#include "obstacles/final/FinalStage.h"
#include "platform/engine/TemplateCopy.h"
#include "platform/sdk/AdMediation.h"
#include "services/IronSourceWrapper.h"

namespace {

using namespace Pellwick;
using CoreTest::GameFixture;

// Opens a level under various stored preferences, ticks frames, then compares the world, the
// screens and the scene's objects with what the start should have produced. Preferences are seeded
// through SeedPreferences, which the fixture calls before the game starts; later tests add spawn
// requests to the world themselves and tick once to have them handled. Opening a scene is not
// enough to have a player, so a Tick comes before the first read. This helper returns the meter
// board's views in board order and needs an open level, since it reads the SceneData service.
std::vector<ResultView*> Results() {
    std::vector<ResultView*> out;
    auto* data = Engine::Service<SceneData>::Get();
    for (auto& r : data->FinalStage->MeterBoard->Results) out.push_back(r.Get());
    return out;
}

class LevelStart : public GameFixture {};

TEST_F(LevelStart, FirstLaunchSpawnsSkinZeroStandingOnTheRouteWithTheMenuUp) {
    // Capturing begins before Open so that messages logged while the level starts are included.
    Engine::Log::Capture log;
    Open("CoreTestLevel");
    Tick();

    CharacterView* player = Player();
    ASSERT_NE(player, nullptr);
    EXPECT_EQ(player->CharacterIndex, 0);
    EXPECT_EQ(player->GetGameObject().Name(), "Runner_Orange");
    EXPECT_EQ(Runtime().State, State::None);
    EXPECT_EQ(Runtime().Level, 1);

    Engine::Ecs::World& world = World();
    const Engine::Ecs::Entity e = PlayerEntity();
    EXPECT_TRUE(world.Has<Pellwick::Player>(e));
    EXPECT_FLOAT_EQ(world.Get<Taken>(e).value, 1.0f);
    EXPECT_FALSE(world.Has<UpdateAmount>(e)) << "the head change applied the spawn's request in the same pass";
    EXPECT_FALSE(world.Has<Moving>(e)) << "standing until play starts";
    ASSERT_TRUE(world.Has<SplineRef>(e));
    EXPECT_NEAR(world.Get<SplineRef>(e).Length, 200.0f, 0.01f);
    EXPECT_FLOAT_EQ(world.Get<SplineRef>(e).Width, 4.0f);
    // The spawn point lies at 40 % of the 200-unit route.
    EXPECT_NEAR(world.Get<SplinePosition>(e).value, 80.0f, 0.01f);
    EXPECT_TRUE(log.Contains("Find Floor (BoxCollider)"));

    UI& ui = Ui();
    EXPECT_TRUE(ui.MenuScreen->GetGameObject().ActiveSelf());
    EXPECT_EQ(ui.MenuScreen->LevelLabel->text, "LVL. 1");
    EXPECT_EQ(ui.MenuScreen->MoneyLabel->text, "<sprite=0>0");
    EXPECT_EQ(ui.GameScreen->CurrentLevelLabel->text, "1");
    EXPECT_EQ(ui.GameScreen->NextLevelLabel->text, "2");
    EXPECT_EQ(ui.GameScreen->IQCounter->text, "IQ 1");
    // The runner already stands at 80 of 200 units, yet the slider reads 0: the spawn point's
    // offset does not count as progress before play.
    EXPECT_FLOAT_EQ(ui.GameScreen->ProgressSlider->NormalizedValue(), 0.0f);
    for (ResultView* view : Results()) {
        EXPECT_FALSE(view->NameLabel->GetGameObject().ActiveSelf());
        EXPECT_NE(view->NameLabel->text, "HIGH SCORE");
    }
    auto* camera = Engine::Service<SceneData>::Get()->VirtualCamera.Get();
    EXPECT_EQ(camera->Follow.Get(), &player->GetTransform());
    EXPECT_EQ(camera->LookAt.Get(), &player->GetTransform());
    EXPECT_TRUE(Runtime().Preview) << "the preview camera stands at the spawn point";

    // Banner and interstitial were asked for at level start.
    const auto& calls = Engine::Sdk::AdMediation::Agent().Calls();
    EXPECT_NE(std::find(calls.begin(), calls.end(), "load banner BANNER BOTTOM"), calls.end());
    EXPECT_NE(std::find(calls.begin(), calls.end(), "load interstitial"), calls.end());
}

// The stored values differ from the defaults so that each can be recognised in the result. The
// level is reported as the stored number plus one: 6 becomes 7, and the next-level label shows 8.
class ReturningPlayer : public GameFixture {
protected:
    void SeedPreferences(Engine::Preferences& prefs) override {
        prefs.SetInt("CurrentLevel", 6);
        prefs.SetInt("SoftCurrency", 340);
        prefs.SetInt("CurrentSkin", 1);
        prefs.SetInt("MaxIQ", best);
    }
    // A member rather than a constant, so that a derived fixture can change it before SetUp seeds
    // the store.
    int best = 3;
};

TEST_F(ReturningPlayer, SpawnsTheChosenSkinMarksTheBestResultAndLabelsTheLevel) {
    Open("CoreTestLevel");
    Tick();
    EXPECT_EQ(Player()->CharacterIndex, 1);
    EXPECT_EQ(Player()->GetGameObject().Name(), "Runner_Teal");
    EXPECT_EQ(Runtime().Level, 7);
    const std::vector<ResultView*> results = Results();
    for (std::size_t i = 0; i < results.size(); ++i) {
        // The stored best of 3 is used as a zero-based index, so the fourth view is marked and the
        // others must stay hidden.
        const bool marked = i == 3;
        EXPECT_EQ(results[i]->NameLabel->GetGameObject().ActiveSelf(), marked) << i;
        EXPECT_EQ(results[i]->NameLabel->text == "HIGH SCORE", marked) << i;
    }
    EXPECT_EQ(Ui().GameScreen->CurrentLevelLabel->text, "7");
    EXPECT_EQ(Ui().GameScreen->NextLevelLabel->text, "8");
    EXPECT_EQ(Ui().MenuScreen->LevelLabel->text, "LVL. 7");
    EXPECT_EQ(Ui().MenuScreen->MoneyLabel->text, "<sprite=0>340");
}

class BestBeyondTheBoard : public ReturningPlayer {
protected:
    // The value has to change before the base SetUp, which writes the preferences and starts the
    // game; afterwards it would have no effect.
    void SetUp() override {
        best = 9;
        ReturningPlayer::SetUp();
    }
};

TEST_F(BestBeyondTheBoard, MarksNothing) {
    Open("CoreTestLevel");
    Tick();
    for (ResultView* view : Results()) EXPECT_FALSE(view->NameLabel->GetGameObject().ActiveSelf());
}

TEST_F(LevelStart, TwoPlayerRequestsInOnePassLeaveOnlyTheSecond) {
    Open("CoreTestLevel");
    Tick();
    Engine::Ecs::World& world = World();
    // A Ref instead of a raw pointer, because it can be tested after its object has been
    // destroyed.
    const Engine::Ref<CharacterView> first = Player();
    // Skin 1 is requested before skin 0, so a final index of 0 shows that the later request won.
    // Both entities exist before the Tick, which puts them in the same pass.
    for (std::int32_t skin : {1, 0}) {
        const Engine::Ecs::Entity request = world.NewEntity();
        auto& spawn = world.Get<SpawnCharacterEvent>(request);
        spawn.CharacterIndex = skin;
        spawn.isPlayer = true;
    }
    Tick();
    EXPECT_FALSE(first) << "the previous player's object is gone at the end of the frame";
    ASSERT_NE(Player(), nullptr);
    EXPECT_EQ(Player()->CharacterIndex, 0) << "the later request wins";
    EXPECT_EQ(world.Count<CharacterRef>(), 1u);
    EXPECT_EQ(world.Count<Pellwick::Player>(), 1u);
    EXPECT_EQ(world.Count<SpawnCharacterEvent>(), 0u);
    // Objects are counted as well as entities: a runner left in the scene without its entity would
    // not show in the counts above.
    std::size_t views = 0;
    for (const auto& object : Engine::SceneManager::Instance().ActiveScene()->Objects()) {
        if (object->GetComponent<CharacterView>()) ++views;
    }
    EXPECT_EQ(views, 1u);
}

TEST_F(LevelStart, ARequestAfterThePlayerWasDestroyedJustInstallsTheNewOne) {
    Open("CoreTestLevel");
    Tick();
    // Destruction takes effect during the following Tick, so the player reference is checked only
    // after it.
    Engine::Destroy(Player()->GetGameObject());
    Tick();
    ASSERT_EQ(Player(), nullptr);
    Engine::Ecs::World& world = World();
    const Engine::Ecs::Entity request = world.NewEntity();
    // The second value is the requested skin and the third is isPlayer.
    world.Get<SpawnCharacterEvent>(request) = {0, 1, true};
    Tick();
    ASSERT_NE(Player(), nullptr);
    EXPECT_EQ(Player()->CharacterIndex, 1);
}

class AtTheLastLevelNumber : public GameFixture {
protected:
    // The stored number is already the int32 maximum, so the usual plus one cannot be held in that
    // type.
    void SeedPreferences(Engine::Preferences& prefs) override { prefs.SetInt("CurrentLevel", std::numeric_limits<std::int32_t>::max()); }
};

TEST_F(AtTheLastLevelNumber, TheReportedLevelStaysThereInsteadOfWrapping) {
    Open("CoreTestLevel");
    Tick();
    EXPECT_EQ(Runtime().Level, std::numeric_limits<std::int32_t>::max());
    // The label does show the next number, 2147483648, which is one more than Runtime().Level
    // holds.
    EXPECT_EQ(Ui().GameScreen->CurrentLevelLabel->text, "2147483648");
}

class StoredSkinOutOfRange : public GameFixture {
protected:
    void SeedPreferences(Engine::Preferences& prefs) override { prefs.SetInt("CurrentSkin", 999); }
};

TEST_F(StoredSkinOutOfRange, StartsWithTheFirstReceivedSkinAndStoresIt) {
    Open("CoreTestLevel");
    Tick();
    ASSERT_NE(Player(), nullptr) << "a stored skin that does not exist must not leave the level without a runner";
    EXPECT_EQ(Player()->CharacterIndex, 0);
    // The default of -1 tells a stored 0 apart from a missing key.
    EXPECT_EQ(Prefs().GetInt("CurrentSkin", -1), 0);
}

TEST_F(LevelStart, AnUnknownSkinIsReportedAndSpawnsNothing) {
    Open("CoreTestLevel");
    Tick();
    // Capturing starts after the level is up, so the message found can only come from the request
    // below.
    Engine::Log::Capture log;
    Engine::Ecs::World& world = World();
    world.Get<SpawnCharacterEvent>(world.NewEntity()) = {0, 42, true};
    Tick();
    EXPECT_TRUE(log.Contains("no character template for skin 42"));
    // The one remaining character is the player spawned at level start. The failed request must be
    // consumed too, or it would still be waiting in the next pass.
    EXPECT_EQ(world.Count<CharacterRef>(), 1u);
    EXPECT_EQ(world.Count<SpawnCharacterEvent>(), 0u);
}

TEST_F(LevelStart, ANewLevelMakesNewScreensButNeverASecondWrapperOrAnalyticsObject) {
    Open("CoreTestLevel");
    Tick();
    const Engine::Ref<UI> firstUi = &Ui();
    // Kept as a raw pointer to compare identity after the reload: the same object must still be
    // registered, not an equal replacement.
    auto* wrapper = Engine::Service<Wrappers::IronSourceWrapper>::Get();
    ASSERT_NE(wrapper, nullptr);
    Engine().RequestSceneLoad("CoreTestLevel");
    // The load is only requested above; these frames carry out the scene change and let the new
    // level spawn its player.
    Tick(2);
    EXPECT_FALSE(firstUi) << "the registry went with its scene";
    ASSERT_NE(Engine::Service<UI>::Get(), nullptr);
    EXPECT_EQ(Engine::Service<Wrappers::IronSourceWrapper>::Get(), wrapper);
    std::size_t wrappers = 0, analytics = 0;
    for (const auto& object : Engine::SceneManager::Instance().PersistentScene().Objects()) {
        // An object already marked for destruction can still be listed, so it is left out; only
        // those that will remain are counted.
        if (object->IsDestroyRequested()) continue;
        if (object->GetComponent<Wrappers::IronSourceWrapper>()) ++wrappers;
        if (object->GetComponent<Engine::Sdk::GameAnalyticsSettings>()) ++analytics;
    }
    EXPECT_EQ(wrappers, 1u);
    EXPECT_EQ(analytics, 1u);
    EXPECT_NE(Player(), nullptr) << "the new level spawned its player";
}

TEST_F(LevelStart, BootStartsTheServicesAndLoadsTheLevelOfTheCurrentLevelAFrameLater) {
    // With a single entry in the list, the level Boot goes on to load is known in advance.
    StaticData::Asset()->Scenes = {"CoreTestLevel"};
    Open("Boot");
    Tick();
    EXPECT_NE(Engine::Service<StaticData>::Get(), nullptr);
    EXPECT_NE(Engine::Service<Wrappers::IronSourceWrapper>::Get(), nullptr);
    EXPECT_NE(Engine::Service<Engine::Sdk::GameAnalyticsSettings>::Get(), nullptr);
    EXPECT_TRUE(Engine::Sdk::SocialSdk::IsInitialized());
    // After its first frame Boot has started the services but there is no game yet; that appears
    // within the next two frames.
    EXPECT_EQ(FindGame(), nullptr);
    Tick(2);
    ASSERT_NE(FindGame(), nullptr);
    EXPECT_EQ(Engine::SceneManager::Instance().ActiveScene()->Name(), "CoreTestLevel");
    Tick();
    EXPECT_NE(Player(), nullptr);
}

}  // namespace
