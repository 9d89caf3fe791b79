// Every shipped level played by the bot, winning and losing on purpose, counting each heap
// allocation (every allocation function, on every thread) made in each frame after the level's
// first second, up to the result screen it ends on (until just before the bot taps on). A frame is
// sorted by what happened in it (see Kind); the physics engine's own allocations are counted apart
// too, through its allocator hook. Every frame but a head cut's must take nothing from the heap,
// on any thread, the physics engine included; the counts of each kind are printed. The effect
// pools must have had a copy ready for every effect.
//
// The bot avoids saws, so the levels with saws are played a second time with the finger held in the
// middle of the play area, which runs into them. The frames of a head cut (the frame it starts and
// completes in, the frame its colliders arrive in, the frame the thrown-away piece goes) must make
// no game object and no mesh (the pieces come from what the runner's spawn prepared), and at most
// kCutAllocations heap allocations per cut on the main thread, the physics engine's included: what
// is left is the upper piece's rigid body and the physics engine's shapes and contacts of the
// flying piece (14 to 27 a cut, 325 before the pieces were prepared).
#include <array>
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <LinearMath/btAlignedAllocator.h>

#include "core/RuntimeData.h"
#include "platform/engine/Random.h"
#include "platform/input/ScriptedInput.h"
#include "platform/physics/MeshCollider.h"
#include "platform/render/MeshRenderer.h"
#include "platform/sdk/AdMediation.h"
#include "platform/sdk/EventLog.h"
#include "running/Jumper.h"
#include "running/LevelFixture.h"
#include "support/AllocationCounter.h"
#include "tools/autoplay/Autoplay.h"
#include "obstacles/saws/HeadSawObstacle.h"
#include "obstacles/saws/SplitingSystem.h"
#include "tools/autoplay/ShippedLevels.h"

namespace ToolsTests {
namespace {

using Pellwick::State;

// On the main thread, and on all threads (the workers bake colliders for a cut).
std::uint64_t physicsAllocations = 0;
std::atomic<std::uint64_t> physicsAllocationsAll{0};
thread_local bool mainThread = false;
void* PhysicsAllocate(std::size_t size) {
    if (mainThread) ++physicsAllocations;
    physicsAllocationsAll.fetch_add(1, std::memory_order_relaxed);
    return std::malloc(size);
}
void PhysicsFree(void* memory) { std::free(memory); }

constexpr int kFramesPerSecond = 60;
constexpr std::uint64_t kCutAllocations = 32;
constexpr int kMaxFrames = 100 * kFramesPerSecond;
// The bot taps on from a result screen at its 150th frame; the frames before are the screen's.
constexpr int kResultFrames = 140;

// What a frame held, in this order of precedence.
enum class Kind {
    Cut,          // a head cut's frames (see below), and with the bot every frame after its first cut
    AdNetwork,    // the stand-in ad network answered or was called
    EndOpening,   // the frame the run ended in: win or loss, the result screen opening
    EndShown,     // the result screen after it opened
    FinalStage,   // the finish: the runner walking the stage, the meter board
    Door,         // a door taking the runner through
    Stopped,      // a gate or a closed door stopping the runner
    Jump,         // a jump pad's jump
    Event,        // an event written to the SDK's event log (and nothing above)
    Pickup,       // the IQ rose
    Effect,       // plain running, with sparkles and pops playing or ending
};
constexpr std::size_t kKinds = 11;
constexpr std::array<const char*, kKinds> kKindNames = {"cut",     "ad network", "run end", "result screen", "final stage", "door",
                                                        "stopped", "jump",       "event",   "pickup",        "effect"};

/// A frame's allocations: on the main thread, and on all threads.
struct FrameAllocations {
    std::uint64_t main = 0, mainPhysics = 0;
    std::uint64_t all = 0, allPhysics = 0;
};

struct FrameKind {
    int frames = 0;
    std::uint64_t allocations = 0;  // main thread, besides the physics engine's
    std::uint64_t physics = 0;      // main thread
    std::uint64_t allThreads = 0;   // every thread, the physics engine's included
    int allocatingFrames = 0;       // with an allocation on any thread
    int firstAllocatingFrame = -1;

