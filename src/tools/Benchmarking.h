#pragma once
// Times the static splitter: on "Jump" it cuts fresh copies of a mesh template in two, one after
// another on the main thread, and logs each time and the average.
#include <cstdint>
#include <memory>

#include "platform/engine/Behaviour.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Transform.h"
#include "platform/render/MeshRenderer.h"
#include "splitting/MeshSplitter.h"

namespace Orvan::Demo {

class Benchmarking final : public Engine::Behaviour {
    ENGINE_COMPONENT(Benchmarking)
public:
    /// Copies cut per run.
    std::int32_t amountOfLoops = 5;
    /// The template copied for each cut (its mesh filter's mesh is cut).
    Engine::Ref<Engine::GameObject> meshPrefab;
    /// The filter of the copy being cut.
    Engine::Ref<Engine::MeshFilter> targetFilter;
    /// The cut plane (up axis is the normal); moved onto each copy.
    Engine::Ref<Engine::Transform> targetPlane;
    /// Milliseconds of the last run, summed over its cuts.
    float total = 0.0f;
    /// Use CapUVMin and CapUVMax for the splitter's cap texture rectangle (else 0..1).
    bool CustomUVRange = false;
    Engine::Vector2 CapUVMin{0, 0};
    Engine::Vector2 CapUVMax{1, 1};

    /// One run (the "Jump" button's work); logs every cut and "Average (ms): " with the mean.
    void Run();

    void DescribeFields(Engine::FieldVisitor& v) override;

protected:
    void Update() override;

private:
    std::shared_ptr<Splitting::MeshSplitter> meshSplitter;
};

}  // namespace Orvan::Demo
