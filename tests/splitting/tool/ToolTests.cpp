// Runs the orvan-split binary on small OBJ files and checks its JSON line, exit code and outputs.

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>

#include "TestMeshes.h"
#include "splitting/core/MeshSplitterBase.h"
#include "splitting/tool/ObjFile.h"
#include "splitting/tool/PieceCheck.h"

using namespace Orvan::Splitting;
namespace fs = std::filesystem;

namespace {

struct ToolRun {
    int exitCode;
    std::string out;  // stdout and stderr together
};

// The arguments pass through the shell as they are, so paths must hold no spaces or shell
// characters. Standard error is joined to standard output, which lets tests look for messages and
// the JSON line in one string.
ToolRun Execute(const std::string& args) {
    const std::string command = std::string(ORVAN_SPLIT_BINARY) + " " + args + " 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    // The exit code starts at -1, which no normal exit can give, so a tool that could not be
    // started fails every check of the code.
    ToolRun r{-1, {}};
    if (!pipe) return r;
    char buffer[4096];
    while (size_t n = fread(buffer, 1, sizeof buffer, pipe)) r.out.append(buffer, n);
    // pclose gives a wait status rather than the exit code, so it has to be unpacked. A tool ended
    // by a signal is reported as -1.
    const int status = pclose(pipe);
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

// The flat JSON object the tool prints: keys to their literal values.
std::map<std::string, std::string> Json(const std::string& line) {
    // Each value is the raw text between the colon and the next comma or closing brace.
    // {"cut":true,"cap_loops":1} gives "true" and "1". Quotes and spaces in a value would be kept,
    // and a string value with a comma in it would be cut short.
    std::map<std::string, std::string> m;
    size_t i = line.find('{');
    // Output without an object, such as an error message, gives an empty map. Looking up a key
    // with [] then yields an empty string, which fails the comparison.
    if (i == std::string::npos) return m;
    while ((i = line.find('"', i)) != std::string::npos) {
        const size_t k = line.find('"', i + 1);
        const std::string key = line.substr(i + 1, k - i - 1);
        const size_t colon = line.find(':', k);
        size_t end = line.find_first_of(",}", colon);
        m[key] = line.substr(colon + 1, end - colon - 1);
        // Goes on from the delimiter, so the next quote found opens the next key. If there was no
        // delimiter, the search starts past the end and the loop stops.
        i = end;
    }
    return m;
}

// Only builds the path and does not look for the file, as one test asks for a missing one on
// purpose.
std::string Fixture(const char* name) { return std::string(PELLWICK_SOURCE_DIR) + "/tests/splitting/tool/fixtures/" + name; }

// Gives each test an empty directory of its own and removes it with all its contents afterwards,
// so tests may check that a file was not written.
class SplitTool : public ::testing::Test {
protected:
    void SetUp() override {
        std::ostringstream name;
        // The process id keeps test processes that run at the same time apart, and the test name
        // does so for tests within one process.
        name << "orvan_split_test_" << ::getpid() << "_" << ::testing::UnitTest::GetInstance()->current_test_info()->name();
        dir = fs::temp_directory_path() / name.str();
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }
    std::string Path(const char* name) const { return (dir / name).string(); }
    // Begins with a space so that it can be appended straight to other arguments.
    std::string Outputs() const { return std::string(" --pos ").append(Path("pos.obj")).append(" --neg ").append(Path("neg.obj")); }
    fs::path dir;
};

// Copies positions, triangles and texture coordinates only. The normals and the per-submesh counts
// stay empty, so a caller that writes the result has to fill in the counts.
MeshData AsMeshData(const Orvan::Splitting::Tool::ObjMesh& obj) {
    MeshData d;
    d.vertices = obj.mesh.vertices;
    d.trianglesSubmeshes = obj.mesh.subMeshes;
    d.uv = obj.mesh.uv;
    return d;
}

}  // namespace

TEST_F(SplitTool, SplitsTheCubeIntoTwoClosedPiecesWithTheCapAsItsOwnGroup) {
    // The first three numbers are a point on the plane and the last three its normal. This is the
    // level y = 0.25 with the positive side above.
    const ToolRun r = Execute(Fixture("cube.obj") + " --plane 0,0.25,0,0,1,0" + Outputs());
    ASSERT_EQ(r.exitCode, 0) << r.out;
    auto j = Json(r.out);
    EXPECT_EQ(j["cut"], "true");
    EXPECT_EQ(j["in_triangles"], "12");
    EXPECT_EQ(j["in_vertices"], "24");
    EXPECT_EQ(j["cap_loops"], "1");
    EXPECT_TRUE(j.count("split_ms"));
    // Since both streams are captured, a single line break also shows that nothing else was
    // printed as a line of its own.
    EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 1);  // one line

