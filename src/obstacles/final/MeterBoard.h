#pragma once
// The final stage's board of result categories, lowest (index 0) to highest.
#include <vector>

#include "obstacles/final/ResultView.h"
#include "platform/engine/Behaviour.h"
#include "platform/engine/Transform.h"

namespace Pellwick {

class MeterBoard final : public Engine::Behaviour {
    ENGINE_COMPONENT(MeterBoard)
public:
    /// The categories' data, for laying the board out.
    std::vector<ResultStat> ResultStats;
    /// Template of one category view, for laying the board out.
    Engine::Ref<ResultView> Prefab;
    /// Parent of the category views.
    Engine::Ref<Engine::Transform> Root;
    /// Extent of the board, units.
    Engine::Vector2 Size{0, 0};
    /// The category views from the lowest on the board (index 0) to the highest; the index is
    /// the measured result stored as Progress.MaxIQ.
    std::vector<Engine::Ref<ResultView>> Results;

    void DescribeFields(Engine::FieldVisitor& v) override {
        v("ResultStats", ResultStats);
        v("Prefab", Prefab);
        v("Root", Root);
        v("Size", Size);
        v("Results", Results);
    }
};

}  // namespace Pellwick
