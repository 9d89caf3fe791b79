// orvan-split IN.obj --plane PX,PY,PZ,NX,NY,NZ --pos POS.obj --neg NEG.obj
//             [--cap-uv MINU,MINV,MAXU,MAXV] [--async]
// Splits a mesh by a plane (point and normal, file space), writes both pieces, prints one line
// of JSON. Exit codes: 0 done (also when the plane misses: "cut": false, nothing written),
// 1 the pieces could not be sound (nothing written), 2 bad arguments, files or planes.

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>
#include <system_error>
#include <vector>

#include "platform/text/DecimalNumber.h"
#include "splitting/core/MeshSplitterBase.h"
#include "splitting/core/StagedSplit.h"
#include "splitting/tool/ObjFile.h"
#include "splitting/tool/PieceCheck.h"

using namespace Orvan::Splitting;

namespace {

constexpr const char* kUsage =
    "usage: orvan-split IN.obj --plane PX,PY,PZ,NX,NY,NZ --pos POS.obj --neg NEG.obj [--cap-uv MINU,MINV,MAXU,MAXV] [--async]";
constexpr const char* kHelp =
    "Splits IN.obj by the plane through (PX,PY,PZ) with normal (NX,NY,NZ), writes the piece on the\n"
    "normal's side to POS.obj and the other to NEG.obj, and prints one line of JSON.\n"
    "Options take their value as the next argument or after '=' (--plane=0,0,0,0,1,0).\n"
    "  --cap-uv MINU,MINV,MAXU,MAXV  texture rectangle of the cut faces (default 0,0,1,1)\n"
    "  --async                       compute the split on a worker thread\n"
    "  --help                        print this help and exit\n"
    "Exit codes: 0 done (also when the plane misses the mesh: nothing written), 1 the pieces could\n"
    "not be sound (nothing written), 2 bad arguments, files or planes.\n";

// A type of its own lets main print the usage line for mistakes in the arguments only; file and
// split errors are reported without it.
struct UsageError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Each comma starts another part, even at the end, so "1,2," has three parts, the last one empty.
// The count is compared after the loop so that the message can tell how many numbers were given.
std::vector<double> Numbers(const std::string& option, const std::string& text, size_t count) {
    std::vector<double> out;
    size_t start = 0;
    for (;;) {
        const size_t comma = text.find(',', start);
        const std::string part = text.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        double v = 0;
        if (!Engine::ParseDecimal(part, v))
            throw UsageError(option + ": \"" + part + "\" is not a number");
        out.push_back(v);
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    if (out.size() != count) throw UsageError(option + " needs " + std::to_string(count) + " comma-separated numbers, got " + std::to_string(out.size()));
    return out;
}

struct Options {
    std::string in, pos, neg;
    double point[3] = {0, 0, 0};
    /// Unit length, normalised in double precision: a float square of 3e38 would be infinite.
    double normal[3] = {0, 1, 0};
    Vector2 capMin{0, 0}, capMax{1, 1};
    bool async = false;
    bool help = false;
};

// Compares where the paths lead, not their spelling, so "a/../x.obj" and "x.obj" match if a is a
// plain directory. weakly_canonical is needed because the outputs may not exist yet. If it fails
// for either path, both are compared by text alone, after being made absolute.
bool SameFile(const std::string& a, const std::string& b) {
    std::error_code ea, eb;
    const std::filesystem::path pa = std::filesystem::weakly_canonical(a, ea), pb = std::filesystem::weakly_canonical(b, eb);
    return ea || eb ? std::filesystem::absolute(a).lexically_normal() == std::filesystem::absolute(b).lexically_normal() : pa == pb;
}

// Options may come in any order and a repeated one replaces the earlier value, so what is required
// is checked only after the loop. Help returns at once and skips those checks.
Options Parse(int argc, char** argv) {
    Options o;
    bool havePlane = false;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        std::optional<std::string> inlineValue;
        // Only words starting with "--" are split at '=', so an input named "a=b.obj" stays whole.
        // "--plane=0,0,0,0,1,0" leaves "--plane" in a and the numbers in inlineValue.
        if (const size_t equals = a.find('='); a.rfind("--", 0) == 0 && equals != std::string::npos) {
            inlineValue = a.substr(equals + 1);
            a.resize(equals);
        }
        // Moves the loop's own i past the argument it takes, so it must be called once per option.
        // The next argument is taken even if it starts with '-', which lets "--plane -1,0,0,0,1,0"
        // work.
        auto value = [&]() -> std::string {
            if (inlineValue) return *inlineValue;
            if (i + 1 >= argc) throw UsageError(a + " needs a value");
            return argv[++i];
        };
        // Refuses "--async=1" instead of quietly dropping the value.
        auto noValue = [&] {
            if (inlineValue) throw UsageError(a + " takes no value");
        };
        if (a == "--help" || a == "-h") {
            noValue();
            o.help = true;
            return o;
        } else if (a == "--plane") {
            const auto v = Numbers(a, value(), 6);
            const double length = std::hypot(v[3], v[4], v[5]);
            // Besides a zero normal this stops a length that overflows to infinity, since dividing
            // by it would turn the normal into zeros or NaN.
            if (!(length > 0) || !std::isfinite(length)) throw UsageError("--plane: the normal must not be zero");
            for (int k = 0; k < 3; ++k) {
                o.point[k] = v[static_cast<size_t>(k)];
                // A normal of 0,3,4 has length 5 and is stored as 0, 0.6, 0.8.
                o.normal[k] = v[static_cast<size_t>(k) + 3] / length;
            }
            havePlane = true;
        } else if (a == "--pos") {
            o.pos = value();
        } else if (a == "--neg") {
            o.neg = value();
        } else if (a == "--cap-uv") {
            const auto v = Numbers(a, value(), 4);
            o.capMin = {static_cast<float>(v[0]), static_cast<float>(v[1])};
            o.capMax = {static_cast<float>(v[2]), static_cast<float>(v[3])};
        } else if (a == "--async") {
            noValue();
            o.async = true;
        } else if (!a.empty() && a[0] == '-') {
            throw UsageError("unknown option " + a);
        } else if (o.in.empty()) {
            o.in = a;
        } else {
            throw UsageError("more than one input file");
        }
    }
    if (o.in.empty()) throw UsageError("no input file");
    if (!havePlane) throw UsageError("--plane is required");
    // An empty value, as in "--pos=", counts as not given.
    if (o.pos.empty() || o.neg.empty()) throw UsageError("--pos and --neg are required");
    // With one name for both outputs, the second rename in WriteBoth would replace the first
    // piece.
    if (SameFile(o.pos, o.neg)) throw UsageError("--pos and --neg name the same file " + o.pos);
    if (SameFile(o.in, o.pos) || SameFile(o.in, o.neg)) throw UsageError("an output would overwrite the input " + o.in);
    return o;
}

/// Where the split happens: the mesh moved to the origin and scaled by a power of two to about
/// unit size, so that the splitter's tolerances are relative to the mesh, whatever its units.
struct SplitFrame {
    double centre[3] = {0, 0, 0};
    double scale = 1;

