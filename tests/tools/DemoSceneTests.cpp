// The slicing demo played headless with input scripts: cutting, re-cutting, the sword and its
// ragdolls, grabbing, the wireframe switch and the reload.
#include <map>
#include <tuple>

#include "DemoFixture.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/SkinnedMeshRenderer.h"
#include "splitting/SplittableSkinned.h"
#include "tools/Benchmarking.h"
#include "tools/GarbageTest.h"
#include "tools/LevelManager.h"
#include "tools/SpeedTest.h"
#include "tools/Sword.h"

namespace ToolsTest {
namespace {

using Engine::GameObject;
using Engine::Vector3;

// The player stands at z = -5 with its eye at about y = 1.55; the red crate (1 x 1 x 1) stands
// at z = -2. Looking 20 degrees down puts the crosshair on the crate's front face.
constexpr const char* kLookAtRedCrate = "0 look 0 -50\n";

/// Every edge of the welded mesh is shared by exactly two triangles: the cut was capped.
bool IsClosed(const Engine::Mesh& mesh) {
    // Vertices are welded by position, rounded to a ten-thousandth of a unit, so corners doubled
    // for their normals or materials count as one point: x = 0.5 and x = 0.50001 both give 5000.
    std::map<std::tuple<long, long, long>, int> ids;
    std::vector<int> id;
    for (const Vector3& v : mesh.vertices) {
        const auto key = std::make_tuple(std::lround(v.x * 1e4), std::lround(v.y * 1e4), std::lround(v.z * 1e4));
        // The size passed to emplace is taken before the insertion, so new points are numbered 0,
        // 1, 2 and so on, while a known point keeps its first number. The vector id runs parallel
        // to mesh.vertices.
        id.push_back(ids.emplace(key, static_cast<int>(ids.size())).first->second);
    }
    // Edges are counted over the submeshes together. The rim of a cap borders triangles of another
    // submesh, so counting each submesh alone would find those edges once and call a capped piece
    // open.
    std::map<std::pair<int, int>, int> edges;
    for (const auto& tris : mesh.submeshes) {
        for (std::size_t i = 0; i + 2 < tris.size(); i += 3) {
            for (int k = 0; k < 3; ++k) {
                const int a = id[tris[i + k]], b = id[tris[i + (k + 1) % 3]];
                // Ordering the two ends makes a-b and b-a the same edge, since neighbouring
                // triangles run along it in opposite directions. An edge whose ends were welded
                // into one point has no length and is left out.
                if (a != b) ++edges[{std::min(a, b), std::max(a, b)}];
            }
        }
    }
    for (const auto& [edge, count] : edges) {
        if (count != 2) return false;
    }
    // A mesh without triangles passes the loop above untouched, so it is turned down here.
    return !edges.empty();
}

/// Height of the middle of what the object shows (a piece's transform stays where its source's was).
float Height(GameObject& o) {
    // The bounds' centre is in the mesh's own space and has to go through the transform to become
    // a world height. An object without a mesh filter or mesh falls back to its transform's
    // position.
    if (auto* filter = o.GetComponent<Engine::MeshFilter>(); filter && filter->sharedMesh) {
        return o.GetTransform().TransformPoint(filter->sharedMesh->bounds.center).y;
    }
    return o.GetTransform().Position().y;
}

TEST_F(DemoScene, TheSceneOpensWithThePlayerOnTheGroundAndTheCursorLocked) {
    EXPECT_TRUE(Player()._physicsController->IsGrounded());
    EXPECT_TRUE(InputOf().CursorLocked());
    EXPECT_TRUE(One("HUD").ActiveSelf());
    EXPECT_EQ(Named("CrateRed").size(), 1u);
}

TEST_F(DemoScene, AClickAtTheSkyOrAtSomethingThatCannotBeCutDoesNothing) {
    // Two counts are kept: one for the cut layer and one for the whole scene, so that an object
    // made on some other layer would show up as well.
    const std::size_t before = SplitLayerObjects();
    const std::size_t objects = Scene().Objects().size();
    // Up at the sky, then down at the floor in front of the feet (no splittable above it).
    Play("0 look 0 200\n0.1 button down left\n0.15 button up left\n"
         "0.3 look 0 -200\n0.32 look 0 -100\n0.4 button down left\n0.45 button up left\n");
    Tick(25);
    // The looks add up to -100 units. At the scale of kLookAtRedCrate, where 50 units are 20
    // degrees, that is 40 degrees down with a sine of about 0.64, beyond the 0.5 asked for here.
    // Without this check a click that missed the floor would prove nothing.
    EXPECT_LT(Player()._camera->GetGameObject().GetTransform().Forward().y, -0.5f) << "looking down at the floor";
    Tick(20);
    EXPECT_EQ(SplitLayerObjects(), before);
    EXPECT_EQ(Scene().Objects().size(), objects);
    EXPECT_EQ(Named("CrateRed").size(), 1u);
}

TEST_F(DemoScene, AClickOnACrateCutsItIntoTwoClosedPiecesThatFall) {
    GameObject& crate = One("CrateRed");
    // Taken before the cut, because the crate itself is replaced by its pieces. Afterwards its
    // address serves just for the comparison with them.
    const float crateHeight = Height(crate);
    Play(std::string(kLookAtRedCrate) + "0.05 button down left\n0.1 button up left\n");
    Tick(12);
    const auto pieces = Named("CrateRed");
    ASSERT_EQ(pieces.size(), 2u) << "the source gives way to its two pieces";
    // The pieces are told apart by height, so the test does not depend on the order in which Named
    // returns them.
    GameObject* upper = Height(*pieces[0]) > Height(*pieces[1]) ? pieces[0] : pieces[1];
    GameObject* lower = upper == pieces[0] ? pieces[1] : pieces[0];
    for (GameObject* piece : pieces) {
        EXPECT_NE(piece, &crate);
        auto* filter = piece->GetComponent<Engine::MeshFilter>();
        ASSERT_TRUE(filter && filter->sharedMesh);
        EXPECT_TRUE(IsClosed(*filter->sharedMesh)) << "each piece is capped";
        EXPECT_EQ(piece->GetComponent<Engine::MeshRenderer>()->sharedMaterials.size(), 2u) << "its colour and the cap";
        auto* body = piece->GetComponent<Engine::Rigidbody>();
        ASSERT_NE(body, nullptr);
        EXPECT_FALSE(body->IsKinematic());
        EXPECT_TRUE(body->UseGravity());
        EXPECT_NE(piece->GetComponent<Orvan::Splitting::Splittable>(), nullptr);
    }
    // The push throws the upper piece up; it falls back onto the lower one and comes to rest.
    float peak = Height(*upper);
    // Ticking one frame at a time samples the height throughout the flight; a single Tick(90)
    // would show the end of it and miss the peak.
    for (int i = 0; i < 90; ++i) {
        Tick(1);
        peak = std::max(peak, Height(*upper));
    }
    // The peak is compared with the final height, not the first one, so a piece that rose and
    // stayed up would fail.
    EXPECT_GT(peak, Height(*upper) + 0.05f) << "the upper piece rose and fell back";
    EXPECT_GT(Height(*upper), 0.05f) << "it rests on something, not inside the floor";
    EXPECT_GT(Height(*lower), 0.05f);
    // The whole crate is 1 high with its middle at about 0.5, so what is left below a cut has its
    // middle lower than that as long as it stays on the floor.
    EXPECT_LT(Height(*lower), crateHeight) << "the lower piece stays on the floor";
    EXPECT_LT(glm::length(upper->GetComponent<Engine::Rigidbody>()->Velocity()), 0.5f);
}

TEST_F(DemoScene, APieceIsCutAgainAndAgain) {
    Play(std::string(kLookAtRedCrate) + "0.05 button down left\n0.1 button up left\n");
    Tick(60);
    ASSERT_EQ(Named("CrateRed").size(), 2u);
    // A quarter turn of the plane (Z for 0.75 s at 120 degrees a second), then two more cuts.
    // The line of sight lies in the first cut's plane and the second cut opens a gap along it: the
    // third aims a little to the right and down, into one half.
    Play("0 key down Z\n0.75 key up Z\n0.8 button down left\n0.85 button up left\n1.4 look 8 -5\n1.5 button down left\n1.55 button up left\n");
    // The script is played in two stretches. The first ends after the second cut at 0.8 s but
    // before the third at 1.5 s, which lets the count be checked in between.
    Tick(60);
    const float roll = Player()._planeTransform->LocalEulerAngles().z;
    // Angles may come back as -270 as well as 90; adding 360 before the remainder brings both to
    // 90. The 3 degrees of tolerance are 0.025 s of turning at 120 degrees a second, room for the
    // key's press and release falling on frame boundaries.
    EXPECT_NEAR(std::fmod(roll + 360.0f, 360.0f), 90.0f, 3.0f);
    // A cut takes one object away and puts two in its place, so two pieces become three.
    EXPECT_EQ(Named("CrateRed").size(), 3u) << "the piece under the crosshair went in two";
    Tick(60);
    EXPECT_GE(Named("CrateRed").size(), 4u) << "and a piece of it again";
    // Pieces of pieces are checked too: their source already had a cap, and the new cut has to
    // close across it.
    for (GameObject* piece : Named("CrateRed")) {
        EXPECT_TRUE(IsClosed(*piece->GetComponent<Engine::MeshFilter>()->sharedMesh));
    }
}

TEST_F(DemoScene, TheSwordSweptThroughTheDummyCutsItIntoRagdolls) {
    // The capture has to exist before the sweep begins, since the cut is recognised by its log
    // line.
    Engine::Log::Capture log;
    GameObject& dummy = One("Dummy");
    GameObject& sword = One("Sword");
    const float headHeight = dummy.GetTransform().Find("Hips/Spine/Head")->Position().y;
    auto* swordBody = sword.GetComponent<Engine::Rigidbody>();
    // Kinematic, so that gravity and contacts leave the sword alone and its path is exactly the
    // positions set below.
    swordBody->SetKinematic(true);
    // The blade level across the dummy's chest (x -0.8 to -1.8), moved through it along +Z.
    sword.GetTransform().SetRotation(Engine::Euler({0, 0, 90}));
    const float y = 1.3f;
    // 51 positions, from z = 1.0 to z = 3.5 in steps of 0.05, with a frame for each. The sword
    // sees a steady sideways sweep rather than one jump past the dummy.
    for (int i = 0; i <= 50; ++i) {
        sword.GetTransform().SetPosition({-0.6f, y, 1.0f + 0.05f * static_cast<float>(i)});
        Tick(1);
    }
    Tick(5);
    // Exactly one line: the blade moves on through the fresh pieces after the cut without cutting
    // them again.
    EXPECT_EQ(log.Count("Sword cut \"Dummy\""), 1u);
    const auto pieces = Named("Dummy");
    ASSERT_EQ(pieces.size(), 2u) << "the dummy and its cut-off copy";
    const auto isRagdoll = [](GameObject& piece) {
        // The same three bones are looked up in both pieces, so each piece must have kept the
        // whole spine chain, whichever part of the mesh it shows. A missing bone or body counts as
        // not being a ragdoll.
        for (const char* bone : {"Hips", "Hips/Spine", "Hips/Spine/Head"}) {
            Engine::Transform* t = piece.GetTransform().Find(bone);
            auto* body = t ? t->GetGameObject().GetComponent<Engine::Rigidbody>() : nullptr;
            if (!body || body->IsKinematic() || !body->UseGravity()) return false;
        }
        return true;
    };
    EXPECT_TRUE(std::find(pieces.begin(), pieces.end(), &dummy) != pieces.end()) << "the source keeps the root bone's piece";
    for (GameObject* piece : pieces) {
        EXPECT_TRUE(isRagdoll(*piece)) << "the spine was cut: both pieces go loose";
        // The skinned mesh is on the child "Body", not on the object that carries the name and the
        // splittable.
        auto* renderer = piece->GetTransform().Find("Body")->GetGameObject().GetComponent<Engine::SkinnedMeshRenderer>();
        ASSERT_TRUE(renderer && renderer->sharedMesh);
        EXPECT_TRUE(IsClosed(*renderer->sharedMesh));
        EXPECT_NE(piece->GetComponent<Orvan::Splitting::SplittableSkinned>(), nullptr) << "and stays cuttable";
    }
    Tick(90);
    for (GameObject* piece : pieces) {
        EXPECT_LT(piece->GetTransform().Find("Hips/Spine/Head")->Position().y, headHeight - 0.3f) << "the ragdoll fell";
    }
    // A fallen piece is cut again, through the middle of what it shows now.
    GameObject* copy = pieces[0] == &dummy ? pieces[1] : pieces[0];
    auto* renderer = copy->GetTransform().Find("Body")->GetGameObject().GetComponent<Engine::SkinnedMeshRenderer>();
    const Vector3 middle = copy->GetTransform().Find("Hips/Spine/Head")->Position();
    // Split is called directly, without the sword. The plane stands upright through the head's
    // present world position with its normal along X, so the cut has to follow the fallen pose and
    // not the standing one.
    const Orvan::Splitting::SplitResult again = copy->GetComponent<Orvan::Splitting::SplittableSkinned>()->Split(
        Orvan::Splitting::PointPlane(Orvan::Splitting::Vector3{middle.x, middle.y, middle.z}, Orvan::Splitting::Vector3{1, 0, 0}));
    ASSERT_FALSE(again.IsEmpty()) << "bounds " << renderer->sharedMesh->bounds.center.x;
    // A skinned cut keeps its source and adds one copy, so two objects become three.
    EXPECT_EQ(Named("Dummy").size(), 3u);
}

TEST_F(DemoScene, ABladeThrustInAndPulledOutAlongItselfCutsNothing) {
    Engine::Log::Capture log;
    GameObject& sword = One("Sword");
    sword.GetComponent<Engine::Rigidbody>()->SetKinematic(true);
    sword.GetTransform().SetRotation(Engine::Euler({0, 0, 90}));  // the blade points along -X
    // Moves the sword along X, the blade's own direction, and gives it a frame at each position to
    // notice the movement.
    const auto at = [&](float x) {
        sword.GetTransform().SetPosition({x, 1.3f, 2.2f});
        Tick(1);
    };
    for (int i = 0; i <= 20; ++i) at(0.4f - 0.05f * static_cast<float>(i));  // in, tip first
    // Proves that the blade reached the dummy. Without it the test would also pass for a sword
    // that slid by in empty air.
    EXPECT_EQ(sword.GetComponent<Orvan::Demo::Sword>()->Target(), One("Dummy").GetComponent<Orvan::Splitting::SplittableSkinned>())
        << "the blade is in the dummy";
    // The same 21 positions in reverse, from x = -0.6 back to 0.4, so the blade stays on one line
    // and spans no plane.
    for (int i = 20; i >= 0; --i) at(0.4f - 0.05f * static_cast<float>(i));  // and out again
    Tick(5);
    EXPECT_EQ(Named("Dummy").size(), 1u) << "no sweep across the blade, no plane";
    EXPECT_FALSE(log.Contains("Sword cut"));
}

TEST_F(DemoScene, TheRightButtonLiftsACrateAndReleasingItDropsIt) {
    GameObject& crate = One("CrateRed");
    const float resting = Height(crate);
    auto* body = crate.GetComponent<Engine::Rigidbody>();
    // The button goes down while the crate is under the crosshair, and the later look of 50 units
    // cancels the first one, bringing the view back to level with the crate held.
    Play(std::string(kLookAtRedCrate) + "0.05 button down right\n0.1 look 0 50\n");
    Tick(40);
    EXPECT_EQ(Player().GrabObject(), &crate);
    EXPECT_FALSE(body->UseGravity());
    // The crate's front face is 2.5 ahead of the player, so a view 20 degrees down meets it about
    // 0.91 below the eye. Levelling the view raises the aim by that much, and 0.8 leaves a little
    // room.
    EXPECT_GT(Height(crate), resting + 0.8f) << "held where the crosshair points now";
    // Script times count from the call to Play, so 0 means now and not the start of the test.
    Play("0 button up right\n");
    Tick(2);
    EXPECT_EQ(Player().GrabObject(), nullptr);
    EXPECT_TRUE(body->UseGravity());
    Tick(90);
    EXPECT_NEAR(Height(crate), resting, 0.1f) << "back on the floor";
}

TEST_F(DemoScene, ReleasingTheRightButtonWithNothingHeldOnlyClearsTheState) {
    // The look up comes first, so the button is pressed with nothing to grab and its release finds
    // no body to give gravity back to.
    Play("0 look 0 200\n0.05 button down right\n0.1 button up right\n");
    Tick(10);
    EXPECT_EQ(Player().GrabObject(), nullptr);
    EXPECT_TRUE(One("CrateRed").GetComponent<Engine::Rigidbody>()->UseGravity());
}

TEST_F(DemoScene, TTwiceGivesEveryRendererOfTheCutLayerItsOwnMaterialsBack) {
    // A piece first, so that a cut object's materials (colour and cap) are among them.
    Play(std::string(kLookAtRedCrate) + "0.05 button down left\n0.1 button up left\n");
    Tick(10);
    const int layer = Engine::Layers::NameToLayer("SplitMesh");
    // The material lists are copied, so the switch cannot change what is remembered. The renderers
    // are kept as plain pointers and used again below, so nothing may cut or reload between here
    // and the end of the test.
    std::map<Engine::RendererComponent*, std::vector<Engine::MaterialPtr>> before;
    for (const auto& o : Scene().Objects()) {
        if (o->Layer() != layer) continue;
        std::vector<Engine::RendererComponent*> renderers;
        o->GetComponents(renderers);
        for (auto* r : renderers) before[r] = r->sharedMaterials;
    }
    // The loops below would pass on an empty map; this makes sure there is something to compare.
    ASSERT_GE(before.size(), 8u);
    auto* manager = One("Level").GetComponent<Orvan::Demo::LevelManager>();
    Play("0 key down T\n0.05 key up T\n");
    Tick(4);
    EXPECT_TRUE(manager->WireframeToggled());
    for (const auto& [r, materials] : before) {
        for (const auto& m : r->sharedMaterials) EXPECT_TRUE(m->wireframe) << r->GetGameObject().Name();
    }
    Play("0 key down T\n0.05 key up T\n");
    Tick(4);
    EXPECT_FALSE(manager->WireframeToggled());
    // The lists are compared whole: the same materials, in the same order, with none missing.
    for (const auto& [r, materials] : before) EXPECT_EQ(r->sharedMaterials, materials) << r->GetGameObject().Name();
}

TEST_F(DemoScene, RReloadsTheSceneAsItWas) {
    Play(std::string(kLookAtRedCrate) + "0.05 button down left\n0.1 button up left\n");
    Tick(10);
    ASSERT_EQ(Named("CrateRed").size(), 2u);
    // Kept for its address alone. The reload replaces the player, so this pointer must not be
    // followed afterwards.
    Orvan::Demo::PlayerScript* first = &Player();
    Play("0 key down R\n0.05 key up R\n");
    Tick(3);
    ASSERT_EQ(Scene().Name(), "Demo");
    ASSERT_EQ(Named("CrateRed").size(), 1u);
    // A whole crate 1 high resting on the floor has its middle at 0.5.
    EXPECT_NEAR(Height(One("CrateRed")), 0.5f, 0.05f);
    EXPECT_NE(&Player(), first);
    // Before the reload the view was 20 degrees down, a forward y of about -0.34, so a view
    // carried over would be noticed.
    EXPECT_NEAR(Player()._camera->GetGameObject().GetTransform().Forward().y, 0.0f, 1e-3f) << "the view is level again";
}

TEST_F(DemoScene, EscapeFreesTheCursorAndAClickLocksItWithoutCutting) {
    Play(std::string(kLookAtRedCrate) + "0.05 key down Escape\n0.1 key up Escape\n0.2 button down left\n0.25 button up left\n");
    // Stops between the release of Escape and the click at 0.2 s, the stretch in which the cursor
    // is free.
    Tick(9);
    EXPECT_FALSE(InputOf().CursorLocked());
    Tick(20);
    EXPECT_TRUE(InputOf().CursorLocked());
    EXPECT_EQ(Named("CrateRed").size(), 1u) << "the click only took the cursor back";
}

}  // namespace
}  // namespace ToolsTest