    void Add(int frame, const FrameAllocations& made) {
        ++frames;
        physics += made.mainPhysics;
        allocations += made.main - made.mainPhysics;
        allThreads += made.all;
        if (made.all == 0 && made.main == 0) return;
        ++allocatingFrames;
        if (firstAllocatingFrame < 0) firstAllocatingFrame = frame;
    }
};

struct LevelFrames {
    std::array<FrameKind, kKinds> kinds;
    int frames = 0;
    bool ended = false;  // reached a win or a loss
    int cutsDone = 0;  // after the first second
    std::size_t made = 0;  // game objects and meshes made in cut frames
    int firstMakingFrame = -1;
    int saws = 0;
};

class LevelAllocations : public RunningTests::LevelRun, public ::testing::WithParamInterface<std::string> {
protected:
    /// Plays the level with `input` to its end and its result screen and sorts its frames; with
    /// `onlyWithSaws`, a level without saws is not played; with `restAfterCut`, every frame after
    /// the first cut counts as a cut's (its pieces fly on).
    LevelFrames Play(Engine::InputSource& input, const char* player, bool onlyWithSaws = false, bool restAfterCut = false) {
        LevelFrames out;
        mainThread = true;
        btAlignedAllocSetCustom(&PhysicsAllocate, &PhysicsFree);
        Engine::Random::Seed(13);
        Open(GetParam());
        for (const auto& object : LevelScene().Objects()) out.saws += object->GetComponent<Pellwick::HeadSawObstacle>() ? 1 : 0;
        if (onlyWithSaws && out.saws == 0) return out;
        Tick(2);
        EXPECT_NE(Player(), nullptr);
        if (!Player()) return out;
        UseInput(&input);

        // A cut's frames: from its request to the frame after its completion (the colliders baked
        // on workers arrive then), and the frame the thrown-away piece is destroyed in. With fixed
        // frame times a cut starts and completes in one frame, and shows as a new piece on the head.
        constexpr int kPieceFrames = static_cast<int>(Pellwick::SplitingSystem::UpperPieceLifetime * kFramesPerSecond);
        std::vector<int> cutEnds;
        const auto afterCut = [&](int frame) {
            for (const int end : cutEnds)
                if (frame == end + 1 || (frame >= end + kPieceFrames - 1 && frame <= end + kPieceFrames + 1)) return true;
            return false;
        };
        int frame = 2;
        int endFrame = -1;
        bool anyCut = false;
        State state = RunData().State;
        for (; frame < kMaxFrames && (endFrame < 0 || frame < endFrame + kResultFrames); ++frame) {
            const Engine::Ecs::Entity e = PlayerEntity();
            const bool jumped = World().Has<Pellwick::Jump>(e);
            const bool cutBefore = World().Has<Pellwick::Split>(e) || World().Has<Pellwick::SplitingInProcess>(e);
            const Engine::GameObject* pieceBefore = HeadPiece(e);
            const float iqBefore = World().Has<Pellwick::Taken>(e) ? World().Get<Pellwick::Taken>(e).value : 0.0f;
            const std::uint64_t lastId = Engine::Mesh().InstanceId();  // the next object made has a larger id
            const std::uint64_t events = Engine::Sdk::EventLog::Count();
            const std::size_t adCalls = Engine::Sdk::AdMediation::Agent().Calls().size();
            const std::uint64_t before = Engine::Testing::ThreadAllocationCount();
            const std::uint64_t allBefore = Engine::Testing::AllocationCount();
            const std::uint64_t physicsBefore = physicsAllocations;
            const std::uint64_t allPhysicsBefore = physicsAllocationsAll.load();
            Tick();
            const FrameAllocations made{Engine::Testing::ThreadAllocationCount() - before, physicsAllocations - physicsBefore,
                                        Engine::Testing::AllocationCount() - allBefore, physicsAllocationsAll.load() - allPhysicsBefore};
            const State now = RunData().State;
            const bool ended = now == State::Win || now == State::Lose;
            if (ended && endFrame < 0) endFrame = frame;
            const float iq = World().Has<Pellwick::Taken>(e) ? World().Get<Pellwick::Taken>(e).value : 0.0f;
            const bool cutAfter = World().Has<Pellwick::Split>(e) || World().Has<Pellwick::SplitingInProcess>(e);
            const bool cutDone = HeadPiece(e) != nullptr && HeadPiece(e) != pieceBefore;
            if (cutDone || (cutBefore && !cutAfter)) cutEnds.push_back(frame);
            const bool cut = cutBefore || cutAfter || cutDone || afterCut(frame);
            anyCut = anyCut || cut;
            Kind kind = Kind::Effect;
            if (cut || (restAfterCut && anyCut)) {
                kind = Kind::Cut;
            } else if (Engine::Sdk::AdMediation::Agent().Calls().size() != adCalls) {
                kind = Kind::AdNetwork;
            } else if (ended) {
                kind = frame == endFrame ? Kind::EndOpening : Kind::EndShown;
            } else if (now != State::Playing || state != State::Playing) {
                kind = Kind::FinalStage;
            } else if (World().Has<Pellwick::NonControllable>(e)) {
                kind = Kind::Door;
            } else if (World().Has<Pellwick::Stopped>(e)) {
                kind = Kind::Stopped;
            } else if (jumped || World().Has<Pellwick::Jump>(e)) {
                kind = Kind::Jump;
            } else if (Engine::Sdk::EventLog::Count() != events) {
                kind = Kind::Event;
            } else if (iq > iqBefore) {
                kind = Kind::Pickup;
            }
            state = now;
            if (frame < kFramesPerSecond) continue;
            out.kinds[static_cast<std::size_t>(kind)].Add(frame, made);
            if (cut) {
                out.cutsDone += cutDone ? 1 : 0;
                if (const std::size_t n = MadeSince(lastId); n > 0) {
                    out.made += n;
                    if (out.firstMakingFrame < 0) out.firstMakingFrame = frame;
                }
            }
        }
        out.ended = endFrame >= 0;
        out.frames = frame;
        const auto n = [](std::uint64_t v) { return static_cast<unsigned long long>(v); };
        std::printf("[ level ] %s (%s): %d frames, %d saws", GetParam().c_str(), player, frame, out.saws);
        for (std::size_t k = 0; k < kKinds; ++k) {
            const FrameKind& f = out.kinds[k];
            std::printf("; %s %d frames, %llu allocations (+%llu physics; %llu on all threads) in %d", kKindNames[k], f.frames,
                        n(f.allocations), n(f.physics), n(f.allThreads), f.allocatingFrames);
        }
        std::printf("; %d cuts, %zu objects and meshes made in their frames\n", out.cutsDone, out.made);
        return out;
    }

