// Several splits at once on different threads, and the staged path (snapshot here, compute
// there, outcome back): run under ThreadSanitizer in CI.

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "TestMeshes.h"
#include "splitting/core/LogWrapper.h"
#include "splitting/core/MeshSplitterBase.h"
#include "splitting/core/StagedSplit.h"

using namespace Orvan::Splitting;

namespace {
struct Summary {
    size_t pos, neg, posVertices, negVertices;
    bool operator==(const Summary&) const = default;
};
// Reads through o.data without a check, so callers must first see that the status is Cut.
Summary Summarise(const SplitOutcome& o) {
    return {o.data->posMeshData.TriangleCount(), o.data->negMeshData.TriangleCount(), o.data->posMeshData.vertices.size(),
            o.data->negMeshData.vertices.size()};
}
}  // namespace

TEST(Threads, ConcurrentSplitsMatchTheSameSplitsRunAlone) {
    const MeshSnapshot meshes[] = {TestMeshes::UVSphere(20, 30), TestMeshes::Torus(40, 20), TestMeshes::HollowTube(30, 4), TestMeshes::Cube(5)};
    std::vector<PointPlane> planes;
    // The y part of the normal stays 1 while x and z vary, so no plane gets a zero normal. For i =
    // 7 the point is (0.35, 0.1, -0.21) and the normal (0.7, 1, 0.7).
    for (int i = 0; i < 8; ++i) planes.emplace_back(Vector3{0.05f * i, 0.1f, -0.03f * i}, Vector3{0.2f * i - 0.7f, 1, 0.1f * i});

    std::vector<Summary> expected;
    MeshSplitterBase alone;
    for (size_t i = 0; i < planes.size(); ++i) {
        // Eight planes over four meshes means that i and i + 4 use the same mesh, so in the
        // threaded half two threads read one snapshot at the same time.
        alone.AllocateMemory(meshes[i % 4], Matrix4x4::Identity(), Quaternion::Identity(), planes[i]);
        const SplitOutcome o = alone.ComputeSplit();
        ASSERT_EQ(o.status, SplitOutcome::Status::Cut);
        expected.push_back(Summarise(o));
    }

    // Sized in full before a thread starts. Each thread then writes only its own element and the
    // vector never grows, so no lock is needed.
    std::vector<Summary> got(planes.size());
    std::vector<std::thread> threads;
    // The index is captured by value because the loop goes on changing it while threads run. The
    // rest is captured by reference and outlives them, since they are joined below.
    for (size_t i = 0; i < planes.size(); ++i)
        threads.emplace_back([&, i] {
            MeshSplitterBase s;
            for (int round = 0; round < 3; ++round) {  // reuse of one splitter's scratch per thread
                s.AllocateMemory(meshes[i % 4], Matrix4x4::Identity(), Quaternion::Identity(), planes[i]);
                const SplitOutcome o = s.ComputeSplit();
                if (o.status == SplitOutcome::Status::Cut) got[i] = Summarise(o);
            }
        });
    // Joining comes before the comparison: it makes the writes of the threads visible here and
    // ends the last of them.
    for (auto& t : threads) t.join();
    EXPECT_EQ(got, expected);
}

TEST(Threads, SidesGatheredAtOnceMatchOneAfterTheOther) {
    // Every split here takes a second thread for one side, several splits at once, outputs recycled.
    const MeshSnapshot mesh = TestMeshes::UVSphere(40, 60, 1.0f, true);
    const PointPlane plane(Vector3{0.1f, 0.05f, 0}, Vector3{0.3f, 1, -0.2f});
    MeshSplitterBase plain;
    plain.AllocateMemory(mesh, Matrix4x4::Identity(), Quaternion::Identity(), plane);
    const std::optional<MeshSplitData> want = plain.ComputeSplitOrThrow();
    ASSERT_TRUE(want);
    // Compares whole arrays, floats exactly and in order, so the same triangles in another order
    // would count as a difference.
    const auto same = [](const MeshData& a, const MeshData& b) {
        return a.vertices == b.vertices && a.normals == b.normals && a.tangents == b.tangents && a.uv == b.uv &&
               a.trianglesSubmeshes == b.trianglesSubmeshes && a.unfilteredSubmeshes == b.unfilteredSubmeshes;
    };
    std::atomic<int> matched{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&] {
            MeshSplitterBase s;
            // Set on each thread's own splitter before its first split. The reference result above
            // comes from a splitter left at its default.
            s.ParallelSidesFrom = 0;
            for (int round = 0; round < 3; ++round) {
                s.AllocateMemory(mesh, Matrix4x4::Identity(), Quaternion::Identity(), plane);
                std::optional<MeshSplitData> got = s.ComputeSplitOrThrow();
                if (got && same(got->posMeshData, want->posMeshData) && same(got->negMeshData, want->negMeshData)) ++matched;
                // Must follow the comparison, since the pieces are moved away here. Rounds two and
                // three then run with recycled outputs, where leftovers of an earlier round would
                // show up as a mismatch.
                if (got) s.Recycle(std::move(*got));
            }
        });
    for (auto& t : threads) t.join();
    // Four threads with three rounds each make 12 splits, and every one has to match.
    EXPECT_EQ(matched.load(), 12);
}

