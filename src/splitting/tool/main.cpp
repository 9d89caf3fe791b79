// orvan-split IN.obj --plane PX,PY,PZ,NX,NY,NZ --pos POS.obj --neg NEG.obj
//             [--cap-uv MINU,MINV,MAXU,MAXV] [--async]
// Splits a mesh by a plane (point and normal, file space), writes both pieces, prints one line
// of JSON. Exit codes: 0 done (also when the plane misses: "cut": false, nothing written),
// 2 bad arguments, files or planes.

#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "splitting/core/MeshSplitterBase.h"
#include "splitting/core/StagedSplit.h"
#include "splitting/tool/ObjFile.h"

using namespace Orvan::Splitting;

namespace {

constexpr const char* kUsage =
    "usage: orvan-split IN.obj --plane PX,PY,PZ,NX,NY,NZ --pos POS.obj --neg NEG.obj [--cap-uv MINU,MINV,MAXU,MAXV] [--async]";

struct UsageError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

std::vector<float> Numbers(const std::string& option, const std::string& text, size_t count) {
    std::vector<float> out;
    size_t start = 0;
    for (;;) {
        const size_t comma = text.find(',', start);
        const std::string part = text.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        float v = 0;
        const auto [end, ec] = std::from_chars(part.data(), part.data() + part.size(), v);
        if (part.empty() || ec != std::errc() || end != part.data() + part.size())
            throw UsageError(option + ": \"" + part + "\" is not a number");
        if (!std::isfinite(v)) throw UsageError(option + ": \"" + part + "\" is not finite");
        out.push_back(v);
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    if (out.size() != count) throw UsageError(option + " needs " + std::to_string(count) + " comma-separated numbers, got " + std::to_string(out.size()));
    return out;
}

struct Options {
    std::string in, pos, neg;
    PointPlane plane;
    Vector2 capMin{0, 0}, capMax{1, 1};
    bool async = false;
};

Options Parse(int argc, char** argv) {
    Options o;
    bool havePlane = false;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        auto value = [&]() -> std::string {
            if (i + 1 >= argc) throw UsageError(a + " needs a value");
            return argv[++i];
        };
        if (a == "--plane") {
            const auto v = Numbers(a, value(), 6);
            const Vector3 n{v[3], v[4], v[5]};
            if (!(SqrMagnitude(n) > 0.0f)) throw UsageError("--plane: the normal must not be zero");
            o.plane = PointPlane(Vector3{v[0], v[1], v[2]}, n);
            havePlane = true;
        } else if (a == "--pos") {
            o.pos = value();
        } else if (a == "--neg") {
            o.neg = value();
        } else if (a == "--cap-uv") {
            const auto v = Numbers(a, value(), 4);
            o.capMin = {v[0], v[1]};
            o.capMax = {v[2], v[3]};
        } else if (a == "--async") {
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
    if (o.pos.empty() || o.neg.empty()) throw UsageError("--pos and --neg are required");
    return o;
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
    try {
        const Tool::ObjMesh obj = Tool::ReadObj(options.in);
        MeshSplitterBase splitter(options.capMin, options.capMax);

        const auto start = std::chrono::steady_clock::now();
        splitter.AllocateMemory(obj.mesh, Matrix4x4::Identity(), Quaternion::Identity(), options.plane);
        // --async: the snapshot is taken here, the compute stage runs on a worker thread and
        // hands its outcome back.
        SplitOutcome outcome = options.async ? ComputeSplitAsync(splitter).get() : splitter.ComputeSplit();
        const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        if (outcome.status == SplitOutcome::Status::Failed) throw std::runtime_error(options.in + ": " + outcome.error);

        const bool cut = outcome.status == SplitOutcome::Status::Cut;
        if (cut) {
            Tool::WriteObj(options.pos, outcome.data->posMeshData, obj.submeshNames);
            Tool::WriteObj(options.neg, outcome.data->negMeshData, obj.submeshNames);
        }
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
    } catch (const SplitRequestError& e) {
        std::cerr << "orvan-split: " << e.what() << "\n";
        return 2;
    } catch (const std::exception& e) {
        std::cerr << "orvan-split: " << e.what() << "\n";
        return 2;
    }
}