    /// Game objects of the level, and meshes they show or bake, made after the object `lastId`.
    std::size_t MadeSince(std::uint64_t lastId) {
        std::size_t n = 0;
        for (const auto& object : LevelScene().Objects()) {
            if (object->IsDestroyRequested()) continue;
            if (object->InstanceId() > lastId) ++n;
            if (auto* f = object->GetComponent<Engine::MeshFilter>(); f && f->sharedMesh && f->sharedMesh->InstanceId() > lastId) ++n;
            if (auto* c = object->GetComponent<Engine::MeshCollider>(); c && c->SharedMesh() && c->SharedMesh()->InstanceId() > lastId) ++n;
        }
        return n;
    }

    /// The piece a cut left on the runner's head, if any.
    const Engine::GameObject* HeadPiece(Engine::Ecs::Entity e) {
        return World().Has<Pellwick::HeadCutted>(e) ? World().Get<Pellwick::HeadCutted>(e).go.Get() : nullptr;
    }
};

/// Names the frame kind's allocations for a failure message.
std::string Where(const FrameKind& k) {
    return "in " + std::to_string(k.allocatingFrames) + " frames, the first at frame " + std::to_string(k.firstAllocatingFrame);
}

/// Runs of the bot, won or lost: every frame but a cut's took nothing from the heap, on any thread.
void ExpectAllocationFree(const LevelFrames& run, const Pellwick::RuntimeData& data, bool toWin) {
    const auto kind = [&](Kind k) -> const FrameKind& { return run.kinds[static_cast<std::size_t>(k)]; };
    EXPECT_EQ(data.State, toWin ? State::Win : State::Lose) << "the bot plays the level to its end";
    if (kind(Kind::Cut).frames == 0) EXPECT_GT(kind(Kind::EndShown).frames, 0) << "the result screen was counted";
    if (toWin) EXPECT_GT(kind(Kind::Pickup).frames, 0) << "the bot took pickups";
    EXPECT_EQ(data.Effects.Misses(), 0u) << "an effect found no ready copy";
    for (std::size_t k = 0; k < kKinds; ++k) {
        if (static_cast<Kind>(k) == Kind::Cut) continue;
        EXPECT_EQ(run.kinds[k].allThreads, 0u) << kKindNames[k] << ": " << Where(run.kinds[k]);
        EXPECT_EQ(run.kinds[k].allocations + run.kinds[k].physics, 0u) << kKindNames[k] << " on the main thread: " << Where(run.kinds[k]);
    }
}

TEST_P(LevelAllocations, TheBotsWinAllocatesNothingAfterTheFirstSecondUpToTheResultScreen) {
    if (!Engine::Testing::CountsCAllocations()) GTEST_SKIP() << "this build counts only operator new";
    Pellwick::Autoplay bot(Pellwick::Autoplay::Aim::Best);
    const LevelFrames run = Play(bot, "bot", false, true);
    ExpectAllocationFree(run, RunData(), true);
}

TEST_P(LevelAllocations, TheLosingBotsRunAllocatesNothingAfterTheFirstSecondUpToTheResultScreen) {
    if (!Engine::Testing::CountsCAllocations()) GTEST_SKIP() << "this build counts only operator new";
    Pellwick::Autoplay bot(Pellwick::Autoplay::Aim::Wrong);
    const LevelFrames run = Play(bot, "losing bot", false, true);
    ExpectAllocationFree(run, RunData(), false);
}

TEST_P(LevelAllocations, CutFramesMakeNoObjectsAndOnlyTheHandOffsAllocateAfterTheFirstSecond) {
    if (!Engine::Testing::CountsCAllocations()) GTEST_SKIP() << "this build counts only operator new";
    Engine::ScriptedInput held(Engine::ParseInputScript("0.50 down 0.500 0.45\n", "held finger").events);
    const LevelFrames run = Play(held, "held finger", true);
    if (run.saws == 0) GTEST_SKIP() << "no saw in this level";
    if (run.cutsDone == 0) GTEST_SKIP() << "the held finger met no saw after the first second";
    EXPECT_EQ(run.made, 0u) << "the first at frame " << run.firstMakingFrame;
    const FrameKind& cuts = run.kinds[static_cast<std::size_t>(Kind::Cut)];
    EXPECT_LE(cuts.allocations + cuts.physics, kCutAllocations * static_cast<std::uint64_t>(run.cutsDone)) << Where(cuts);
}

INSTANTIATE_TEST_SUITE_P(Shipped, LevelAllocations, ::testing::ValuesIn(ShippedLevels()),
                         [](const ::testing::TestParamInfo<std::string>& info) { return info.param; });

}  // namespace
}  // namespace ToolsTests
