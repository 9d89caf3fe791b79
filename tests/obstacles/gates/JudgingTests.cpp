// Judging a struck panel in the pipeline's order: the runner stops and strikes, the right panel
// breaks and lets it on with its IQ, a wrong one takes all the IQ and the runner dies; the gate is
// spent either way. Runners that are stopped or dead, and rays that see something nearer, are
// not judged.
#include <cmath>

#include "MathGateFixture.h"
#include "obstacles/doors/ChangeHeadSystem.h"
#include "obstacles/gates/MathObstacleAnalyzeRaycastSystem.h"
#include "running/DeathSystem.h"
#include "running/RaycastCharacterSystem.h"
#include "running/SplineMoveSystem.h"
#include "platform/engine/SceneManager.h"

namespace MathTests {
namespace {

using Pellwick::Dead;
using Pellwick::RaycastInfo;
using Pellwick::Stopped;
using Pellwick::Taken;
using Pellwick::UpdateAmount;

// The gate stands at z 8 and a runner starts at z 0, so with a 1.2 ray at speed 10 it is stopped
// after about 6.8 units, or 0.68 s.
constexpr float kGateZ = 8.0f;
constexpr float kSpeed = 10.0f;

class Judging : public GateScene {
protected:
    // Only colliders on the gate layer can be hit, by a ray raised 1 unit and 1.2 long. The route
    // runs straight along z at x 0, from behind the runner's start to well past the gate.
    Judging() {
        tuning.RaycastOffset = {0, 1.0f, 0};
        tuning.RaycastDistance = 1.2f;
        tuning.RaycastMask = Engine::Layers::Only(kGateLayer);
        Route("Route", {0, 0, -2}, {0, 0, 40}, 5);
    }

    // The order matters: the ray result is there before the judging system reads it, an IQ change
    // requested by the judging reaches the head and death systems after it, and the ray result is
    // removed last.
    void BuildPipeline() {
        Build<Pellwick::RaycastCharacterSystem, Pellwick::SplineMoveSystem, Pellwick::MathObstacleAnalyzeRaycastSystem,
              Pellwick::ChangeHeadSystem, Pellwick::DeathSystem, Removal<RaycastInfo>>();
    }

    /// A runner with `iq` on the route, `x` to the side, running at the gate.
    Runner RunnerAt(float x, float iq) {
        Runner runner = Character({x, 0, 0});
        Get<Taken>(runner.entity).value = iq;
        StartRunning(runner, kSpeed);
        // The side offset is set on the spline position as well as on the transform. The route
        // lies at x 0, so both hold the same number and the runner stays in line with its panel.
        Get<Pellwick::SplinePosition>(runner.entity).X = x;
        return runner;
    }

    /// Runs frames until the runner is stopped (at most two seconds); false if it never is.
    bool RunUntilStopped(const Runner& runner) {
        // A false result means the ray never found a panel, so callers assert on it before they
        // measure any delay from the stop.
        for (int i = 0; i < 100; ++i) {
            Frame();
            if (Has<Stopped>(runner.entity)) return true;
        }
        return false;
    }

    /// A gate of three panels that has drawn its numbers.
    Gate ReadyGate() {
        Gate gate = MakeGate(kGateZ, 3);
        Engine::Random::Seed(5);
        // The seed is set before this frame so that the draw is the same on each run. CorrectIndex
        // and WrongIndex are meant to be asked only after it.
        Frame();
        return gate;
    }

