// Drawing a gate's question and numbers: the operations, the panel labels, where the wrong
// answers lie, repeatability from the seed, and a gate whose operation is unknown.
#include <cstdio>
#include <stdexcept>

#include "MathGateFixture.h"
#include "platform/engine/Log.h"
#include "platform/engine/Random.h"

namespace MathTests {
namespace {

using MathType = Pellwick::MathObstacle::MathType;

// One arithmetic case. The answer is a float because division keeps its fraction: 7/2 must give
// 3.5, not the integer 3.
struct OperationCase {
    MathType type;
    int first, second;
    const char* question;
    float answer;
};

class Operations : public ::testing::TestWithParam<OperationCase> {};

TEST_P(Operations, QuestionAndRightResult) {
    const OperationCase& c = GetParam();
    Pellwick::MathObstacle gate;
    gate.CurrentMathType = c.type;
    EXPECT_EQ(gate.GetQuestionText(c.first, c.second), c.question);
    EXPECT_FLOAT_EQ(gate.GetCorrectAnswer(c.first, c.second), c.answer);
}

// The last case puts the smaller number first, so the operands must stay in the given order and
// the result may go below zero: 3-8 gives -5.
INSTANTIATE_TEST_SUITE_P(EachOperation, Operations,
                         ::testing::Values(OperationCase{MathType::Sum, 3, 5, "3+5=?", 8},
                                           OperationCase{MathType::Multiplying, 4, 6, "4*6=?", 24},
                                           OperationCase{MathType::Division, 7, 2, "7/2=?", 3.5f},
                                           OperationCase{MathType::Division, 8, 3, "8/3=?", 8.0f / 3.0f},
                                           OperationCase{MathType::Sub, 3, 8, "3-8=?", -5}));

// Both the text and the result must throw for None and for the cast value 9, so neither can fall
// back silently to some operation.
TEST(Operations, UnknownOperationIsOutOfRange) {
    Pellwick::MathObstacle gate;
    for (MathType type : {MathType::None, static_cast<MathType>(9)}) {
        gate.CurrentMathType = type;
        EXPECT_THROW((void)gate.GetQuestionText(1, 2), std::out_of_range);
        EXPECT_THROW((void)gate.GetCorrectAnswer(1, 2), std::out_of_range);
    }
}

struct TextCase {
    float number;
    const char* text;
};

class PanelLabel : public ::testing::TestWithParam<TextCase> {};

TEST_P(PanelLabel, ZeroPointHashPattern) { EXPECT_EQ(Pellwick::AnswerText(GetParam().number), GetParam().text); }

// Halves round away from zero, so 0.25 gives 0.3 and -0.25 gives -0.3. 0.35f is stored slightly
// below 0.35 and must still give 0.4. A zero decimal is dropped (9.96 gives 10, 2.04 gives 2), and
// a negative number that rounds to zero loses its minus sign (-0.04 gives 0).
INSTANTIATE_TEST_SUITE_P(Numbers, PanelLabel,
                         ::testing::Values(TextCase{3.5f, "3.5"}, TextCase{8.0f / 3.0f, "2.7"}, TextCase{12, "12"},
                                           TextCase{0, "0"}, TextCase{-5, "-5"}, TextCase{-1.5f, "-1.5"},
                                           TextCase{0.25f, "0.3"}, TextCase{0.35f, "0.4"}, TextCase{-0.25f, "-0.3"},
                                           TextCase{9.96f, "10"}, TextCase{2.04f, "2"}, TextCase{-0.04f, "0"},
                                           TextCase{1.0f / 3.0f + 99, "99.3"}));

/// The operands written in a question ("7/2=?" gives 7 and 2).
bool ParseQuestion(const std::string& text, int& first, char& sign, int& second) {
    // sscanf returns the number of converted fields, so 3 means both operands and the sign were
    // read; the literal =? after them does not count towards it.
    return std::sscanf(text.c_str(), "%d%c%d=?", &first, &sign, &second) == 3;
}

class Drawing : public GateScene {};

TEST_F(Drawing, OneRightPanelFirstWrongBelowLaterWrongAbove) {
    // Each panel count with several seeds, so the right panel lands at every index.
    for (int count = 1; count <= 3; ++count) {
        // Counts how often the right answer landed on each index, for the check after all seeds
        // have run.
        std::vector<int> rightSeen(static_cast<std::size_t>(count), 0);
        for (std::uint64_t seed = 1; seed <= 40; ++seed) {
            Gate gate = MakeGate(10.0f * static_cast<float>(seed), count);
            // Replaces the fixture's 5 and 6 with a wider range, so that the wrong answers can
            // spread; the offsets expected below belong to these two values.
            gate.obstacle->AnswerDifferenceMin = 4;
            gate.obstacle->AnswerDifferenceMax = 7;
            // Seeding comes right before Init, after the gate is built, so the draw depends on the
            // seed alone. Init is called directly and no frame has to run.
            Engine::Random::Seed(seed);
            gate.obstacle->Init();

            int first = 0, second = 0;
            char sign = 0;
            ASSERT_TRUE(ParseQuestion(gate.question->text, first, sign, second)) << gate.question->text;
            EXPECT_EQ(sign, '+');
            EXPECT_GE(first, 1);
            EXPECT_LE(first, 8);
            EXPECT_GE(second, 1);
            EXPECT_LE(second, 8);
            const int right = first + second;

            const int correctIndex = CorrectIndex(gate);
            // Must stop the test here: CorrectIndex returns -1 when no panel is right, and the
            // next line uses the value as a vector index.
            ASSERT_GE(correctIndex, 0);
            ++rightSeen[static_cast<std::size_t>(correctIndex)];
            // Turns true after the first wrong panel from the left. The right panel is skipped
            // without touching it, so with the right answer at index 0, panel 1 is the first wrong
            // one and panel 2 a later one.
            bool wrongBefore = false;
            for (int i = 0; i < count; ++i) {
                const Pellwick::MathAnswer& panel = *gate.panels[static_cast<std::size_t>(i)];
                const int shown = std::stoi(panel.Answer->text);
                if (i == correctIndex) {
                    EXPECT_EQ(shown, right);
                    continue;
                }
                // CorrectIndex stops at the first right panel, so this check is what rules out a
                // second one.
                EXPECT_FALSE(panel.IsCorrect);
                const int offset = shown - right;
                // With 3+5=? the right sum is 8: the first wrong panel must show 4 to 6, and a
                // later one 9 to 14.
                if (!wrongBefore) {
                    EXPECT_GE(offset, -4) << "first wrong panel, seed " << seed;
                    EXPECT_LE(offset, -2) << "first wrong panel, seed " << seed;
                } else {
                    EXPECT_GE(offset, 1) << "later wrong panel, seed " << seed;
                    EXPECT_LE(offset, 6) << "later wrong panel, seed " << seed;
                }
                wrongBefore = true;
            }
        }
        // Over the 40 seeds each index must have held the right answer at least once; a draw that
        // favours one place fails here.
        for (int i = 0; i < count; ++i) EXPECT_GT(rightSeen[static_cast<std::size_t>(i)], 0) << count << " panels, index " << i;
    }
}

TEST_F(Drawing, DivisionShowsOneDecimalAndWholeShifts) {
    Gate gate = MakeGate(5, 3, MathType::Division);
    // The upper bound is exclusive, so 7 to 8 always draws 7 and 2 to 3 always draws 2. The
    // question is therefore fixed without a seed.
    gate.obstacle->MinNumberFirstNumber = 7;
    gate.obstacle->MaxNumberFirstNumber = 8;
    gate.obstacle->MinNumberSecondNumber = 2;
    gate.obstacle->MaxNumberSecondNumber = 3;
    gate.obstacle->Init();
    EXPECT_EQ(gate.question->text, "7/2=?");
    for (const Pellwick::MathAnswer* panel : gate.panels) {
        const float shown = std::stof(panel->Answer->text);
        if (panel->IsCorrect) {
            EXPECT_EQ(panel->Answer->text, "3.5");
        } else {
            EXPECT_NE(shown, 3.5f);
            // Wrong answers differ from 3.5 by whole numbers, so the fraction stays one half.
            // floor rounds down for negatives too: -1.5 minus -2 is again 0.5.
            EXPECT_FLOAT_EQ(shown - std::floor(shown), 0.5f) << panel->Answer->text;
        }
    }
}

TEST_F(Drawing, DivisorZeroBecomesOne) {
    Gate gate = MakeGate(5, 2, MathType::Division);
    gate.obstacle->MinNumberFirstNumber = 6;
    gate.obstacle->MaxNumberFirstNumber = 7;
    // The ranges pin the operands to 6 and 0. The gate must replace the divisor with 1 in the
    // question as well as in the result, giving 6/1=? and 6.
    gate.obstacle->MinNumberSecondNumber = 0;
    gate.obstacle->MaxNumberSecondNumber = 1;
    Engine::Log::Capture log;
    gate.obstacle->Init();
    EXPECT_EQ(gate.question->text, "6/1=?");
    EXPECT_EQ(gate.panels[static_cast<std::size_t>(CorrectIndex(gate))]->Answer->text, "6");
    EXPECT_TRUE(log.Contains("divisor 0"));
}

// Each draw builds a fresh gate and joins its question and panel texts, with an exclamation mark
// after the right one, so two gates compare equal only if the right panel's place matches too.
TEST_F(Drawing, SameSeedSameGate) {
    auto draw = [this](std::uint64_t seed) {
        Gate gate = MakeGate(5, 3, MathType::Multiplying);
        Engine::Random::Seed(seed);
        gate.obstacle->Init();
        std::string all = gate.question->text;
        for (const Pellwick::MathAnswer* panel : gate.panels) all += " " + panel->Answer->text + (panel->IsCorrect ? "!" : "");
        return all;
    };
    EXPECT_EQ(draw(77), draw(77));
    EXPECT_NE(draw(77), draw(78));
}

// The first frame replaces the authored text; five more frames must leave the question as it was,
// since a redraw would change it under the runner.
TEST_F(Drawing, GateStartsByDrawingOnce) {
    Gate gate = MakeGate(5, 2);
    Frame();
    const std::string drawn = gate.question->text;
    EXPECT_NE(drawn, "authored");
    EXPECT_EQ(CorrectIndex(gate) >= 0, true);
    Frame(5);
    EXPECT_EQ(gate.question->text, drawn);
}

TEST_F(Drawing, UnknownOperationKeepsAuthoredTextsAndReportsIt) {
    Gate gate = MakeGate(5, 3, MathType::None);
    // Capturing starts before the frame, because the gate draws and reports the unknown operation
    // when it starts in that frame.
    Engine::Log::Capture log;
    Frame();
    EXPECT_EQ(gate.question->text, "authored");
    for (const Pellwick::MathAnswer* panel : gate.panels) {
        EXPECT_EQ(panel->Answer->text, "?");
        EXPECT_FALSE(panel->IsCorrect);
    }
    EXPECT_TRUE(log.Contains("MathObstacle.CurrentMathType"));
}

}  // namespace
}  // namespace MathTests
