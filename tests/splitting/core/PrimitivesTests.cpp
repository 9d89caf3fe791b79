/*
 * Checks the small building blocks of the splitter one at a time: the growing list, the two edge
 * types, the cut-edge map, the plane, the vector math and the log front end. The list tests pin
 * exact capacities and freed slots, since callers may write to the raw storage directly. The log
 * sink outlives a single test, so the log test sets it and removes it again before checking what
 * it caught.
 */
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <unordered_map>
#include <vector>

#include "splitting/core/CutEdgeMap.h"
#include "splitting/core/Edges.h"
#include "splitting/core/FList.h"
#include "splitting/core/LogWrapper.h"
#include "splitting/core/Math.h"
#include "splitting/core/PointPlane.h"

using namespace Orvan::Splitting;

TEST(FList, GrowsFromZeroToFourThenDoubles) {
    FList<int> list;
    EXPECT_EQ(list.Capacity(), 0);
    // An empty list points at one shared array, so it needs no storage of its own before the first
    // Add.
    EXPECT_EQ(list.RawArray(), FList<int>::EmptyArray);
    list.Add(1);
    EXPECT_EQ(list.Capacity(), 4);
    for (int i = 2; i <= 4; ++i) list.Add(i);
    EXPECT_EQ(list.Capacity(), 4);
    list.Add(5);
    EXPECT_EQ(list.Capacity(), 8);
    EXPECT_EQ(list.Count, 5);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(list[i], i + 1);
}

TEST(FList, GrowIfNeededTakesTheLargestOfDoubleFourAndNeeded) {
    FList<int> list(3);
    list.Add(1);
    list.GrowIfNeeded(10);  // 1 + 10 beats 2 * 3 and 4
    EXPECT_EQ(list.Capacity(), 11);
    // GrowIfNeeded reserves room but leaves Count at 1, so 1 + 10 is again 11 and just fits.
    list.GrowIfNeeded(10);  // fits: unchanged
    EXPECT_EQ(list.Capacity(), 11);
}

TEST(FList, RemoveAtLastResetsTheFreedSlotAndRemoveAtCountFails) {
    FList<int> list(4);
    for (int v : {7, 8, 9}) list.Add(v);
    list.RemoveAt(2);
    EXPECT_EQ(list.Count, 2);
    // The slot is reset even though nothing had to be shifted into it, so a removed item does not
    // linger past Count.
    EXPECT_EQ(list.RawArray()[2], 0);
    EXPECT_EQ(list[0], 7);
    EXPECT_EQ(list[1], 8);
    try {
        // Slot 2 exists in the storage of four, but the limit is Count, which is 2 by now.
        list.RemoveAt(2);
        FAIL() << "RemoveAt(Count) must fail";
    } catch (const std::out_of_range& e) {
        EXPECT_NE(std::string(e.what()).find("index"), std::string::npos);
    }
    EXPECT_THROW(list.RemoveAt(-1), std::out_of_range);
    EXPECT_EQ(list.Count, 2);
}

TEST(FList, RemoveAtClosesTheGapInOrder) {
    FList<int> list;
    for (int v : {1, 2, 3, 4, 5}) list.Add(v);
    list.RemoveAt(1);
    EXPECT_EQ(std::vector<int>(list.begin(), list.end()), (std::vector<int>{1, 3, 4, 5}));
    // Shifting left leaves a second 5 in the old last slot, which must be reset as well.
    EXPECT_EQ(list.RawArray()[4], 0);
}

TEST(FList, RemoveAndIndexOfUseEquality) {
    FList<int> list;
    for (int v : {4, 6, 4}) list.Add(v);
    EXPECT_EQ(list.IndexOf(4), 0);
    EXPECT_EQ(list.IndexOf(5), -1);
    EXPECT_TRUE(list.Remove(4));
    // Only the first equal item goes; the later 4 stays.
    EXPECT_EQ(std::vector<int>(list.begin(), list.end()), (std::vector<int>{6, 4}));
    EXPECT_FALSE(list.Remove(5));
}