    const Orvan::Splitting::Tool::ObjMesh pos = Orvan::Splitting::Tool::ReadObj(Path("pos.obj"));
    const Orvan::Splitting::Tool::ObjMesh neg = Orvan::Splitting::Tool::ReadObj(Path("neg.obj"));
    // The groups of the input keep their names and order, and the cap comes after them as the last
    // group. Both pieces carry the same list.
    EXPECT_EQ(pos.submeshNames, (std::vector<std::string>{"cube/sides", "cube/lids", "cap"}));
    EXPECT_EQ(neg.submeshNames, pos.submeshNames);
    // The counts in the JSON line are compared with what is read back from the files, so the two
    // cannot drift apart.
    EXPECT_EQ(std::to_string(pos.mesh.IndexCount() / 3), j["pos_triangles"]);
    EXPECT_EQ(std::to_string(neg.mesh.IndexCount() / 3), j["neg_triangles"]);
    std::string bad;
    EXPECT_TRUE(TestMeshes::IsClosedAndOriented(AsMeshData(pos), &bad)) << bad;
    EXPECT_TRUE(TestMeshes::IsClosedAndOriented(AsMeshData(neg), &bad)) << bad;
    // The small margin allows for rounding where edges are interpolated and where numbers pass
    // through text.
    for (const Vector3& v : pos.mesh.vertices) EXPECT_GE(v.y, 0.25f - 1e-6f);
    for (const Vector3& v : neg.mesh.vertices) EXPECT_LE(v.y, 0.25f + 1e-6f);
    EXPECT_EQ(pos.mesh.normals.size(), pos.mesh.vertices.size());
}

TEST_F(SplitTool, PlaneMissingTheMeshWritesNothing) {
    // The plane lies above the cube. A miss is a valid result and not an error, so the exit code
    // stays 0 and only the JSON line tells the difference.
    const ToolRun r = Execute(Fixture("cube.obj") + " --plane 0,3,0,0,1,0" + Outputs());
    ASSERT_EQ(r.exitCode, 0) << r.out;
    auto j = Json(r.out);
    EXPECT_EQ(j["cut"], "false");
    EXPECT_EQ(j["pos_triangles"], "0");
    EXPECT_FALSE(fs::exists(Path("pos.obj")));
    EXPECT_FALSE(fs::exists(Path("neg.obj")));
}

