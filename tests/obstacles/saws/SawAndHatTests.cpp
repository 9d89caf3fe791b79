// Saws, head cuts and hats in a code-built level: the saw's contact, the cut on a worker and its
// completion on the main thread, the upper piece as a physical body, and hats worn and sent home.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "SawFixture.h"
#include "platform/physics/Rigidbody.h"

namespace SawTests {
namespace {

using Pellwick::HeadCutted;
using Pellwick::Split;
using Pellwick::SplitingInProcess;
using Pellwick::Taken;

constexpr float kEps = 1e-3f;

/// The root object of the thrown-away upper piece: a scene root named as the head with a body.
Engine::GameObject* UpperPiece(Engine::Scene& scene, const Engine::GameObject* except = nullptr) {
    for (const auto& o : scene.Objects()) {
        if (o.get() == except || o->IsDestroyRequested() || o->GetTransform().Parent() != nullptr) continue;
        if (o->Name() == "HeadMesh" && o->GetComponent<Engine::Rigidbody>()) return o.get();
    }
    return nullptr;
}

/// Lowest and highest world y of the vertices of the first mesh on `object`.
std::pair<float, float> WorldSpanY(const Engine::GameObject& object) {
    const auto* filter = object.GetComponentInChildren<Engine::MeshFilter>(true);
    float lo = std::numeric_limits<float>::max(), hi = std::numeric_limits<float>::lowest();
    for (const Vector3& v : filter->sharedMesh->vertices) {
        const float y = filter->GetTransform().TransformPoint(v).y;
        lo = std::min(lo, y);
        hi = std::max(hi, y);
    }
    return {lo, hi};
}

// --- The saw's contact -------------------------------------------------------------------------

class SawContact : public SawScene {
protected:
    /// Walks `body` along +Z from its position to z = `toZ` at 0.2 units a frame.
    void Walk(Engine::Transform& body, float toZ) {
        while (body.Position().z < toZ) {
            body.SetPosition(body.Position() + Vector3(0, 0, 0.2f));
            Frame();
        }
    }
};

struct PlaneCase {
    const char* name;
    float height;
    Vector3 euler;
};

class SawPlane : public SawContact, public ::testing::WithParamInterface<PlaneCase> {};

TEST_P(SawPlane, ARunnerPassingThroughGetsSplitWithTheSawsWorldPlane) {
    const PlaneCase c = GetParam();
    HeadRunner runner = CutRunner({0, 0, 0});
    Pellwick::HeadSawObstacle& saw = Saw({0.5f, 0, 4}, c.height, c.euler);
    Build<>();  // nothing consumes Split
    Walk(*runner.body, 6);

    ASSERT_TRUE(saw.Cuted());
    ASSERT_TRUE(Has<Split>(runner.entity));
    const PointPlane plane = Get<Split>(runner.entity).plane;
    const Engine::Transform& description = *saw.PlaneDescription;
    EXPECT_NEAR(glm::length(AsEngine(plane.point) - description.Position()), 0, kEps);
    EXPECT_NEAR(glm::length(AsEngine(plane.normal) - description.Up()), 0, kEps);
    // The plane's rotation is the description's: it turns up onto the normal.
    const Orvan::Splitting::Vector3 turned = Orvan::Splitting::Rotate(plane.rotation, Orvan::Splitting::Vector3{0, 1, 0});
    EXPECT_NEAR(glm::length(AsEngine(turned) - description.Up()), 0, kEps);
}

INSTANTIATE_TEST_SUITE_P(Planes, SawPlane,
                         ::testing::Values(PlaneCase{"Level", 1.9f, {0, 0, 0}}, PlaneCase{"TiltedForward", 2.1f, {25, 0, 0}},
                                           PlaneCase{"TiltedSideways", 1.7f, {0, 30, -20}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SawContact, OnlyTheFirstRunnerIsCutAndOtherCollidersDoNothing) {
    Pellwick::HeadSawObstacle& saw = Saw({0, 0, 4}, 1.9f);
    // A crate passing first does not spend the saw.
    Engine::GameObject& crate = scene.CreateGameObject("Crate");
    auto& crateBody = crate.AddComponent<Engine::Rigidbody>();
    crateBody.SetKinematic(true);
    crate.AddComponent<Engine::SphereCollider>().SetTrigger(true);
    HeadRunner first = CutRunner({0, 0, -2});
    HeadRunner second = CutRunner({0, 0, -3}, 10, false);
    Build<>();
    Walk(crate.GetTransform(), 6);
    EXPECT_FALSE(saw.Cuted());

    Walk(*first.body, 6);
    Walk(*second.body, 6);
    EXPECT_TRUE(saw.Cuted());
    EXPECT_TRUE(Has<Split>(first.entity));
    EXPECT_FALSE(Has<Split>(second.entity));
}

// --- The cut -----------------------------------------------------------------------------------

class HeadCut : public SawScene {
protected:
    void SetUp() override { BuildCutPipeline(); }

    /// A horizontal cut `aboveCentre` units above the centre of `runner`'s head sphere.
    PointPlane CutThroughHead(const HeadRunner& runner, float aboveCentre = 0.1f) {
        const Vector3 centre = runner.headMesh->GetTransform().Position();
        return Plane(centre + Vector3(0, aboveCentre, 0), {0, 1, 0});
    }
    bool Cut(const HeadRunner& runner) { return Has<HeadCutted>(runner.entity); }
};

TEST_F(HeadCut, OneCutStartsAndANewerSplitWaitsUntilItIsDone) {
    HeadRunner runner = CutRunner({0, 0, 0});
    HoldWorkers();
    Get<Split>(runner.entity).plane = CutThroughHead(runner);
    Frame();
    ASSERT_TRUE(Has<SplitingInProcess>(runner.entity)) << "the cut did not start";
    EXPECT_FALSE(Has<Split>(runner.entity));

    // A second saw while the first cut is computed: its request waits for the first to finish.
    Get<Split>(runner.entity).plane = CutThroughHead(runner, -0.1f);
    Frame(3);
    EXPECT_TRUE(Has<SplitingInProcess>(runner.entity));
    EXPECT_TRUE(Has<Split>(runner.entity)) << "a second cut started during the first";
    EXPECT_FALSE(Cut(runner));

    ReleaseWorkers();
    ASSERT_TRUE(FrameUntil([&] { return Cut(runner); }));
    // The first cut is done; the waiting request starts on the next pass.
    EXPECT_FALSE(Has<SplitingInProcess>(runner.entity));
    EXPECT_TRUE(Has<Split>(runner.entity));
    HoldWorkers();
    Frame();
    EXPECT_FALSE(Has<Split>(runner.entity));
    EXPECT_TRUE(Has<SplitingInProcess>(runner.entity));
    EXPECT_EQ(log.Count("SplitingSystem"), 0u);
    for (const auto& line : log.Lines()) ADD_FAILURE() << line.text;
}

// The fixture waits for the workers at the end of every frame: the cut requested before frame N
// is started in N and handed over in N+1, on a fast machine and with the slow-worker knob alike.
TEST_F(HeadCut, ACutStartedInOneFrameIsHandedOverInTheNext) {
    HeadRunner runner = CutRunner({0, 0, 0});
    Get<Split>(runner.entity).plane = CutThroughHead(runner);
    Frame();
    EXPECT_TRUE(Has<SplitingInProcess>(runner.entity));
    EXPECT_FALSE(Cut(runner));
    Frame();
    EXPECT_TRUE(Cut(runner));
    EXPECT_FALSE(Has<SplitingInProcess>(runner.entity));
}

struct IqCase {
    float iq;
    float aboveCentre;
};

class HeadCutIq : public HeadCut, public ::testing::WithParamInterface<IqCase> {};

TEST_P(HeadCutIq, TheIqIsTheShareOfTheHeadTheLowerPieceKeeps) {
    const IqCase c = GetParam();
    HeadRunner runner = CutRunner({0, 0, 0}, c.iq);
    const PointPlane plane = CutThroughHead(runner, c.aboveCentre);
    const float cutY = plane.point.y;
    const auto [headLo, headHi] = WorldSpanY(*runner.headMesh);
    Get<Split>(runner.entity).plane = plane;
    ASSERT_TRUE(FrameUntil([&] { return Cut(runner); }));

    // The completion ran at the end of this frame: nothing has moved since.
    const HeadCutted cutted = Get<HeadCutted>(runner.entity);
    Engine::GameObject* lower = cutted.go.Get();
    ASSERT_NE(lower, nullptr);
    Engine::GameObject* upper = UpperPiece(scene);
    ASSERT_NE(upper, nullptr) << "no upper piece at the scene root";
    ASSERT_NE(upper, lower);

    // Cut at a given height, the head keeps that share of its IQ.
    const float expected = c.iq * (cutY - headLo) / (headHi - headLo);
    EXPECT_NEAR(Get<Taken>(runner.entity).value, expected, 0.02f * c.iq);
    EXPECT_LT(Get<Taken>(runner.entity).value, c.iq);
    ASSERT_TRUE(Has<Pellwick::UpdateAmount>(runner.entity));
    EXPECT_TRUE(Get<Pellwick::UpdateAmount>(runner.entity).skipAnimation);
    EXPECT_TRUE(Get<Pellwick::UpdateAmount>(runner.entity).dontChangeScale);

    // Two real pieces of the head mesh, on either side of the plane.
    const auto [upperLo, upperHi] = WorldSpanY(*upper);
    const auto [lowerLo, lowerHi] = WorldSpanY(*lower);
    EXPECT_GE(upperLo, cutY - kEps);
    EXPECT_LE(lowerHi, cutY + kEps);
    EXPECT_NEAR(lowerHi, cutY, kEps) << "the lower piece is not closed at the cut";
    EXPECT_LT(lowerLo, cutY - 0.1f);

    // The lower piece rides on the head; the whole head and the top are hidden; the top's copy flies.
    EXPECT_EQ(lower->GetTransform().Parent(), runner.head);
    EXPECT_TRUE(lower->ActiveInHierarchy());
    EXPECT_FALSE(runner.headMesh->ActiveSelf());
    EXPECT_FALSE(runner.topHead->ActiveSelf());
    Engine::Transform* topCopy = upper->GetTransform().Find("TopHead");
    ASSERT_NE(topCopy, nullptr);
    EXPECT_NEAR(glm::length(topCopy->Position() - runner.topHead->GetTransform().Position()), 0, kEps);
    EXPECT_EQ(topCopy->GetGameObject().GetComponent<Pellwick::SyncTransform>() == nullptr ||
                  topCopy->GetGameObject().GetComponent<Pellwick::SyncTransform>()->IsDestroyRequested(),
              true);

    // The hat anchor sits on the cut surface.
    ASSERT_NE(cutted.NewHatPosition.Get(), nullptr);
    EXPECT_EQ(cutted.NewHatPosition->Parent(), &lower->GetTransform());
    EXPECT_NEAR(cutted.NewHatPosition->Position().y, cutY, kEps);
    EXPECT_NEAR(cutted.NewHatPosition->LocalPosition().x, 0, kEps);

    // ChangeHeadSystem shows the new IQ on the next pass without rescaling the head.
    const Vector3 scale = runner.head->LocalScale();
    Frame();
    EXPECT_FALSE(Has<Pellwick::UpdateAmount>(runner.entity));
    EXPECT_EQ(runner.head->LocalScale(), scale);
    EXPECT_FALSE(Has<SplitingInProcess>(runner.entity));
}

INSTANTIATE_TEST_SUITE_P(Heads, HeadCutIq, ::testing::Values(IqCase{1, 0.1f}, IqCase{10, -0.15f}, IqCase{60, 0.2f}));

TEST_F(HeadCut, TheUpperPieceFallsOffAsItsOwnBodyAndIsGoneAfterThreeSeconds) {
    HeadRunner runner = CutRunner({0, 0, 0});
    Get<Split>(runner.entity).plane = CutThroughHead(runner);
    ASSERT_TRUE(FrameUntil([&] { return Cut(runner); }));
    Engine::GameObject* upper = UpperPiece(scene);
    ASSERT_NE(upper, nullptr);
    Engine::Ref<Engine::GameObject> upperRef(upper);
    const Vector3 start = upper->GetTransform().Position();

    // The piece's collider is baked on a worker and attached on the main thread.
    pool.WaitIdle();
    Frame();
    EXPECT_NE(upper->GetComponent<Engine::MeshCollider>(), nullptr) << "no collider baked for the piece";

    auto* body = upper->GetComponent<Engine::Rigidbody>();
    EXPECT_FALSE(body->IsKinematic());
    EXPECT_TRUE(body->UseGravity());
    EXPECT_EQ(body->Mass(), 1.0f);

    // The runner runs on; the piece pops up tumbling, then falls behind and down.
    for (int i = 0; i < 10; ++i) {
        runner.body->SetPosition(runner.body->Position() + Vector3(0, 0, 0.18f));
        Frame();
    }
    ASSERT_TRUE(upperRef);
    EXPECT_GT(upper->GetTransform().Position().y, start.y + 0.3f) << "not popped up";
    EXPECT_GT(glm::length(body->AngularVelocity()), 1.0f) << "not tumbling";
    for (int i = 0; i < 70; ++i) {
        runner.body->SetPosition(runner.body->Position() + Vector3(0, 0, 0.18f));
        Frame();
    }
    ASSERT_TRUE(upperRef);
    EXPECT_LT(upper->GetTransform().Position().z, start.z - 0.3f) << "not thrown backwards";
    EXPECT_LT(upper->GetTransform().Position().y, start.y - 1.0f) << "not falling";
    // The lower piece went along with the runner.
    EXPECT_GT(Get<HeadCutted>(runner.entity).go->GetTransform().Position().z, start.z + 8.0f);

    Frame(static_cast<int>(std::ceil((Pellwick::SplitingSystem::UpperPieceLifetime - 80 * kFrameTime) / kFrameTime)) + 2);
    EXPECT_FALSE(upperRef) << "the upper piece outlived its three seconds";
}

TEST_F(HeadCut, CuttingACutHeadCutsTheLowerPieceAndRemovesItsOldObject) {
    HeadRunner runner = CutRunner({0, 0, 0}, 30);
    Get<Split>(runner.entity).plane = CutThroughHead(runner, 0.2f);
    ASSERT_TRUE(FrameUntil([&] { return Cut(runner); }));
    Engine::Ref<Engine::GameObject> firstLower = Get<HeadCutted>(runner.entity).go;
    Engine::GameObject* firstUpper = UpperPiece(scene);

    Get<Split>(runner.entity).plane = CutThroughHead(runner, -0.1f);
    HoldWorkers();
    Frame();
    ASSERT_TRUE(Has<SplitingInProcess>(runner.entity));
    ReleaseWorkers();
    ASSERT_TRUE(FrameUntil([&] { return !Has<SplitingInProcess>(runner.entity); }));
    Frame();  // the old piece goes at the end of the frame

    EXPECT_FALSE(firstLower) << "the piece cut the second time is still there";
    Engine::GameObject* secondLower = Get<HeadCutted>(runner.entity).go.Get();
    ASSERT_NE(secondLower, nullptr);
    EXPECT_EQ(secondLower->GetTransform().Parent(), runner.head);
    const auto [lo, hi] = WorldSpanY(*secondLower);
    EXPECT_NEAR(hi, CutThroughHead(runner, -0.1f).point.y, kEps);
    EXPECT_NE(UpperPiece(scene, firstUpper), nullptr);
    // The runner's own whole head stays, hidden, for the head to mend.
    EXPECT_FALSE(runner.headMesh->IsDestroyRequested());
}

TEST_F(HeadCut, APlaneThatMissesTheHeadChangesNothingButEndsTheCut) {
    HeadRunner runner = CutRunner({0, 0, 0}, 10);
    Get<Split>(runner.entity).plane = Plane(runner.headMesh->GetTransform().Position() + Vector3(0, 5, 0), {0, 1, 0});
    HoldWorkers();
    Frame();
    ASSERT_TRUE(Has<SplitingInProcess>(runner.entity));
    ReleaseWorkers();
    ASSERT_TRUE(FrameUntil([&] { return !Has<SplitingInProcess>(runner.entity); }));
    EXPECT_FALSE(Cut(runner));
    EXPECT_EQ(Get<Taken>(runner.entity).value, 10.0f);
    EXPECT_TRUE(runner.headMesh->ActiveSelf());
    EXPECT_TRUE(runner.topHead->ActiveSelf());
}

TEST_F(HeadCut, AHeadThatCannotBeCutDoesNotStayMarked) {
    HeadRunner runner = CutRunner({0, 0, 0}, 10);
    runner.headMesh->GetComponent<Engine::MeshFilter>()->sharedMesh = nullptr;
    Get<Split>(runner.entity).plane = CutThroughHead(runner);
    Frame();
    EXPECT_FALSE(Has<SplitingInProcess>(runner.entity));
    EXPECT_FALSE(Has<Split>(runner.entity));
    EXPECT_TRUE(log.Contains("does not have a mesh"));
}

TEST_F(HeadCut, AGainMendsTheCutHead) {
    HeadRunner runner = CutRunner({0, 0, 0}, 20);
    Get<Split>(runner.entity).plane = CutThroughHead(runner);
    ASSERT_TRUE(FrameUntil([&] { return Cut(runner); }));
    Frame();
    Engine::Ref<Engine::GameObject> piece = Get<HeadCutted>(runner.entity).go;
    Get<Pellwick::UpdateAmount>(runner.entity).value = 1;
    Frame(2);
    EXPECT_FALSE(Cut(runner));
    EXPECT_FALSE(piece);
    EXPECT_TRUE(runner.headMesh->ActiveSelf());
    EXPECT_TRUE(runner.topHead->ActiveSelf());
}

// --- Hats --------------------------------------------------------------------------------------

class Hats : public HeadCut {};

TEST_F(Hats, AHatPickedUpIsWornAndFollowsTheHeadAtHatSpeed) {
    HeadRunner runner = CutRunner({0, 0, 0}, 10);
    HatObject hat = WaitingHat({0, 0.5f, 3});
    for (int i = 0; i < 40 && !Has<Pellwick::Hat>(runner.entity); ++i) {
        runner.body->SetPosition(runner.body->Position() + Vector3(0, 0, 0.2f));
        Frame();
    }
    ASSERT_TRUE(Has<Pellwick::Hat>(runner.entity));
    EXPECT_EQ(Get<Pellwick::Hat>(runner.entity).view.Get(), hat.view);
    EXPECT_FALSE(hat.trigger->Enabled());
    EXPECT_FALSE(hat.particle->ActiveSelf());

    // Far from the head, a frame closes at most HatSpeed x frame time.
    hat.view->GetTransform().SetPosition(runner.hatPosition->Position() + Vector3(10, 0, 0));
    const float before = glm::length(hat.view->GetTransform().Position() - runner.hatPosition->Position());
    Frame();
    const float after = glm::length(hat.view->GetTransform().Position() - runner.hatPosition->Position());
    EXPECT_NEAR(before - after, tuning.HatSpeed * static_cast<float>(kFrameTime), 1e-3f);

    // Then it catches up and rides on the head as the runner moves and turns.
    Frame(10);
    runner.body->SetRotation(Engine::Euler({0, 40, 0}));
    for (int i = 0; i < 20; ++i) {
        runner.body->SetPosition(runner.body->Position() + Vector3(0, 0, 0.1f));
        Frame();
    }
    EXPECT_NEAR(glm::length(hat.view->GetTransform().Position() - runner.hatPosition->Position()), 0, kEps);
    EXPECT_NEAR(std::fabs(glm::dot(hat.view->GetTransform().Rotation(), runner.hatPosition->Rotation())), 1, 1e-4f);
}

TEST_F(Hats, ACutSendsTheHatToTheStandWhereItWaitsAgain) {
    HeadRunner runner = CutRunner({0, 0, 0}, 10);
    HatObject hat = WaitingHat({5, 0, 0});
    Pellwick::HatPosition& stand = Stand({-3, 0.5f, -20});
    hat.trigger->SetEnabled(false);
    hat.particle->SetActive(false);
    Get<Pellwick::Hat>(runner.entity).view = hat.view;
    Frame(5);

    Get<Split>(runner.entity).plane = CutThroughHead(runner);
    ASSERT_TRUE(FrameUntil([&] { return Cut(runner); }));
    EXPECT_FALSE(Has<Pellwick::Hat>(runner.entity));
    ASSERT_EQ(Flights(), 1);

    // In flight: not pickable, and a frame's step is at most HatSpeed x frame time.
    Vector3 last = hat.view->GetTransform().Position();
    int frames = 0;
    while (Flights() > 0 && frames < 100) {
        Frame();
        ++frames;
        const Vector3 now = hat.view->GetTransform().Position();
        EXPECT_LE(glm::length(now - last), tuning.HatSpeed * static_cast<float>(kFrameTime) + kEps);
        if (Flights() > 0) {
            EXPECT_FALSE(hat.trigger->Enabled()) << "pickable during the flight";
        }
        last = now;
    }
    ASSERT_EQ(Flights(), 0) << "the hat never arrived";
    EXPECT_EQ(hat.view->GetTransform().Position(), stand.GetTransform().Position());
    EXPECT_TRUE(hat.trigger->Enabled());
    EXPECT_TRUE(hat.particle->ActiveSelf());
    EXPECT_GT(frames, 1) << "the hat jumped to the stand";
}

TEST_F(Hats, WithoutStandsTheCutRunnerKeepsItsHatAndWithoutAHatNoFlightStarts) {
    HeadRunner withHat = CutRunner({0, 0, 0}, 10);
    HeadRunner bare = CutRunner({3, 0, 0}, 10, false);
    HatObject hat = WaitingHat({0, 3, 0});
    Get<Pellwick::Hat>(withHat.entity).view = hat.view;
    Get<Split>(withHat.entity).plane = CutThroughHead(withHat);
    Get<Split>(bare.entity).plane = CutThroughHead(bare);
    ASSERT_TRUE(FrameUntil([&] { return Cut(withHat) && Cut(bare); }));
    EXPECT_TRUE(Has<Pellwick::Hat>(withHat.entity));
    EXPECT_FALSE(Has<Pellwick::Hat>(bare.entity));
    EXPECT_EQ(Flights(), 0);

    // The kept hat moves onto the cut surface.
    Frame(10);
    const Engine::Transform* anchor = Get<HeadCutted>(withHat.entity).NewHatPosition.Get();
    ASSERT_NE(anchor, nullptr);
    EXPECT_NEAR(glm::length(hat.view->GetTransform().Position() - anchor->Position()), 0, kEps);
    EXPECT_LT(anchor->Position().y, withHat.hatPosition->Position().y - 0.1f);
}

}  // namespace
}  // namespace SawTests