namespace ToolsTest {
namespace {

TEST_F(DemoScene, TheBenchmarkLogsTheSplitTimesOfTheBigSphere) {
    Engine::Log::Capture log;
    auto* bench = One("Measuring").GetComponent<Orvan::Demo::Benchmarking>();
    ASSERT_NE(bench, nullptr);
    // The loop count is set before the component is enabled, so it is in place from its first
    // frame.
    bench->amountOfLoops = 2;
    bench->SetEnabled(true);
    const std::size_t objects = SplitLayerObjects();
    Play("0 key down Space\n0.05 key up Space\n");
    Tick(4);
    ASSERT_EQ(log.Count("Benchmarking: split "), 2u);
    // The triangle count follows from the sphere's grid: 250 segments times 200 bands between 201
    // rings, two triangles each, make 100000.
    EXPECT_TRUE(log.Contains("Benchmarking: split 1 of 2, \"sphere radius=1.1 segments=250 rings=201\" (100000 triangles): "));
    EXPECT_FALSE(log.Contains("the plane missed"));
    ASSERT_EQ(log.Count("Average (ms): "), 1u);
    for (const Engine::LogLine& line : log.Lines()) {
        // rfind with position 0 tests whether the line starts with the prefix. The prefix is 14
        // characters long, so substr(14) begins at the number and stof stops where it ends.
        if (line.message.rfind("Average (ms): ", 0) == 0) EXPECT_GT(std::stof(line.message.substr(14)), 0.0f) << line.message;
    }
    EXPECT_GT(bench->total, 0.0f);
    EXPECT_EQ(SplitLayerObjects(), objects) << "the copies it cut are gone again";
}

TEST_F(DemoScene, TheAllocationTestReallocatesAndSaysThereIsNoCollector) {
    Engine::Log::Capture log;
    auto* garbage = One("Measuring").GetComponent<Orvan::Demo::GarbageTest>();
    garbage->size = 1000;
    garbage->SetEnabled(true);
    // One frame after enabling fills the vectors at the chosen size, so the A key below has an old
    // set of 1000 to replace.
    Tick(1);
    ASSERT_EQ(garbage->Vectors().size(), 1000u);
    Play("0 key down A\n0.05 key up A\n0.1 key down B\n0.15 key up B\n");
    Tick(12);
    EXPECT_EQ(log.Count("GarbageTest: 1000 vectors allocated and the old 1000 freed at once"), 1u);
    EXPECT_EQ(log.Count("GarbageTest: 1000 records allocated and the old 1000 freed at once"), 1u);
    EXPECT_TRUE(log.Contains("C++ has no garbage collector"));
    // Each key replaces its set rather than adding to it, so the sizes stay at 1000.
    EXPECT_EQ(garbage->Vectors().size(), 1000u);
    EXPECT_EQ(garbage->Records().size(), 1000u);
}

TEST(SpeedTest, LineIntersectIsTheFractionOfTheSegmentAtThePlane) {
    namespace S = Orvan::Splitting;
    const S::PointPlane plane(S::Vector3{0, 1, 0}, S::Vector3{0, 1, 0});
    EXPECT_FLOAT_EQ(Orvan::Demo::SpeedTest::LineIntersect({0, 0, 0}, {0, 4, 0}, plane), 0.25f);
    // The segment runs against the plane's normal here and the fraction is still positive: y goes
    // from 2 to 0 and meets the plane at 1, halfway. Its x and z play no part.
    EXPECT_FLOAT_EQ(Orvan::Demo::SpeedTest::LineIntersect({3, 2, 1}, {3, 0, 1}, plane), 0.5f);
}

TEST_F(DemoScene, TheSpeedTestTimesItsThreeLoops) {
    Engine::Log::Capture log;
    auto* speed = One("Measuring").GetComponent<Orvan::Demo::SpeedTest>();
    speed->count = 1000;
    speed->SetEnabled(true);
    Tick(1);
    const float value = speed->Run();
    for (const char* loop : {"SpeedTest: vector reads: ", "SpeedTest: plane normal dot right: ", "SpeedTest: point-to-plane distances: "}) {
        // One line per loop in the whole capture, so the frame ticked after enabling must not have
        // run the loops by itself.
        EXPECT_EQ(log.Count(loop), 1u) << loop;
    }
    EXPECT_TRUE(log.Contains("SpeedTest: value " + std::to_string(value)));
}

}  // namespace
}  // namespace ToolsTest