TEST_F(SplitTool, AsyncGivesTheSameSplitAsSync) {
    // A generated sphere with several hundred triangles, written as OBJ.
    const MeshSnapshot sphere = TestMeshes::UVSphere(12, 20);
    MeshData whole;
    whole.vertices = sphere.vertices;
    whole.normals = sphere.normals;
    whole.uv = sphere.uv;
    whole.trianglesSubmeshes = sphere.subMeshes;
    // One index count per submesh, and the sphere has just the one.
    whole.unfilteredSubmeshes = {static_cast<int32_t>(sphere.subMeshes[0].size())};
    Orvan::Splitting::Tool::WriteObj(Path("sphere.obj"), whole, {"sphere"});

    const ToolRun sync = Execute(Path("sphere.obj") + " --plane 0.1,0.2,0,0.3,1,0.2" + Outputs());
    // Writes over the files of the first run, which does no harm because only the two JSON lines
    // are compared.
    const ToolRun async = Execute(Path("sphere.obj") + " --plane 0.1,0.2,0,0.3,1,0.2 --async" + Outputs());
    ASSERT_EQ(sync.exitCode, 0) << sync.out;
    ASSERT_EQ(async.exitCode, 0) << async.out;
    auto a = Json(sync.out), b = Json(async.out);
    // The time in split_ms is left out, since it differs from run to run.
    for (const char* key : {"cut", "in_triangles", "in_vertices", "pos_triangles", "pos_vertices", "neg_triangles", "neg_vertices", "cap_loops"})
        EXPECT_EQ(a[key], b[key]) << key;

    // And the same numbers as the core gives directly.
    MeshSplitterBase s;
    // The same plane as on the command line. Equal counts show that writing and reading the OBJ
    // file neither merges nor drops anything that changes the split.
    s.AllocateMemory(sphere, Matrix4x4::Identity(), Quaternion::Identity(), PointPlane({0.1f, 0.2f, 0}, Vector3{0.3f, 1, 0.2f}));
    SplitOutcome o = s.ComputeSplit();
    ASSERT_EQ(o.status, SplitOutcome::Status::Cut);
    EXPECT_EQ(a["pos_triangles"], std::to_string(o.data->posMeshData.TriangleCount()));
    EXPECT_EQ(a["neg_vertices"], std::to_string(o.data->negMeshData.vertices.size()));
}

TEST_F(SplitTool, CapTextureRectangleIsApplied) {
    const ToolRun r = Execute(Fixture("cube.obj") + " --plane 0,0,0,0,1,0 --cap-uv 0.5,0.5,1,1" + Outputs());
    ASSERT_EQ(r.exitCode, 0) << r.out;
    const Orvan::Splitting::Tool::ObjMesh pos = Orvan::Splitting::Tool::ReadObj(Path("pos.obj"));
    ASSERT_EQ(pos.submeshNames.back(), "cap");
    // Goes through the indices of the last group instead of all vertices, because the rectangle
    // applies to the cap and not to the sides.
    for (int32_t i : pos.mesh.subMeshes.back()) {
        const Vector2 uv = pos.mesh.uv[static_cast<size_t>(i)];
        EXPECT_GE(uv.x, 0.5f);
        EXPECT_LE(uv.x, 1.0f);
        EXPECT_GE(uv.y, 0.5f);
    }
}

TEST_F(SplitTool, BadFilesAndPlanesExitWithCodeTwoAndAMessage) {
    // Each message is a fragment to be found in the output. For faults inside a file it includes
    // the file name and line, as in "broken_number.obj:2:", so the position is checked too.
    const struct {
        std::string args;
        std::string message;
    } cases[] = {
        {Fixture("missing.obj") + " --plane 0,0,0,0,1,0", "cannot be read"},
        {Fixture("broken_number.obj") + " --plane 0,0,0,0,1,0", "broken_number.obj:2: \"zero\" is not a number"},
        {Fixture("broken_index.obj") + " --plane 0,0,0,0,1,0", "broken_index.obj:4: position index 4 is outside"},
        {Fixture("no_faces.obj") + " --plane 0,0,0,0,1,0", "no faces"},
        {Fixture("cube.obj") + " --plane 0,0,0,0,1", "--plane needs 6"},
        {Fixture("cube.obj") + " --plane 0,0,0,0,inf,0", "\"inf\" is not a number"},
        {Fixture("cube.obj") + " --plane 0,0,0,0,0,0", "normal must not be zero"},
        {Fixture("cube.obj") + " --plane 0,0,x,0,1,0", "\"x\" is not a number"},
        {Fixture("cube.obj"), "--plane is required"},
        {Fixture("cube.obj") + " --plane 0,0,0,0,1,0 --cap-uv 0,0,1", "--cap-uv needs 4"},
        {Fixture("cube.obj") + " --plane 0,0,0,0,1,0 --bogus", "unknown option --bogus"},
    };
    for (const auto& c : cases) {
        // The output options are added only where a plane is given, so the case without one is
        // just the input file.
        const ToolRun r = Execute(c.args + (c.args.find("--plane") != std::string::npos ? Outputs() : std::string()));
        EXPECT_EQ(r.exitCode, 2) << c.args << "\n" << r.out;
        EXPECT_NE(r.out.find(c.message), std::string::npos) << c.args << "\n" << r.out;
        // A refused run must not print a result line as well, or a caller reading the JSON could
        // take it for a split.
        EXPECT_EQ(r.out.find("{\"cut\""), std::string::npos) << c.args;
    }
}