    explicit SplitFrame(const MeshSnapshot& mesh) {
        // Without vertices there is no box to measure and vertices[0] would not exist; the frame
        // then changes nothing.
        if (mesh.vertices.empty()) return;
        double low[3], high[3];
        // Starts from a real vertex, not from zero, or the box of a mesh far from the origin would
        // stretch back to it.
        for (int k = 0; k < 3; ++k) low[k] = high[k] = Component(mesh.vertices[0], k);
        for (const Vector3& v : mesh.vertices) {
            for (int k = 0; k < 3; ++k) {
                low[k] = std::min(low[k], Component(v, k));
                high[k] = std::max(high[k], Component(v, k));
            }
        }
        // The longest side sets the scale. For an extent of 100, ilogb gives 6 and the scale is
        // 1/64, so the mesh becomes 1.5625 long; within the clamp the result lies from 1 up to,
        // but not including, 2. If all vertices coincide, the extent is 0 and the scale stays 1.
        double extent = 0;
        for (int k = 0; k < 3; ++k) {
            centre[k] = 0.5 * low[k] + 0.5 * high[k];
            extent = std::max(extent, high[k] - low[k]);
        }
        // Powers of two scale exactly; the bound keeps the scale and its inverse normal floats.
        if (extent > 0) scale = std::ldexp(1.0, std::clamp(-std::ilogb(extent), -120, 120));
    }
    static double Component(const Vector3& v, int k) { return k == 0 ? v.x : k == 1 ? v.y : v.z; }