TEST(FList, CapacityEqualToCountTrimsAndBelowCountFails) {
    FList<int> list(16);
    for (int v : {1, 2, 3}) list.Add(v);
    list.Capacity(3);
    EXPECT_EQ(list.Capacity(), 3);
    EXPECT_EQ(std::vector<int>(list.begin(), list.end()), (std::vector<int>{1, 2, 3}));
    // Room for two would lose the third item, so the call throws and leaves capacity and items as
    // they were.
    EXPECT_THROW(list.Capacity(2), std::out_of_range);
    EXPECT_EQ(list.Capacity(), 3);
    EXPECT_EQ(list.Count, 3);
}

TEST(FList, DirectStorageWritesThenRaisingCount) {
    FList<int> list(9);
    int* raw = list.RawArray();
    raw[0] = 5; raw[1] = 6; raw[2] = 7;
    // Writes through the raw pointer do not move Count, so the caller raises it, having reserved
    // enough room beforehand. Add then writes at slot 3.
    list.Count += 3;
    list.Add(8);
    EXPECT_EQ(std::vector<int>(list.begin(), list.end()), (std::vector<int>{5, 6, 7, 8}));
}

TEST(FList, AddOfAnElementOfTheSameListSurvivesGrowth) {
    FList<std::string> list;
    // Four items fill the first storage exactly, so the next Add has to grow. Forty characters
    // exceed the usual in-place buffer of std::string, so the text lies on the heap and a dangling
    // argument would show.
    for (int i = 0; i < 4; ++i) list.Add(std::string(40, static_cast<char>('a' + i)));
    list.Add(list[0]);  // storage is replaced while the argument points into it
    EXPECT_EQ(list[4], std::string(40, 'a'));
}

TEST(IndexEdge, HasNoDirection) {
    EXPECT_TRUE(IndexEdge(3, 7).Equals(IndexEdge(7, 3)));
    // A hash map compares only keys whose hashes lead to the same bucket, so equal edges must also
    // hash alike, or the lookup of (7, 3) below could miss the entry of (3, 7).
    EXPECT_EQ(IndexEdge(3, 7).GetHashCode(), IndexEdge(7, 3).GetHashCode());
    EXPECT_EQ(IndexEdge(3, 7).Key(), IndexEdge(7, 3).Key());
    EXPECT_FALSE(IndexEdge(3, 7).Equals(IndexEdge(3, 8)));
    EXPECT_NE(IndexEdge(3, 7).Key(), IndexEdge(3, 8).Key());
    std::unordered_map<IndexEdge, int> map;
    map[IndexEdge(3, 7)] = 1;
    EXPECT_EQ(map.at(IndexEdge(7, 3)), 1);
}

// A reused map: a small split after a large one, then one that outgrows its estimate, then
// a small one again. Every split sees exactly its own entries, whichever part of the table it uses.
TEST(CutEdgeMap, EachSplitSeesOnlyItsOwnEntries) {
    CutEdgeMap map;
    // `expected` is an estimate and no limit: the third split announces 40 entries and adds 2000.
    const struct {
        int expected;
        int entries;
    } splits[] = {{5000, 3000}, {40, 30}, {40, 2000}, {40, 30}, {5000, 10}};
    int round = 0;
    for (const auto& split : splits) {
        map.Reset(split.expected);
        // The same edges return in each round, so a stale entry shows by its value: edge (0, 1)
        // gives 100000 in the first round and must give 200000 in the second.
        const int base = 100000 * ++round;  // values no other round stores
        for (int i = 0; i < split.entries; ++i) EXPECT_EQ(map.FindOrAdd(IndexEdge(i, i + 1), base + i), base + i);
        // Looks up each edge with its ends swapped. Getting the stored value back, and not the -1
        // offered, shows that it was found and not added again.
        for (int i = 0; i < split.entries; ++i) ASSERT_EQ(map.FindOrAdd(IndexEdge(i + 1, i), -1), base + i);
        EXPECT_EQ(map.Count(), split.entries);
        // In the second round this is edge (30, 31), which the first round stored among its 3000.
        // Find reports an absent edge as -1.
        EXPECT_EQ(map.Find(IndexEdge(split.entries, split.entries + 1)), -1) << "an entry of an earlier split leaked";
        EXPECT_EQ(map.Find(IndexEdge(-7, 3)), -1);
    }
}

