// The split output of a fixed set of meshes and planes, byte for byte, against stored digests;
// also when one splitter runs the cases one after another and reuses its memory and outputs.
#include <gtest/gtest.h>

#include "GoldenSplits.h"
#include "splitting/core/MeshSplitterBase.h"

namespace Orvan::Splitting {
namespace {

// A miss leaves all four at zero, which is exactly the {0, 0, 0, 0} row stored for the plane that
// misses, so the comparison needs no branch for it.
struct Got {
    uint64_t pos = 0, neg = 0;
    size_t posVertices = 0, negVertices = 0;
};

// Runs one case through the snapshot form of AllocateMemory and reduces the output to two digests
// and two vertex counts. With `recycle` set, the output arrays go back to the splitter for a later
// split; otherwise they are freed when this returns.
Got Split(MeshSplitterBase& splitter, const Golden::Case& c, bool recycle) {
    // The cap rectangle is a field of the splitter, so it is set for every case, the default one
    // too. Otherwise the {0.5, 0.25} to {1, 0.75} rectangle of one cube case could carry over into
    // the next case on a reused splitter.
    splitter.CapUVMin = c.capUVMin;
    splitter.CapUVMax = c.capUVMax;
    splitter.AllocateMemory(c.mesh, c.localToWorld, c.rotation, c.plane);
    std::optional<MeshSplitData> data = splitter.ComputeSplitOrThrow();
    Got got;
    if (!data) return got;
    // Digests and sizes have to be taken before Recycle, because `data` is moved from there.
    got.pos = Golden::SideDigest(Golden::View(data->posMeshData), data->posMeshData.unfilteredSubmeshes);
    got.neg = Golden::SideDigest(Golden::View(data->negMeshData), data->negMeshData.unfilteredSubmeshes);
    got.posVertices = data->posMeshData.vertices.size();
    got.negVertices = data->negMeshData.vertices.size();
    if (recycle) splitter.Recycle(std::move(*data));
    return got;
}

// Compares all four numbers in one check, so that a mismatch prints a single message. It shows
// both results in the form of the rows in ExpectedResults, since Hex writes the "0x" and "ull"
// too.
void ExpectMatches(const Got& got, const Golden::Expected& want, const char* name, const char* how) {
    EXPECT_TRUE(got.pos == want.pos && got.neg == want.neg && got.posVertices == want.posVertices && got.negVertices == want.negVertices)
        << name << " (" << how << ") gave {" << Golden::Hex(got.pos) << ", " << Golden::Hex(got.neg) << ", " << got.posVertices << ", "
        << got.negVertices << "}, stored {" << Golden::Hex(want.pos) << ", " << Golden::Hex(want.neg) << ", " << want.posVertices << ", "
        << want.negVertices << "}";
}

TEST(GoldenSplits, EachCaseOnAFreshSplitterGivesTheStoredArrays) {
    const std::vector<Golden::Case> cases = Golden::Cases();
    const std::vector<Golden::Expected> expected = Golden::ExpectedResults();
    ASSERT_EQ(cases.size(), expected.size());
    for (size_t i = 0; i < cases.size(); ++i) {
        // Built inside the loop, so no case can see memory or settings of the one before. The
        // tests with a reused splitter are held to the same stored rows.
        MeshSplitterBase splitter;
        ExpectMatches(Split(splitter, cases[i], false), expected[i], cases[i].name, "fresh splitter");
    }
}

TEST(GoldenSplits, ASplitterMadeReadyForTheMeshesGivesTheStoredArrays) {
    const std::vector<Golden::Case> cases = Golden::Cases();
    const std::vector<Golden::Expected> expected = Golden::ExpectedResults();
    ASSERT_EQ(cases.size(), expected.size());
    // Made ready for a case's mesh, and for every mesh at once: the ready memory holds stale
    // values of the other meshes' sizes, which the splits must overwrite, not read.
    MeshSplitterBase shared;
    MeshView view;
    // All the meshes are prepared before the first split, so `shared` has been sized for each of
    // them when the second loop starts.
    for (const Golden::Case& c : cases) {
        c.mesh.View(view);
        shared.Prepare(view);
    }
    for (size_t i = 0; i < cases.size(); ++i) {
        MeshSplitterBase ready;
        cases[i].mesh.View(view);
        ready.Prepare(view);
        // Both splitters recycle here. For `ready` that has no later effect, as it ends with this
        // iteration, but `shared` takes the outputs of one case into the next.
        ExpectMatches(Split(ready, cases[i], true), expected[i], cases[i].name, "made ready for it");
        ExpectMatches(Split(shared, cases[i], true), expected[i], cases[i].name, "made ready for all");
    }
}

// Passes a MeshView instead of the snapshot to AllocateMemory, and must reach the same rows. One
// splitter serves all the cases, and its outputs are freed, not recycled.
TEST(GoldenSplits, ArraysReadInPlaceGiveTheStoredArrays) {
    const std::vector<Golden::Case> cases = Golden::Cases();
    const std::vector<Golden::Expected> expected = Golden::ExpectedResults();
    MeshSplitterBase splitter;
    MeshView view;
    for (size_t i = 0; i < cases.size(); ++i) {
        // A reference, not a copy: the view is filled from the mesh inside `cases`, which outlives
        // the split that reads it.
        const Golden::Case& c = cases[i];
        c.mesh.View(view);
        splitter.CapUVMin = c.capUVMin;
        splitter.CapUVMax = c.capUVMax;
        splitter.AllocateMemory(view, c.localToWorld, c.rotation, c.plane);
        std::optional<MeshSplitData> data = splitter.ComputeSplitOrThrow();
        Got got;
        if (data) {
            got = {Golden::SideDigest(Golden::View(data->posMeshData), data->posMeshData.unfilteredSubmeshes),
                   Golden::SideDigest(Golden::View(data->negMeshData), data->negMeshData.unfilteredSubmeshes),
                   data->posMeshData.vertices.size(), data->negMeshData.vertices.size()};
        }
        ExpectMatches(got, expected[i], c.name, "read in place");
    }
}

TEST(GoldenSplits, ABadIndexReadInPlaceIsRefusedAndTheSplitterSplitsOnAfterIt) {
    const std::vector<Golden::Case> cases = Golden::Cases();
    MeshSnapshot bad = cases[0].mesh;
    // The vertex count is the smallest index that is out of range. Entry 7 is the second corner of
    // the third triangle (entries 6 to 8). `bad` is a copy, so cases[0] stays usable for the split
    // at the end.
    bad.subMeshes[0][7] = static_cast<int32_t>(bad.vertices.size());  // early: few vertices numbered before it
    MeshView view;
    bad.View(view);
    MeshSplitterBase splitter;
    // Stands outside the try block: the bad index must be accepted here and refused only by
    // ComputeSplitOrThrow.
    splitter.AllocateMemory(view, cases[0].localToWorld, cases[0].rotation, cases[0].plane);
    try {
        splitter.ComputeSplitOrThrow();
        // ADD_FAILURE does not end the test, so the split after the refused one is still checked.
        ADD_FAILURE() << "an index outside the vertices was read";
    } catch (const SplitRequestError& e) {
        EXPECT_NE(std::string(e.what()).find("outside the " + std::to_string(bad.vertices.size()) + " vertices"), std::string::npos) << e.what();
    }
    ExpectMatches(Split(splitter, cases[0], true), Golden::ExpectedResults()[0], cases[0].name, "after a refused one");
}

TEST(GoldenSplits, OneSplitterReusedAcrossAllCasesGivesTheSameArrays) {
    const std::vector<Golden::Case> cases = Golden::Cases();
    const std::vector<Golden::Expected> expected = Golden::ExpectedResults();
    ASSERT_EQ(cases.size(), expected.size());
    // Largest first, so that every later case runs on memory left over from a bigger split.
    MeshSplitterBase splitter;
    for (int round = 0; round < 2; ++round)
        for (size_t k = cases.size(); k-- > 0;) {
            // Round 0 visits the nine cases from 8 down to 0. Round 1 shifts them by three, giving
            // 2, 1, 0, 8, 7, 6, 5, 4, 3, and recycles its outputs, which round 0 does not.
            const size_t i = (k + static_cast<size_t>(round) * 3) % cases.size();
            ExpectMatches(Split(splitter, cases[i], round == 1), expected[i], cases[i].name, round ? "reused, outputs recycled" : "reused");
        }
}

TEST(GoldenSplits, BothSidesGatheredAtOnceGiveTheStoredArrays) {
    // Forced for every case (big splits only do it by default): the second thread must not
    // change a byte, on fresh memory or on recycled outputs.
    const std::vector<Golden::Case> cases = Golden::Cases();
    const std::vector<Golden::Expected> expected = Golden::ExpectedResults();
    ASSERT_EQ(cases.size(), expected.size());
    MeshSplitterBase reused;
    reused.ParallelSidesFrom = 0;
    // `fresh` never recycles and `reused` always does. In the second round `reused` starts case 0
    // with what the last case of the first round left behind.
    for (int round = 0; round < 2; ++round)
        for (size_t i = 0; i < cases.size(); ++i) {
            MeshSplitterBase fresh;
            fresh.ParallelSidesFrom = 0;
            ExpectMatches(Split(fresh, cases[i], false), expected[i], cases[i].name, "sides at once, fresh splitter");
            ExpectMatches(Split(reused, cases[i], true), expected[i], cases[i].name, "sides at once, outputs recycled");
        }
}

TEST(GoldenSplits, TheStepsOneByOneGiveWhatTheComputeStageGives) {
    // The compute stage numbers the output while it sorts; the steps number it afterwards.
    const std::vector<Golden::Case> cases = Golden::Cases();
    for (const Golden::Case& c : cases) {
        MeshSplitterBase whole, steps;
        for (MeshSplitterBase* s : {&whole, &steps}) {
            s->CapUVMin = c.capUVMin;
            s->CapUVMax = c.capUVMax;
            s->AllocateMemory(c.mesh, c.localToWorld, c.rotation, c.plane);
        }
        std::optional<MeshSplitData> data = whole.ComputeSplitOrThrow();
        steps.CalculateWorldPositions();
        steps.CalculateSides();
        steps.CheckForIntersections();
        // The compute stage must return data exactly when both sides have triangles. ASSERT_EQ
        // stops the test on a disagreement, so past this line `data` speaks for both splitters.
        ASSERT_EQ(data.has_value(), steps.BothSidesHaveTriangles()) << c.name;
        if (!data) continue;
        // A list separate from the working state is handed to CreateCaps. The caps come before
        // CreateMeshData, because whatever they add to the working triangle lists and counts must
        // be there when those are read.
        FList<VertexEdge> edges = steps.Working().newEdges;
        steps.CreateCaps(edges, steps.MeshSpaceNormal());
        const MeshData pos = steps.CreateMeshData(steps.Working().trisPos.RawArray(), steps.Working().subMeshesPos);
        const MeshData neg = steps.CreateMeshData(steps.Working().trisNeg.RawArray(), steps.Working().subMeshesNeg);
        EXPECT_EQ(Golden::SideDigest(Golden::View(pos), pos.unfilteredSubmeshes),
                  Golden::SideDigest(Golden::View(data->posMeshData), data->posMeshData.unfilteredSubmeshes)) << c.name;
        EXPECT_EQ(Golden::SideDigest(Golden::View(neg), neg.unfilteredSubmeshes),
                  Golden::SideDigest(Golden::View(data->negMeshData), data->negMeshData.unfilteredSubmeshes)) << c.name;
    }
}

TEST(GoldenSplits, TheDigestSeesAChangeOfVertexOrder) {
    // A swap of two output vertices (with the indices fixed up) is the same mesh in another order:
    // the digest must tell them apart, or the tests above could not pin the order.
    const Golden::Case c = std::move(Golden::Cases()[0]);
    MeshSplitterBase splitter;
    splitter.AllocateMemory(c.mesh, c.localToWorld, c.rotation, c.plane);
    std::optional<MeshSplitData> data = splitter.ComputeSplitOrThrow();
    ASSERT_TRUE(data);
    // A reference into `data`, so the swaps below change the very arrays that were digested.
    // `before` must therefore be taken first.
    MeshData& d = data->posMeshData;
    const uint64_t before = Golden::SideDigest(Golden::View(d), d.unfilteredSubmeshes);
    std::swap(d.vertices[0], d.vertices[1]);
    std::swap(d.normals[0], d.normals[1]);
    std::swap(d.tangents[0], d.tangents[1]);
    std::swap(d.uv[0], d.uv[1]);
    for (auto& list : d.trianglesSubmeshes)
        for (int32_t& v : list) v = v == 0 ? 1 : v == 1 ? 0 : v;
    EXPECT_NE(Golden::SideDigest(Golden::View(d), d.unfilteredSubmeshes), before);
}

}  // namespace
}  // namespace Orvan::Splitting
