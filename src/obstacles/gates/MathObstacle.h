#pragma once
// A math gate: an arithmetic question over a row of answer panels, one of which carries the right
// result. The question and the numbers are drawn once, when the gate starts, from the engine's
// seedable generator; judging a struck panel is MathObstacleAnalyzeRaycastSystem's work.
#include <cstdint>
#include <string>
#include <vector>

#include "obstacles/gates/MathAnswer.h"
#include "platform/engine/Behaviour.h"
#include "platform/engine/Ref.h"
#include "platform/render/TextLabel3D.h"

namespace Pellwick {

class MathObstacle final : public Engine::Behaviour {
    ENGINE_COMPONENT(MathObstacle)
public:
    /// The operation of the question.
    enum class MathType : std::int32_t { None = 0, Sum = 1, Multiplying = 2, Division = 3, Sub = 4 };

    /// Operation of the question.
    MathType CurrentMathType = MathType::Sum;
    /// The gate's answer panels, in a fixed order.
    std::vector<Engine::Ref<MathAnswer>> Answers;
    /// Shows the question; faded out and hidden after the choice.
    Engine::Ref<Engine::TextLabel3D> Question;
    /// Bounds of the first operand: lower inclusive, upper exclusive.
    std::int32_t MinNumberFirstNumber = 1;
    std::int32_t MaxNumberFirstNumber = 9;
    /// Bounds of the second operand: lower inclusive, upper exclusive.
    std::int32_t MinNumberSecondNumber = 1;
    std::int32_t MaxNumberSecondNumber = 9;
    /// Magnitude of the downward offset of the first wrong panel: it lies 2 to this below the
    /// right result (the value is negated into the draw's lower bound, so it should be positive).
    std::int32_t AnswerDifferenceMin = -10;
    /// Later wrong panels lie 1 to this - 1 above the right result.
    std::int32_t AnswerDifferenceMax = 10;
    /// Duration of the question's fade-out, seconds.
    float HideTime = 1;

    /// Draws the operands, writes the question and fills the panels, one of them right (a divisor
    /// of 0 drawn for Division becomes 1, with a warning). Throws
    /// std::out_of_range for an operation outside Sum..Sub, leaving the texts as authored.
    void Init();
    /// The question for the operands ("3+5=?"); std::out_of_range for an unknown operation.
    std::string GetQuestionText(int firstNumber, int secondNumber) const;
    /// The right result: integer arithmetic except Division, which divides as floats;
    /// std::out_of_range for an unknown operation.
    float GetCorrectAnswer(int firstNumber, int secondNumber) const;

    void DescribeFields(Engine::FieldVisitor& v) override;

protected:
    /// Init, once; a gate it cannot draw is reported and keeps its authored texts.
    void Start() override;
};

}  // namespace Pellwick

template <>
struct Engine::EnumNames<Pellwick::MathObstacle::MathType> {
    static constexpr const char* names[] = {"None", "Sum", "Multiplying", "Division", "Sub"};
};