TEST(VertexEdge, EqualsOnlyTheReversedSegment) {
    const Vector3 a{1, 2, 3}, b{4, 5, 6};
    // Neighbouring triangles with the same winding run along their shared edge in opposite
    // directions, which is the match wanted here. The third argument, 0 against 9, plays no part.
    EXPECT_TRUE(VertexEdge(a, b, 0).Equals(VertexEdge(b, a, 9)));
    EXPECT_FALSE(VertexEdge(a, b, 0).Equals(VertexEdge(a, b, 0)));
    EXPECT_TRUE(VertexEdge(a, b, 0).Equals(VertexEdge(b + Vector3{4e-6f, 0, 0}, a, 0)));  // within 1e-5
    EXPECT_FALSE(VertexEdge(a, b, 0).Equals(VertexEdge(b + Vector3{2e-5f, 0, 0}, a, 0)));
}

TEST(PointPlane, IdentityRotationGivesUpNormalAndOnPlaneIsPositive) {
    const PointPlane p({1, 2, 3}, Quaternion::Identity());
    EXPECT_EQ(p.normal, (Vector3{0, 1, 0}));
    // The point lies at the plane's own height of 2, so its side value is 0, and zero counts as
    // positive.
    EXPECT_EQ(p.SideValue({5, 2, -7}), 0.0f);
    EXPECT_TRUE(p.IsPositive({5, 2, -7}));
    EXPECT_FALSE(p.IsPositive({5, 1.999f, -7}));
}

TEST(PointPlane, NormalConstructorKeepsTheNormalAndTurnsUpOntoIt) {
    // The downward normal is the special one: it is opposite to up, so their cross product is zero
    // and gives no axis to turn about.
    const struct { Vector3 normal; } cases[] = {{{0, 3, 0}}, {{2, 0, 0}}, {{0, 0, -5}}, {{1, -2, 0.5f}}, {{0, -1, 0}}, {{1e-30f, -2e-30f, 0}}};
    for (const auto& c : cases) {
        const PointPlane p({0, 0, 0}, c.normal);
        EXPECT_EQ(p.normal, c.normal);  // not normalised
        const Vector3 up = Rotate(p.rotation, {0, 1, 0});
        const float len = std::sqrt(SqrMagnitude(c.normal));
        const Vector3 unit = c.normal * (1.0f / len);
        // For the 1e-30 normal the squared length underflows to 0 and the inverse is infinite.
        // There is no unit vector to compare with, so only the kept normal is checked.
        if (!std::isfinite(1.0f / len)) continue;
        EXPECT_NEAR(up.x, unit.x, 1e-5f);
        EXPECT_NEAR(up.y, unit.y, 1e-5f);
        EXPECT_NEAR(up.z, unit.z, 1e-5f);
    }
}

TEST(PointPlane, RotationConstructorTurnsUp) {
    const Quaternion q = AngleAxisRadians(3.14159265f / 2, {0, 0, 1});  // quarter turn about z: up -> -x
    const PointPlane p({0, 0, 0}, q);
    EXPECT_NEAR(p.normal.x, -1, 1e-6f);
    EXPECT_NEAR(p.normal.y, 0, 1e-6f);
    EXPECT_TRUE(p.IsFinite());
    EXPECT_FALSE(PointPlane({0, std::numeric_limits<float>::quiet_NaN(), 0}, Vector3{0, 1, 0}).IsFinite());
}

TEST(Math, ClampedLerpAndNaNSafety) {
    EXPECT_EQ(Lerp(2.0f, 4.0f, 0.5f), 3.0f);
    EXPECT_EQ(Lerp(2.0f, 4.0f, -3.0f), 2.0f);
    EXPECT_EQ(Lerp(2.0f, 4.0f, 7.0f), 4.0f);
    // NaN compares false with both limits, yet the result must be the start value and not NaN.
    EXPECT_EQ(Lerp(2.0f, 4.0f, std::numeric_limits<float>::quiet_NaN()), 2.0f);
    EXPECT_EQ(Lerp(Vector3{0, 0, 0}, Vector3{2, 4, 6}, 0.5f), (Vector3{1, 2, 3}));
    EXPECT_EQ(Normalize(Vector4{3, 0, 4, 0}), (Vector4{0.6f, 0, 0.8f, 0}));
    // Too short to normalise: the result is the zero vector, not a scaled-up one.
    EXPECT_EQ(Normalize(Vector4{1e-6f, 0, 0, 0}), (Vector4{0, 0, 0, 0}));
}