    // Picks panel 0 unless that is the right one, then panel 1, so the gate needs at least two
    // panels.
    static int WrongIndex(const Gate& gate) { return CorrectIndex(gate) == 0 ? 1 : 0; }
    static float Seconds(int frames) { return static_cast<float>(frames) * static_cast<float>(kFrameTime); }
    // Rounds up so that a wait is not cut short: 20.5 frames' worth of seconds gives 21. Tests add
    // a frame or more where the wait must be over.
    static int Frames(float seconds) { return static_cast<int>(std::ceil(seconds / static_cast<float>(kFrameTime))); }
};

TEST_F(Judging, RightPanelBreaksAndTheRunnerGoesOnWithItsIQ) {
    BuildPipeline();
    Gate gate = ReadyGate();
    const int right = CorrectIndex(gate);
    Runner runner = RunnerAt(PanelX(right, 3), 4);
    ASSERT_TRUE(RunUntilStopped(runner));
    const float stopZ = runner.body->Position().z;
    EXPECT_LT(stopZ, kGateZ);
    EXPECT_EQ(runner.view->Animator->State(), Engine::AnimatorState::HeadStrike);

    // Halfway through the wait before the strike nothing is judged yet.
    Frame(Frames(runner.view->DelayBeforeHeadStrikeTime * 0.5f));
    EXPECT_TRUE(gate.panels[static_cast<std::size_t>(right)]->Normal->ActiveSelf());
    EXPECT_FLOAT_EQ(runner.body->Position().z, stopZ);

    // Both halves are rounded up, so together with the extra frame they cover the whole delay
    // before the strike.
    Frame(Frames(runner.view->DelayBeforeHeadStrikeTime * 0.5f) + 1);
    const Pellwick::MathAnswer& struck = *gate.panels[static_cast<std::size_t>(right)];
    EXPECT_FALSE(struck.Normal->ActiveSelf());
    EXPECT_TRUE(struck.Destroyed->ActiveSelf());
    // The panels that were not struck lose their colliders, so the gate cannot be answered a
    // second time.
    for (int i = 0; i < 3; ++i) {
        if (i != right) {
            EXPECT_FALSE(gate.colliders[static_cast<std::size_t>(i)]->Enabled()) << "panel " << i;
        }
    }
    // The strike has been judged, but the runner is held in place until the delay after the strike
    // has passed too.
    EXPECT_TRUE(Has<Stopped>(runner.entity));
    EXPECT_FLOAT_EQ(runner.body->Position().z, stopZ);

    Frame(Frames(runner.view->DelayAfterHeadStrikeTime) + 1);
    EXPECT_FALSE(Has<Stopped>(runner.entity));
    // One second at speed 10 is about 10 units, which takes the runner from just before z 8 to
    // well past the z 10 checked here.
    Frame(Frames(1.0f));
    EXPECT_GT(runner.body->Position().z, kGateZ + 2.0f);
    EXPECT_FLOAT_EQ(Get<Taken>(runner.entity).value, 4.0f);
    EXPECT_FALSE(Has<Dead>(runner.entity));
}

TEST_F(Judging, QuestionFadesOverHideTimeThenHides) {
    BuildPipeline();
    Gate gate = ReadyGate();
    gate.obstacle->HideTime = 0.4f;
    Runner runner = RunnerAt(PanelX(CorrectIndex(gate), 3), 1);
    ASSERT_TRUE(RunUntilStopped(runner));
    EXPECT_FLOAT_EQ(gate.question->color.a, 1.0f);
    Frame(Frames(runner.view->DelayBeforeHeadStrikeTime) + 1);
    // Half of the 0.4 s fade. Frame rounding shifts the exact alpha, so only a value strictly
    // between 0 and 1 is expected.
    Frame(Frames(0.2f));
    EXPECT_GT(gate.question->color.a, 0.0f);
    EXPECT_LT(gate.question->color.a, 1.0f);
    EXPECT_TRUE(gate.question->GetGameObject().ActiveSelf());
    Frame(Frames(0.2f) + 2);
    EXPECT_FLOAT_EQ(gate.question->color.a, 0.0f);
    EXPECT_FALSE(gate.question->GetGameObject().ActiveSelf());
}

TEST_F(Judging, WrongPanelTakesAllTheIQAndTheRunnerDies) {
    BuildPipeline();
    // The effect template sits in a hidden place, as templates do.
    Engine::GameObject& effect = scene.CreateGameObject("WrongEffect");
    effect.SetActive(false);
    tuning.WrongAnswerEffect = &effect;
    Gate gate = ReadyGate();
    const int wrong = WrongIndex(gate);
    Runner runner = RunnerAt(PanelX(wrong, 3), 3.4f);
    ASSERT_TRUE(RunUntilStopped(runner));
    // The extra frames leave room for the IQ change and the death that follow the judging.
    Frame(Frames(runner.view->DelayBeforeHeadStrikeTime) + 3);

    // An IQ of 3.4 is charged 4, which would leave -0.6; the value expected is exactly 0.
    EXPECT_FLOAT_EQ(Get<Taken>(runner.entity).value, 0.0f);
    EXPECT_TRUE(Has<Dead>(runner.entity));
    EXPECT_FALSE(Has<Pellwick::Moving>(runner.entity));
    EXPECT_TRUE(gate.panels[static_cast<std::size_t>(wrong)]->Normal->ActiveSelf()) << "a wrong panel does not break";
    for (int i = 0; i < 3; ++i) {
        if (i != wrong) {
            EXPECT_FALSE(gate.colliders[static_cast<std::size_t>(i)]->Enabled()) << "panel " << i;
        }
    }

    int copies = 0;
    std::vector<Engine::GameObject*> roots;
    for (const auto& open : Engine::SceneManager::Instance().Scenes()) open->GetRootObjects(roots);
    for (Engine::GameObject* object : roots) {
        // The copy carries the template's name, so the template itself is told apart by its
        // address.
        if (object->Name() == "WrongEffect" && object != &effect) {
            ++copies;
            EXPECT_LT(glm::distance(object->GetTransform().Position(), gate.question->GetTransform().Position()), 1e-4f);
        }
    }
    EXPECT_EQ(copies, 1);
}

class WrongAmount : public Judging, public ::testing::WithParamInterface<std::pair<float, int>> {};

// The amount is -(rounded IQ + 1). 3.4 rounds to 3 and gives -4; the ties go to the even number,
// so 2.5 rounds to 2 and gives -3, while 3.5 rounds to 4 and gives -5.
TEST_P(WrongAmount, IsOneMoreThanTheIQRoundedHalfToEven) {
    // Without the head change the requested amount stays readable.
    Build<Pellwick::RaycastCharacterSystem, Pellwick::SplineMoveSystem, Pellwick::MathObstacleAnalyzeRaycastSystem,
          Removal<RaycastInfo>>();
    Gate gate = ReadyGate();
    Runner runner = RunnerAt(PanelX(WrongIndex(gate), 3), GetParam().first);
    ASSERT_TRUE(RunUntilStopped(runner));
    EXPECT_FALSE(Has<UpdateAmount>(runner.entity));
    Frame(Frames(runner.view->DelayBeforeHeadStrikeTime) + 1);
    // Has must be asked before Get, because Get adds the component when the entity lacks it.
    ASSERT_TRUE(Has<UpdateAmount>(runner.entity));
    EXPECT_EQ(Get<UpdateAmount>(runner.entity).value, GetParam().second);
}

INSTANTIATE_TEST_SUITE_P(IQs, WrongAmount,
                         ::testing::Values(std::pair{3.4f, -4}, std::pair{2.5f, -3}, std::pair{3.5f, -5},
                                           std::pair{1.0f, -2}, std::pair{0.6f, -2}));

class NotJudged : public Judging {
protected:
    /// A runner standing 1 unit before the middle panel, its ray reaching 3 units.
    Runner StandingBeforeTheMiddlePanel() {
        // The longer ray replaces the fixture's 1.2. The runner is placed at z 7 and never set
        // running, so the panel stays within reach for the whole test.
        tuning.RaycastDistance = 3;
        Runner runner = Character({0, 0, kGateZ - 1.0f});
        runner.body->SetForward({0, 0, 1});
        return runner;
    }