    // The offset is already multiplied by the scale, which fits a transform that scales before it
    // moves. With centre 10 and scale 0.25, a coordinate of 14 becomes 3.5 - 2.5 = 1, the same as
    // (14 - 10) * 0.25.
    Matrix4x4 LocalToSplit() const {
        const Vector3 offset{static_cast<float>(-centre[0] * scale), static_cast<float>(-centre[1] * scale),
                             static_cast<float>(-centre[2] * scale)};
        const float s = static_cast<float>(scale);
        return TRS(offset, Quaternion::Identity(), Vector3{s, s, s});
    }
    // The plane has to go through the same frame as the mesh, or it would cut somewhere else. The
    // centre is subtracted in double before narrowing to float, so a point far from the origin
    // keeps its small digits. The normal needs no change, because the frame only moves and scales
    // evenly.
    PointPlane Plane(const Options& o) const {
        const Vector3 point{static_cast<float>((o.point[0] - centre[0]) * scale), static_cast<float>((o.point[1] - centre[1]) * scale),
                            static_cast<float>((o.point[2] - centre[2]) * scale)};
        return PointPlane(point, Vector3{static_cast<float>(o.normal[0]), static_cast<float>(o.normal[1]), static_cast<float>(o.normal[2])});
    }
};

/// Both pieces reach their names or neither does: each is written beside its name first.
void WriteBoth(const Options& o, const MeshData& pos, const MeshData& neg, const std::vector<std::string>& names) {
    // The temporary files lie in the same directory as the final ones, so the renames below need
    // not move data between file systems.
    const std::string posTemporary = o.pos + ".tmp", negTemporary = o.neg + ".tmp";
    // Used on each failure path, whether or not both files exist yet; its own errors are dropped
    // so that the first failure is the one reported.
    const auto discard = [&] {
        std::error_code ignored;
        std::filesystem::remove(posTemporary, ignored);
        std::filesystem::remove(negTemporary, ignored);
    };
    const auto write = [&](const std::string& temporary, const std::string& name, const MeshData& piece) {
        try {
            Tool::WriteObj(temporary, piece, names);
        } catch (const std::exception&) {
            // WriteObj's message would name the temporary file, so it is replaced by one with the
            // name the user gave.
            discard();
            throw std::runtime_error(name + ": cannot be written");
        }
    };
    write(posTemporary, o.pos, pos);
    write(negTemporary, o.neg, neg);
    std::error_code error;
    std::filesystem::rename(posTemporary, o.pos, error);
    // The second rename is tried only after the first has worked. If it fails, the first piece is
    // taken away again so that no single half is left.
    if (!error) {
        std::filesystem::rename(negTemporary, o.neg, error);
        // A separate code is needed, as a successful remove would clear error and hide the failed
        // rename from the test below.
        std::error_code ignored;
        if (error) std::filesystem::remove(o.pos, ignored);
    }
    if (error) {
        discard();
        throw std::runtime_error("cannot write the pieces: " + error.message());
    }
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    try {
        options = Parse(argc, argv);
    } catch (const UsageError& e) {
        std::cerr << "orvan-split: " << e.what() << "\n" << kUsage << "\n";
        return 2;
    }
    if (options.help) {
        std::cout << kUsage << "\n" << kHelp;
        return 0;
    }
    try {
        const Tool::ObjMesh obj = Tool::ReadObj(options.in);
        MeshSplitterBase splitter(options.capMin, options.capMax);

        const SplitFrame frame(obj.mesh);
        // The clock starts after reading and framing, so split_ms covers AllocateMemory and the
        // compute stage, but not parsing, checking or writing.
        const auto start = std::chrono::steady_clock::now();
        splitter.AllocateMemory(obj.mesh, frame.LocalToSplit(), Quaternion::Identity(), frame.Plane(options));
        // --async: the snapshot is taken here, the compute stage runs on a worker thread and
        // hands its outcome back.
        SplitOutcome outcome = options.async ? ComputeSplitAsync(splitter).get() : splitter.ComputeSplit();
        // Taken after get() has waited for the worker, so an asynchronous run includes the cost of
        // the thread.
        const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        if (outcome.status == SplitOutcome::Status::Failed) throw std::runtime_error(options.in + ": " + outcome.error);

        // Failed has been thrown by now, so anything other than Cut is reported as a miss.
        // outcome.data is read only when cut is true.
        const bool cut = outcome.status == SplitOutcome::Status::Cut;
        if (cut) {
            // The check compares with the mesh as it was read, so the pieces must be in its units,
            // not in those of the frame. It runs before WriteBoth so that a refused split leaves
            // existing output files untouched.
            if (const std::string unsound = Tool::CheckPieces(obj.mesh, outcome.data->posMeshData, outcome.data->negMeshData);
                !unsound.empty()) {
                std::cerr << "orvan-split: " << options.in << ": the split cannot be made soundly: " << unsound
                          << "; nothing written\n";
                return 1;
            }
            WriteBoth(options, outcome.data->posMeshData, outcome.data->negMeshData, obj.submeshNames);
        }
        // Formatting in a separate stream keeps fixed and the precision from sticking to
        // std::cout. They affect only split_ms, where 1.5 prints as 1.500000; the counts are
        // integers.
        std::ostringstream json;
        json.precision(6);
        json << std::fixed;
        json << "{\"cut\":" << (cut ? "true" : "false") << ",\"in_triangles\":" << obj.mesh.IndexCount() / 3
             << ",\"in_vertices\":" << obj.mesh.vertices.size()
             << ",\"pos_triangles\":" << (cut ? outcome.data->posMeshData.TriangleCount() : 0)
             << ",\"pos_vertices\":" << (cut ? outcome.data->posMeshData.vertices.size() : 0)
             << ",\"neg_triangles\":" << (cut ? outcome.data->negMeshData.TriangleCount() : 0)
             << ",\"neg_vertices\":" << (cut ? outcome.data->negMeshData.vertices.size() : 0) << ",\"cap_loops\":" << outcome.capLoops
             << ",\"split_ms\":" << ms << "}";
        std::cout << json.str() << std::endl;
        return 0;
    } catch (const std::exception& e) {
        std::cerr << "orvan-split: " << e.what() << "\n";
        return 2;
    }
}
