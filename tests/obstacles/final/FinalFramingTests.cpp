// The final view at every head size a player can reach: a runner of a given IQ is run over the
// finish and measured, and the board's plates, the whole board and the whole runner are projected
// through the camera that shows the finale. Everything must be inside the picture, the head must
// not cover any row of the board, the finish arch must not stand in front of either, and the row
// reached must be the one the head's height gives.
#include <algorithm>
#include <tuple>

#include "FinaleFixture.h"
#include "core/StaticData.h"
#include "obstacles/collectables/Collectable.h"
#include "obstacles/final/FinalFraming.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/SpriteRenderer.h"
#include "tools/autoplay/ShippedLevels.h"

namespace FinalTests {
namespace {

/// A picture-space rectangle (viewport fractions) of projected points; `behind` counts points
/// at or behind the camera's near plane.
struct Shot {
    float minX = 1e9f, minY = 1e9f, maxX = -1e9f, maxY = -1e9f;
    int behind = 0;
    int points = 0;
    void Add(const Engine::Camera& camera, const Engine::Vector3& world) {
        const Engine::Vector3 v = camera.WorldToViewportPoint(world);
        ++points;
        if (v.z <= camera.nearClipPlane) {
            ++behind;
            return;
        }
        minX = std::min(minX, v.x);
        maxX = std::max(maxX, v.x);
        minY = std::min(minY, v.y);
        maxY = std::max(maxY, v.y);
    }
    bool Inside() const { return points > 0 && behind == 0 && minX >= 0 && maxX <= 1 && minY >= 0 && maxY <= 1; }
    bool Overlaps(const Shot& o) const { return minX < o.maxX && o.minX < maxX && minY < o.maxY && o.minY < maxY; }
};

std::ostream& operator<<(std::ostream& out, const Shot& s) {
    return out << "[" << s.minX << ".." << s.maxX << "] x [" << s.minY << ".." << s.maxY << "], " << s.behind << " of "
               << s.points << " points behind";
}

void AddBox(Shot& shot, const Engine::Camera& camera, const Engine::Transform& at, const Engine::Vector3& lo,
            const Engine::Vector3& hi) {
    for (int i = 0; i < 8; ++i) {
        shot.Add(camera, at.TransformPoint({(i & 1) ? hi.x : lo.x, (i & 2) ? hi.y : lo.y, (i & 4) ? hi.z : lo.z}));
    }
}

/// Every drawn mesh and plate below `root` (active ones).
void AddDrawn(Shot& shot, const Engine::Camera& camera, const Engine::Transform& root) {
    if (!root.GetGameObject().ActiveInHierarchy()) return;
    if (const auto* filter = root.GetGameObject().GetComponent<Engine::MeshFilter>(); filter && filter->sharedMesh) {
        AddBox(shot, camera, root, filter->sharedMesh->bounds.Min(), filter->sharedMesh->bounds.Max());
    }
    if (const auto* plate = root.GetGameObject().GetComponent<Engine::SpriteRenderer>()) {
        AddBox(shot, camera, root, {-plate->size * 0.5f, 0}, {plate->size * 0.5f, 0});
    }
    for (const Engine::Transform* child : root.Children()) AddDrawn(shot, camera, *child);
}

// Head sizes from a bare head to more than any shipped level holds with the start-bigger bonus
// (see TheTableReachesTheLargestHeadOfTheShippedLevels), and the row each head's height reaches.
const std::vector<std::tuple<float, int>> kHeads = {
    {0.0f, 0},  {1.0f, 0},   {15.0f, 1},  {35.0f, 2},  {53.0f, 3},  {72.0f, 4},
    {90.0f, 5}, {110.0f, 6}, {120.0f, 6}, {165.0f, 6}, {210.0f, 6}, {270.0f, 6},
};

class FinalView : public FinaleRun, public ::testing::WithParamInterface<std::tuple<float, int>> {};

TEST_P(FinalView, ShowsTheWholeBoardAndRunnerWithNoRowUnderTheHead) {
    const auto [iq, row] = GetParam();
    OpenLevel();
    SetPlayerIQ(iq);
    Pellwick::Helper::ChangeState(World(), State::Playing);
    Tick(2);  // the stage lays itself out for this head
    PlaceBeforeFinish(*Player(), 1.0f);
    ASSERT_LT(TickUntil(State::Win, 600), 600) << "no win";
    Tick(60);  // the camera's blend has long ended
    EXPECT_EQ(ReachedIndex(), row) << "IQ " << iq;

    const Engine::Camera& camera = *Engine::Camera::Main();
    const Engine::Transform& board = Stage()->MeterBoard->GetTransform();
    Shot whole;
    AddDrawn(whole, camera, board);
    EXPECT_TRUE(whole.Inside()) << "IQ " << iq << ": the board is at " << whole;
    Shot runner;
    AddDrawn(runner, camera, Player()->GetTransform());
    EXPECT_TRUE(runner.Inside()) << "IQ " << iq << ": the runner is at " << runner;

    Shot head;
    AddDrawn(head, camera, *Player()->Head);
    ASSERT_GT(head.points, 0);
    for (const auto& view : Results()) {
        Shot plate;
        AddDrawn(plate, camera, view->GetTransform());
        EXPECT_FALSE(head.Overlaps(plate)) << "IQ " << iq << ": the head " << head << " covers "
                                           << view->GetGameObject().Name() << " " << plate;
    }

    const Engine::Transform* banner = Stage()->GetTransform().Find("Finish/Banner");
    ASSERT_NE(banner, nullptr);
    Shot arch;
    AddDrawn(arch, camera, *banner);
    EXPECT_TRUE(arch.behind == arch.points || (arch.behind == 0 && !arch.Overlaps(whole) && !arch.Overlaps(runner)))
        << "IQ " << iq << ": the finish arch's banner " << arch << " stands in front of the board " << whole
        << " or the runner " << runner;
}

INSTANTIATE_TEST_SUITE_P(HeadSizes, FinalView, ::testing::ValuesIn(kHeads),
                         [](const ::testing::TestParamInfo<std::tuple<float, int>>& info) {
                             return "IQ" + std::to_string(static_cast<int>(std::get<0>(info.param)));
                         });

TEST_F(FinaleRun, AFramingWithoutItsReferencesSaysWhichAndTheFinaleStillWins) {
    Engine::Log::Capture log;
    OpenLevel();
    Engine::GameObject& loose = LevelScene().CreateGameObject("LooseFraming");
    loose.AddComponent<Pellwick::FinalFraming>();
    EXPECT_TRUE(log.Contains("FinalFraming: Board is not set"));
    EXPECT_TRUE(log.Contains("FinalFraming: Spot is not set"));
    EXPECT_TRUE(log.Contains("FinalFraming: Camera is not set"));

    // The stage's own framing loses its board: the spot stays where it was laid out last.
    auto* framing = Stage()->GetGameObject().GetComponent<Pellwick::FinalFraming>();
    ASSERT_NE(framing, nullptr);
    SetPlayerIQ(60);
    Tick();
    framing->Board = nullptr;
    const Engine::Vector3 spot = Stage()->FinalPosition->Position();
    StartPlaying();
    PlaceBeforeFinish(*Player(), 1.0f);
    ASSERT_LT(TickUntil(State::Win, 600), 600) << "no win";
    EXPECT_EQ(ReachedIndex(), 3);
    EXPECT_LT(glm::length(Stage()->FinalPosition->Position() - spot), 1e-4f);
}

// The largest head a player can bring to the finale: the start-bigger bonus, the first IQ and
// every positive brain of the richest shipped level.
TEST_F(FinaleRun, TheTableReachesTheLargestHeadOfTheShippedLevels) {
    int richest = 0;
    std::string where;
    for (const std::string& level : ToolsTests::ShippedLevels()) {
        Open(level);
        int brains = 0;
        for (const auto& object : LevelScene().Objects()) {
            if (const auto* c = object->GetComponent<Pellwick::Wrappers::Collectable>(); c && c->IQ > 0) brains += c->IQ;
        }
        if (brains > richest) {
            richest = brains;
            where = level;
        }
    }
    ASSERT_GT(richest, 0);
    const int largest = 1 + Pellwick::StaticData::Asset()->StartBiggerBonus + richest;
    std::printf("[ finale ] the largest head: IQ %d (%s)\n", largest, where.c_str());
    EXPECT_LE(static_cast<float>(largest), std::get<0>(kHeads.back())) << where;
}

}  // namespace
}  // namespace FinalTests