    // Checks every trace a judging leaves: the requested amount, the question's fade, the broken
    // panel, the disabled colliders and the strike animation.
    void ExpectGateUntouched(const Gate& gate, const Runner& runner) {
        EXPECT_FALSE(Has<UpdateAmount>(runner.entity));
        EXPECT_EQ(gate.question->color.a, 1.0f);
        for (std::size_t i = 0; i < gate.panels.size(); ++i) {
            EXPECT_TRUE(gate.panels[i]->Normal->ActiveSelf()) << "panel " << i;
            EXPECT_TRUE(gate.colliders[i]->Enabled()) << "panel " << i;
        }
        EXPECT_NE(runner.view->Animator->State(), Engine::AnimatorState::HeadStrike);
    }
};

TEST_F(NotJudged, NearerColliderHidesThePanel) {
    BuildPipeline();
    Gate gate = ReadyGate();
    Runner runner = StandingBeforeTheMiddlePanel();
    Engine::GameObject& crate = scene.CreateGameObject("Crate");
    crate.SetLayer(kGateLayer);
    // The crate's near face is at z 7.4, 0.4 from the runner and closer than the panel. It sits at
    // the ray's height and on the gate layer, so the mask does not skip it.
    crate.GetTransform().SetPosition({0, 1, kGateZ - 0.5f});
    crate.AddComponent<Engine::BoxCollider>().SetSize({0.5f, 0.5f, 0.2f});
    Frame(Frames(1.5f));
    EXPECT_FALSE(Has<Stopped>(runner.entity));
    ExpectGateUntouched(gate, runner);

    // Without the crate the same ray sees the panel and the runner is judged.
    Engine::Destroy(crate);
    Frame(2);
    EXPECT_TRUE(Has<Stopped>(runner.entity));
}

TEST_F(NotJudged, StoppedRunner) {
    BuildPipeline();
    Gate gate = ReadyGate();
    Runner runner = StandingBeforeTheMiddlePanel();
    // Get is called for its effect: it adds the component, so the runner is already stopped before
    // the first ray.
    Get<Stopped>(runner.entity);
    Frame(Frames(1.5f));
    ExpectGateUntouched(gate, runner);
    EXPECT_TRUE(Has<Stopped>(runner.entity)) << "only the judging routine removes what it added";
    // Let it go: the same ray is judged now.
    world->Del<Stopped>(runner.entity);
    // Being judged at once shows that the ray did reach the panel, and that only the Stopped
    // component had held the judging back.
    Frame();
    EXPECT_TRUE(Has<Stopped>(runner.entity));
}

TEST_F(NotJudged, DeadRunner) {
    BuildPipeline();
    Gate gate = ReadyGate();
    Runner runner = StandingBeforeTheMiddlePanel();
    Get<Dead>(runner.entity);
    Frame(Frames(1.5f));
    // Stopped is what the judging adds first, so its absence shows that the routine never began
    // for a dead runner.
    EXPECT_FALSE(Has<Stopped>(runner.entity));
    ExpectGateUntouched(gate, runner);
}

}  // namespace
}  // namespace MathTests