TEST(Math, QuaternionInverseAndMatrices) {
    const Quaternion q = AngleAxisRadians(0.7f, {0.6f, 0, 0.8f});
    const Vector3 v{1, 2, 3};
    const Vector3 back = Rotate(Inverse(q), Rotate(q, v));
    EXPECT_NEAR(back.x, 1, 1e-5f);
    EXPECT_NEAR(back.y, 2, 1e-5f);
    EXPECT_NEAR(back.z, 3, 1e-5f);
    const Matrix4x4 m = TRS({1, 2, 3}, q, {2, 2, 2});
    const Vector3 p = MultiplyPoint3x4(m, v);
    // TRS scales first, then rotates, then moves.
    const Vector3 expected = Rotate(q, v * 2.0f) + Vector3{1, 2, 3};
    EXPECT_NEAR(p.x, expected.x, 1e-5f);
    EXPECT_NEAR(p.z, expected.z, 1e-5f);
    const Matrix4x4 mm = TRS({1, 0, 0}, Quaternion::Identity(), {1, 1, 1}) * TRS({0, 5, 0}, Quaternion::Identity(), {3, 3, 3});
    // The right-hand matrix acts first: (1, 1, 1) is scaled to (3, 3, 3), moved to (3, 8, 3), then
    // moved by the left one to (4, 8, 3). The other order would give (6, 8, 3).
    EXPECT_EQ(MultiplyPoint3x4(mm, {1, 1, 1}), (Vector3{4, 8, 3}));
}

namespace {
// Owns its text, because the string_view given to the sink need not outlive the call. The context
// is only compared as an address.
struct Captured {
    LogLevel level;
    const void* context;
    std::string text;
};
// The sink is a plain function without state of its own, so the lines are kept in a static that
// both it and the test can reach.
std::vector<Captured>& Lines() {
    static std::vector<Captured> lines;
    return lines;
}
void Capture(LogLevel level, const void* context, std::string_view text) { Lines().push_back({level, context, std::string(text)}); }
}  // namespace

TEST(LogWrapper, PrintsNothingWithoutSinkAndRoutesToTheSink) {
    LogWrapper::SetSink(nullptr);
    LogWrapper::LogError("dropped");  // no sink: must not crash or print
    Lines().clear();
    LogWrapper::SetSink(&Capture);
    int object = 0;
    LogWrapper::LogError("bad");
    LogWrapper::Warning(&object, 42);
    LogWrapper::Verbose("detail");
    // {0} may be used twice, doubled braces print as single ones, and {5}, which has no argument,
    // stays as written.
    LogWrapper::LogWarningFormat(&object, "{0} of {1} ({0}) {{x}} {5}", "one", 2);
    // Removed before the first ASSERT, which could leave the test early with the sink still set.
    LogWrapper::SetSink(nullptr);
    ASSERT_EQ(Lines().size(), 4u);
    EXPECT_EQ(Lines()[0].level, LogLevel::Error);
    EXPECT_EQ(Lines()[0].text, "bad");
    EXPECT_EQ(Lines()[1].level, LogLevel::Warning);
    EXPECT_EQ(Lines()[1].context, &object);
    EXPECT_EQ(Lines()[1].text, "42");
    EXPECT_EQ(Lines()[2].level, LogLevel::Info);
    EXPECT_EQ(Lines()[2].text, "<color=grey>[VERBOSE]</color> detail");
    EXPECT_EQ(Lines()[3].level, LogLevel::Warning);
    EXPECT_EQ(Lines()[3].text, "one of 2 (one) {x} {5}");
}
