/*
 * Times mesh cuts on demand and logs the results. Update calls Run when the jump button goes down;
 * Run checks its settings, then for each pass spawns a copy, moves the plane onto it, times one
 * cut and destroys the copy. The splitter, the filter and the running total are members, so they
 * keep the values of the last pass after Run returns.
 */
#include "tools/Benchmarking.h"

#include <chrono>
#include <cstdio>

#include "platform/engine/Log.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/TemplateCopy.h"
#include "splitting/EngineMeshData.h"
#include "tools/InputController.h"

namespace Orvan::Demo {

void Benchmarking::DescribeFields(Engine::FieldVisitor& v) {
    v("amountOfLoops", amountOfLoops);
    v("meshPrefab", meshPrefab);
    v("targetFilter", targetFilter);
    v("targetPlane", targetPlane);
    v("total", total);
    v("CustomUVRange", CustomUVRange);
    v("CapUVMin", CapUVMin);
    v("CapUVMax", CapUVMax);
}

void Benchmarking::Update() {
    if (InputController::JumpButtonDown()) Run();
}

void Benchmarking::Run() {
    const auto missing = [this](const char* field) {
        Engine::Log::Error("Benchmarking on \"" + GetGameObject().Name() + "\": " + field + " is not set", this);
    };
    if (!meshPrefab) return missing("meshPrefab");
    if (!targetPlane) return missing("targetPlane");
    // Also keeps the average at the end from dividing by zero.
    if (amountOfLoops < 1) {
        Engine::Log::Error("Benchmarking on \"" + GetGameObject().Name() + "\": amountOfLoops must be 1 or more, is " +
                               std::to_string(amountOfLoops),
                           this);
        return;
    }
    total = 0.0f;
    for (std::int32_t i = 0; i < amountOfLoops; ++i) {
        // A new splitter for each pass, so no cut starts with what an earlier splitter object
        // still held.
        meshSplitter = CustomUVRange ? std::make_shared<Splitting::MeshSplitter>(Splitting::Vector2{CapUVMin.x, CapUVMin.y},
                                                                                 Splitting::Vector2{CapUVMax.x, CapUVMax.y})
                                     : std::make_shared<Splitting::MeshSplitter>();
        // Each copy stands 2 units above the one before: pass 3 is placed at height 6.
        Engine::GameObject& copy =
            Engine::Instantiate(*meshPrefab, nullptr, Engine::Vectors::Up * (2.0f * static_cast<float>(i)), Engine::IdentityRotation());
        targetFilter = copy.GetComponentInChildren<Engine::MeshFilter>(true);
        if (!targetFilter || !targetFilter->sharedMesh) {
            // This return skips the Destroy at the end of the loop, so the copy has to be removed
            // here. The run stops without logging an average.
            Engine::Destroy(copy);
            return missing("a mesh filter with a mesh in meshPrefab");
        }
        // Must come before the plane is built from the transform. Only the position changes; the
        // rotation, and so the cut direction, stays as set.
        targetPlane->SetPosition(copy.GetTransform().Position());
        const Splitting::PointPlane plane(Splitting::ToCore(targetPlane->Position()), Splitting::ToCore(targetPlane->Rotation()));

        // Spawning and logging stay outside the timed span. A cut that misses still adds its time
        // to the total.
        const auto started = std::chrono::steady_clock::now();
        const bool cut = meshSplitter->SplitMesh(*targetFilter, plane).has_value();
        const float ms = std::chrono::duration<float, std::milli>(std::chrono::steady_clock::now() - started).count();
        total += ms;
        char line[160];
        // snprintf stops at the buffer size, so a long mesh name shortens the line instead of
        // running past it.
        std::snprintf(line, sizeof line, "Benchmarking: split %d of %d, \"%s\" (%zu triangles): %.3f ms%s", i + 1, amountOfLoops,
                      targetFilter->sharedMesh->Name().c_str(), targetFilter->sharedMesh->TriangleCount(), ms, cut ? "" : " (the plane missed)");
        Engine::Log::Info(line, this);
        // The copy was only the input of the cut: a pile of them would be drawn every frame.
        Engine::Destroy(copy);
    }
    char average[64];
    std::snprintf(average, sizeof average, "Average (ms): %.3f", total / static_cast<float>(amountOfLoops));
    Engine::Log::Info(average, this);
}

}  // namespace Orvan::Demo