TEST(Threads, StagedSplitHandsTheOutcomeBack) {
    MeshSplitterBase s;
    s.AllocateMemory(TestMeshes::UVSphere(12, 16), Matrix4x4::Identity(), Quaternion::Identity(), PointPlane({0, 0.2f, 0}, Vector3{0, 1, 0}));
    std::future<SplitOutcome> f = ComputeSplitAsync(s);
    // Waits for the worker, so the splitter is free again before it is set up for the second split
    // below.
    const SplitOutcome o = f.get();
    ASSERT_EQ(o.status, SplitOutcome::Status::Cut);
    EXPECT_EQ(o.capLoops, 1);

    std::mutex m;
    std::condition_variable cv;
    std::optional<SplitOutcome> handed;
    // Height 5 is far above the sphere, so this split has to report Missed, which must reach the
    // callback just as a cut would.
    s.AllocateMemory(TestMeshes::UVSphere(12, 16), Matrix4x4::Identity(), Quaternion::Identity(), PointPlane({0, 5, 0}, Vector3{0, 1, 0}));
    ComputeSplitDetached(s, [&](SplitOutcome&& outcome) {
        std::lock_guard lock(m);
        handed = std::move(outcome);
        // Notifies with the mutex still held, so the test cannot wake, finish and destroy the
        // condition variable while this call is using it.
        cv.notify_one();
    });
    std::unique_lock lock(m);
    // The predicate covers a callback that ran before the wait began, whose notification nobody
    // heard. The time limit turns a callback that never comes into a failure rather than a hang.
    ASSERT_TRUE(cv.wait_for(lock, std::chrono::seconds(30), [&] { return handed.has_value(); }));
    EXPECT_EQ(handed->status, SplitOutcome::Status::Missed);
}

TEST(Threads, MeshesBeingSplitIsSafeToShare) {
    std::atomic<int> added{0};
    // Only the addresses serve as keys. The values are never read, so they stay unset.
    int meshes[16];
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&] {
            for (int round = 0; round < 200; ++round)
                for (int& mesh : meshes)
                    if (MeshSplitterBase::meshesBeingSplit.Add(&mesh)) {
                        ++added;
                        // Reached only by the thread whose Add succeeded, so no thread takes out
                        // an entry that another one holds.
                        MeshSplitterBase::meshesBeingSplit.Remove(&mesh);
                    }
        });
    for (auto& t : threads) t.join();
    // Each successful Add is paired with a Remove on the same thread, so nothing may be left after
    // the joins.
    EXPECT_EQ(MeshSplitterBase::meshesBeingSplit.Size(), 0u);
    EXPECT_GE(added.load(), 16 * 200);
}

namespace {
std::atomic<int> g_errors{0};
// Counts errors only, so messages of other levels cannot disturb the exact count expected below.
// The counter is atomic because the sink may be called on the worker.
void CountErrors(LogLevel level, const void*, std::string_view) {
    if (level == LogLevel::Error) ++g_errors;
}
}  // namespace

TEST(Threads, AFailedComputeOnAWorkerIsLoggedAndHandedBack) {
    LogWrapper::SetSink(&CountErrors);
    // A splitter whose own world-position step fails, as an engine-side step might.
    struct FailingSplitter : MeshSplitterBase {
        void WorldPositionsStep() override { throw std::runtime_error("bone matrices missing"); }
    } s;
    s.AllocateMemory(TestMeshes::UVSphere(6, 8), Matrix4x4::Identity(), Quaternion::Identity(), PointPlane({0, 0, 0}, Vector3{0, 1, 0}));
    std::promise<SplitOutcome> done;
    // Fulfilling the promise is what releases the get() below, so a failure that never reached the
    // callback would leave the test waiting.
    ComputeSplitDetached(s, [&](SplitOutcome&& o) { done.set_value(std::move(o)); });
    const SplitOutcome o = done.get_future().get();
    // The sink is removed as soon as the outcome arrives, so the count of 1 holds only if the
    // error is logged before the outcome is handed over.
    LogWrapper::SetSink(nullptr);
    EXPECT_EQ(o.status, SplitOutcome::Status::Failed);
    EXPECT_EQ(o.error, "bone matrices missing");
    EXPECT_EQ(g_errors.load(), 1);
}
