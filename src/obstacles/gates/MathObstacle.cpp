/*
 * Draws one arithmetic question and spreads its right result and the wrong ones over the gate's
 * panels. Start calls Init, which draws the operands, has GetQuestionText and GetCorrectAnswer
 * work from the same pair, and passes each panel its number and flag through MathAnswer::Init. An
 * unknown operation travels as an exception from those helpers up to Start, where it ends as a log
 * line.
 */
#include "obstacles/gates/MathObstacle.h"

#include <stdexcept>

#include "platform/engine/Log.h"
#include "platform/engine/Random.h"

namespace Pellwick {

namespace {
std::out_of_range UnknownOperation(MathObstacle::MathType type) {
    return std::out_of_range("MathObstacle.CurrentMathType: no operation for value " +
                             std::to_string(static_cast<std::int32_t>(type)));
}
}  // namespace

// Catches the exception here so that a gate with a bad operation costs only an error line.
void MathObstacle::Start() {
    try {
        Init();
    } catch (const std::out_of_range& error) {
        Engine::Log::Error(error.what(), this);
    }
}

void MathObstacle::Init() {
    const int firstNumber = Engine::Random::Range(MinNumberFirstNumber, MaxNumberFirstNumber);
    int secondNumber = Engine::Random::Range(MinNumberSecondNumber, MaxNumberSecondNumber);
    // Has to come before the question is built, so that the text and the result both use the
    // replaced divisor.
    if (CurrentMathType == MathType::Division && secondNumber == 0) {
        // Bounds that reach 0 would put an infinite answer on a panel; divide by 1 instead.
        Engine::Log::Warning("MathObstacle: divisor 0 drawn, 1 used", this);
        secondNumber = 1;
    }
    // Built before any label or panel is written: an unknown operation throws here, while the gate
    // still shows its authored texts.
    const std::string question = GetQuestionText(firstNumber, secondNumber);
    if (Engine::TextLabel3D* label = Question.Get()) {
        label->text = question;
    } else {
        Engine::Log::Error("MathObstacle.Question is not set", this);
    }
    const float correct = GetCorrectAnswer(firstNumber, secondNumber);

    // The upper bound is exclusive, so with three panels the index is 0, 1 or 2.
    const int rightIndex = Engine::Random::Range(0, static_cast<int>(Answers.size()));
    bool wrongFilled = false;
    // With a right result of 8 and rightIndex 1, panel 0 gets a number below 8, panel 1 gets 8 and
    // panel 2 gets a number above 8.
    for (int i = 0; i < static_cast<int>(Answers.size()); ++i) {
        MathAnswer* answer = Answers[static_cast<std::size_t>(i)].Get();
        if (i == rightIndex) {
            if (answer) answer->Init(correct, true);
            continue;
        }
        // The first wrong panel lies below the right result, every later one above it; both
        // draws are made for the later panels so the sequence of numbers stays the same.
        int offset = Engine::Random::Range(-AnswerDifferenceMin, -1);
        if (wrongFilled) offset = Engine::Random::Range(1, AnswerDifferenceMax);
        if (answer) {
            // The offset is whole, so a wrong panel keeps the fraction of the right one: 7/2 gives
            // 3.5, and an offset of 4 shows 7.5. The decimals therefore do not give the answer
            // away.
            answer->Init(correct + static_cast<float>(offset), false);
        } else {
            Engine::Log::Error("MathObstacle.Answers[" + std::to_string(i) + "] is not set", this);
        }
        // Set for an unset panel too, so an empty slot uses up the low number and the panels after
        // it get high ones.
        wrongFilled = true;
    }
}

std::string MathObstacle::GetQuestionText(int firstNumber, int secondNumber) const {
    const char* sign = nullptr;
    switch (CurrentMathType) {
        case MathType::Sum: sign = "+"; break;
        case MathType::Multiplying: sign = "*"; break;
        case MathType::Division: sign = "/"; break;
        case MathType::Sub: sign = "-"; break;
        default: throw UnknownOperation(CurrentMathType);
    }
    return std::to_string(firstNumber) + sign + std::to_string(secondNumber) + "=?";
}

float MathObstacle::GetCorrectAnswer(int firstNumber, int secondNumber) const {
    switch (CurrentMathType) {
        case MathType::Sum: return static_cast<float>(firstNumber + secondNumber);
        case MathType::Multiplying: return static_cast<float>(firstNumber * secondNumber);
        // Both operands are converted first, since integer division would turn 7/2 into 3 instead
        // of 3.5.
        case MathType::Division: return static_cast<float>(firstNumber) / static_cast<float>(secondNumber);
        case MathType::Sub: return static_cast<float>(firstNumber - secondNumber);
        default: throw UnknownOperation(CurrentMathType);
    }
}

void MathObstacle::DescribeFields(Engine::FieldVisitor& v) {
    v("CurrentMathType", CurrentMathType);
    v("Answers", Answers);
    v("Question", Question);
    v("MinNumberFirstNumber", MinNumberFirstNumber);
    v("MaxNumberFirstNumber", MaxNumberFirstNumber);
    v("MinNumberSecondNumber", MinNumberSecondNumber);
    v("MaxNumberSecondNumber", MaxNumberSecondNumber);
    v("AnswerDifferenceMin", AnswerDifferenceMin);
    v("AnswerDifferenceMax", AnswerDifferenceMax);
    v("HideTime", HideTime);
}

}  // namespace Pellwick
