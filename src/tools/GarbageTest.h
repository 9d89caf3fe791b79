#pragma once
// An allocation probe: it holds two arrays of `size` elements; A re-allocates the vector array and
// B the record array. C++ has no garbage collector, so the old array is freed on the spot, which
// the log line says.
#include <cstdint>
#include <vector>

#include "platform/engine/Behaviour.h"
#include "platform/engine/Math.h"

namespace Orvan::Demo {

class GarbageTest final : public Engine::Behaviour {
    ENGINE_COMPONENT(GarbageTest)
public:
    /// A vector and a whole number, as small records go.
    struct Record {
        Engine::Vector3 position{0, 0, 0};
        std::int32_t value = 0;
    };

    /// Elements of each array.
    std::int32_t size = 100000;

    const std::vector<Engine::Vector3>& Vectors() const { return _vectors; }
    const std::vector<Record>& Records() const { return _records; }
    /// The A and B keys' work; each logs what it allocated and freed.
    void ReallocateVectors();
    void ReallocateRecords();

    void DescribeFields(Engine::FieldVisitor& v) override { v("size", size); }

protected:
    void Start() override;
    void Update() override;

private:
    std::vector<Engine::Vector3> _vectors;
    std::vector<Record> _records;
};

}  // namespace Orvan::Demo