TEST_F(SplitTool, UnwritableOutputIsAnError) {
    // The missing directory is not created by the tool: the run has to fail.
    const ToolRun r = Execute(Fixture("cube.obj") + " --plane 0,0,0,0,1,0 --pos " + Path("no/such/dir/pos.obj") + " --neg " + Path("neg.obj"));
    EXPECT_EQ(r.exitCode, 2) << r.out;
    EXPECT_NE(r.out.find("cannot be written"), std::string::npos) << r.out;
}

TEST(ObjParser, FacesFansNegativeIndicesAndGroups) {
    // Negative indices count back from the last vertex read so far. With four vertices, -4 -2 -1
    // means 1, 3, 4.
    const Orvan::Splitting::Tool::ObjMesh m = Orvan::Splitting::Tool::ParseObj(
        "v 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\n"
        "g a\nf 1 2 3 4\n"
        "g b\nf -4 -2 -1\n"
        "g a\nf 1 3 4\n");
    // Groups are listed in order of first appearance, and coming back to "a" adds to the existing
    // group rather than opening a third.
    ASSERT_EQ(m.submeshNames, (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(m.mesh.subMeshes[0].size(), 9u);  // quad as two triangles, then the later "a" face
    EXPECT_EQ(m.mesh.subMeshes[1].size(), 3u);
    // The text has no normals or texture coordinates, and the parser leaves these arrays empty
    // instead of making values up.
    EXPECT_TRUE(m.mesh.normals.empty());
    EXPECT_TRUE(m.mesh.uv.empty());
    // Corners shared by several faces and by both groups stay one vertex each.
    EXPECT_EQ(m.mesh.vertices.size(), 4u);
}

namespace {

/// The cube fixture with every coordinate multiplied by `factor`, written to `path`.
void WriteScaledCube(const std::string& path, float factor) {
    Orvan::Splitting::Tool::ObjMesh cube = Orvan::Splitting::Tool::ReadObj(Fixture("cube.obj"));
    MeshData d = AsMeshData(cube);
    for (Vector3& v : d.vertices) v = v * factor;
    d.unfilteredSubmeshes.clear();
    // The conversion above leaves these counts empty, so they are made here from the lists, one
    // for each group.
    for (const auto& list : d.trianglesSubmeshes) d.unfilteredSubmeshes.push_back(static_cast<int32_t>(list.size()));
    Orvan::Splitting::Tool::WriteObj(path, d, cube.submeshNames);
}

}  // namespace

TEST_F(SplitTool, HelpIsUsageOnStandardOutputWithExitZero) {
    for (const char* flag : {"--help", "-h"}) {
        const ToolRun r = Execute(flag);
        EXPECT_EQ(r.exitCode, 0) << flag << "\n" << r.out;
        // Searching backwards from position 0 can match only at the very start, so this tests for
        // a prefix.
        EXPECT_EQ(r.out.rfind("usage: orvan-split", 0), 0u) << r.out;
        EXPECT_NE(r.out.find("Exit codes"), std::string::npos) << r.out;
    }
}

TEST_F(SplitTool, OptionValuesMayFollowAnEqualsSign) {
    const ToolRun r = Execute(Fixture("cube.obj") + " --plane=0,0.25,0,0,1,0 --pos=" + Path("pos.obj") + " --neg=" + Path("neg.obj"));
    ASSERT_EQ(r.exitCode, 0) << r.out;
    EXPECT_EQ(Json(r.out)["cut"], "true");
    EXPECT_TRUE(fs::exists(Path("pos.obj")));
    EXPECT_TRUE(fs::exists(Path("neg.obj")));
    // --async is a plain switch, so giving it a value is refused as a usage error.
    EXPECT_EQ(Execute(Fixture("cube.obj") + " --plane 0,0,0,0,1,0 --async=yes" + Outputs()).exitCode, 2);
}

TEST_F(SplitTool, OutputsThatNameOneFileOrTheInputAreRefused) {
    // Works on a copy because one case names the input as an output, and a failing check must not
    // cost the shared fixture.
    fs::copy_file(Fixture("cube.obj"), Path("cube.obj"));
    // The second pair spells one path in two ways, through "." and a "sub/.." that does not exist,
    // so comparing the texts would not catch it.
    const struct {
        std::string pos, neg;
        const char* message;
    } cases[] = {
        {Path("piece.obj"), Path("piece.obj"), "--pos and --neg name the same file"},
        {Path("piece.obj"), (dir / "." / "sub" / ".." / "piece.obj").string(), "--pos and --neg name the same file"},
        {Path("cube.obj"), Path("neg.obj"), "an output would overwrite the input"},
    };
    for (const auto& c : cases) {
        const ToolRun r = Execute(Path("cube.obj") + " --plane 0,0,0,0,1,0 --pos " + c.pos + " --neg " + c.neg);
        EXPECT_EQ(r.exitCode, 2) << c.neg << "\n" << r.out;
        EXPECT_NE(r.out.find(c.message), std::string::npos) << r.out;
    }
    EXPECT_FALSE(fs::exists(Path("piece.obj")));
    // 36 indices are the 12 triangles of the cube, so the refused run left a complete input
    // behind.
    EXPECT_EQ(Orvan::Splitting::Tool::ReadObj(Path("cube.obj")).mesh.IndexCount(), 36) << "the input is untouched";
}

TEST_F(SplitTool, AnUnwritableNegLeavesNoPosBehind) {
    const ToolRun r = Execute(Fixture("cube.obj") + " --plane 0,0,0,0,1,0 --pos " + Path("pos.obj") + " --neg " + Path("no/such/dir/neg.obj"));
    EXPECT_EQ(r.exitCode, 2) << r.out;
    EXPECT_NE(r.out.find("neg.obj: cannot be written"), std::string::npos) << r.out;
    // The positive path could be written, so this shows that a failure on one piece also takes
    // back the other. The pair is written whole or not at all.
    EXPECT_TRUE(fs::is_empty(dir)) << "neither the piece nor a temporary may stay";
}

TEST_F(SplitTool, AHugeNormalIsNormalisedBeforeItIsSquared) {
    // 3e38 squared is infinite in float; normalised first it is the diagonal plane x + y = 0.
    const ToolRun r = Execute(Fixture("cube.obj") + " --plane 0,0,0,3e38,3e38,0" + Outputs());
    ASSERT_EQ(r.exitCode, 0) << r.out;
    // Measures the files as written, so closedness and volume cover the writing as well as the
    // split.
    const Orvan::Splitting::Tool::Solid pos = Orvan::Splitting::Tool::Measure(Orvan::Splitting::Tool::ReadObj(Path("pos.obj")).mesh);
    const Orvan::Splitting::Tool::Solid neg = Orvan::Splitting::Tool::Measure(Orvan::Splitting::Tool::ReadObj(Path("neg.obj")).mesh);
    EXPECT_TRUE(pos.closed) << pos.firstOpenEdge;
    EXPECT_NEAR(pos.volume, 4.0, 1e-5) << "the cube of volume 8 is cut in halves";
    EXPECT_NEAR(neg.volume, 4.0, 1e-5);
}

TEST_F(SplitTool, AMeshFarSmallerThanTheTolerancesStillGetsItsCaps) {
    WriteScaledCube(Path("tiny.obj"), 1e-7f);
    const ToolRun r = Execute(Path("tiny.obj") + " --plane 0,0,0,0,1,0" + Outputs());
    ASSERT_EQ(r.exitCode, 0) << r.out;
    // One loop shows that the cut was closed even though the whole cube is smaller than a usual
    // fixed tolerance.
    EXPECT_EQ(Json(r.out)["cap_loops"], "1");
    for (const char* piece : {"pos.obj", "neg.obj"}) {
        const Orvan::Splitting::Tool::Solid solid = Orvan::Splitting::Tool::Measure(Orvan::Splitting::Tool::ReadObj(Path(piece)).mesh);
        EXPECT_TRUE(solid.closed) << piece << ": " << solid.firstOpenEdge;
        // The sides are 2e-7 long, so the volume is 8e-21 and each half 4e-21. The margin has to
        // be scaled as well: 1e-25 is one part in 40000, while a usual one such as 1e-5 would
        // accept any result.
        EXPECT_NEAR(solid.volume, 4e-21, 1e-25) << piece;
    }
}

TEST_F(SplitTool, PiecesThatCannotBeSoundAreReportedAndNotWritten) {
    // The coordinates of plus and minus 3e38 still fit in a float, so the file itself can be read.
    // Only the distance between them does not fit.
    WriteScaledCube(Path("huge.obj"), 3e38f);
    // The cube reaches from -1 to 1, so y = 1 holds its top face, and the plane through (1,1,0)
    // with normal (1,1,0) meets it only along the edge x = y = 1.
    const struct {
        std::string args;
        const char* problem;
    } cases[] = {
        // Interpolating across 6e38 overflows a float.
        {Path("huge.obj") + " --plane 0,1e38,0,0,1,0", "a vertex is not finite"},
        // Planes that only touch the cube: on a face, along an edge.
        {Fixture("cube.obj") + " --plane 0,1,0,0,1,0", "piece of a closed mesh is not closed"},
        {Fixture("cube.obj") + " --plane 1,1,0,1,1,0", "(nothing, or inside out)"},
    };
    for (const auto& c : cases) {
        const ToolRun r = Execute(c.args + Outputs());
        // Code 1 marks a split that was tried and given up, as distinct from code 2 for bad
        // arguments or files.
        EXPECT_EQ(r.exitCode, 1) << c.args << "\n" << r.out;
        EXPECT_NE(r.out.find("the split cannot be made soundly"), std::string::npos) << r.out;
        EXPECT_NE(r.out.find(c.problem), std::string::npos) << r.out;
        EXPECT_NE(r.out.find("nothing written"), std::string::npos) << r.out;
        EXPECT_FALSE(fs::exists(Path("pos.obj"))) << c.args;
        EXPECT_FALSE(fs::exists(Path("neg.obj"))) << c.args;
    }
}

TEST_F(SplitTool, OnlyRegularFilesAreRead) {
    // This device never reaches an end, so the kind of file has to be checked before reading, or
    // the run would not finish.
    const ToolRun r = Execute("/dev/zero --plane 0,0,0,0,1,0" + Outputs());
    EXPECT_EQ(r.exitCode, 2) << r.out;
    EXPECT_NE(r.out.find("/dev/zero: not a regular file"), std::string::npos) << r.out;
}
