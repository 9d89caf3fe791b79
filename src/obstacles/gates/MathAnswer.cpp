/*
 * Writes a gate's answers as text and switches a panel from its intact to its broken look.
 * MathObstacle::Init fills each panel through Init, and MathObstacleAnalyzeRaycastSystem later
 * reads IsCorrect and calls Crash on a right answer. An unset reference is logged and skipped, so
 * the rest of the call still takes effect.
 */
#include "obstacles/gates/MathAnswer.h"

#include <charconv>
#include <system_error>

#include "platform/engine/Log.h"

namespace Pellwick {

// Works on the digits as text: 0.35 splits into "0" and "35", is kept as "03", rounds up on the 5
// to "04" and comes out as "0.4".
std::string AnswerText(float number) {
    // Rounded on the shortest decimal form of the float, so 0.35f reads 0.4 as a person expects,
    // not 0.3 from its binary value 0.34999999.
    char buffer[64];
    const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, number, std::chars_format::fixed);
    if (error != std::errc()) return "0";
    std::string digits(buffer, end);
    bool negative = false;
    if (!digits.empty() && digits.front() == '-') {
        negative = true;
        digits.erase(0, 1);
    }
    std::string whole = digits;
    std::string fraction;
    if (const auto point = digits.find('.'); point != std::string::npos) {
        whole = digits.substr(0, point);
        fraction = digits.substr(point + 1);
    }
    // Keep whole digits plus one fractional digit, then round on the next one.
    std::string kept = whole + (fraction.empty() ? '0' : fraction[0]);
    if (fraction.size() > 1 && fraction[1] >= '5') {
        // Carries through trailing nines: 9.96 is kept as "99", turns into "00" with no digit left
        // to raise, gets a leading 1 as "100" and reads "10".
        int i = static_cast<int>(kept.size()) - 1;
        while (i >= 0 && kept[static_cast<std::size_t>(i)] == '9') kept[static_cast<std::size_t>(i--)] = '0';
        if (i < 0) {
            kept.insert(kept.begin(), '1');
        } else {
            ++kept[static_cast<std::size_t>(i)];
        }
    }
    const char tenth = kept.back();
    kept.pop_back();
    std::string text = kept;
    if (tenth != '0') text += std::string(".") + tenth;
    // The sign returns only if a nonzero digit survived, so -0.04 reads "0" and not "-0".
    if (negative && text.find_first_not_of("0.") != std::string::npos) text.insert(text.begin(), '-');
    return text;
}

void MathAnswer::Init(float number, bool isCorrect) {
    IsCorrect = isCorrect;
    if (Engine::TextLabel3D* label = Answer.Get()) {
        label->text = AnswerText(number);
    } else {
        Engine::Log::Error("MathAnswer.Answer is not set", this);
    }
}

void MathAnswer::Crash() {
    if (Engine::GameObject* normal = Normal.Get()) {
        normal->SetActive(false);
    } else {
        Engine::Log::Error("MathAnswer.Normal is not set", this);
    }
    if (Engine::GameObject* destroyed = Destroyed.Get()) {
        destroyed->SetActive(true);
    } else {
        Engine::Log::Error("MathAnswer.Destroyed is not set", this);
    }
}

void MathAnswer::DescribeFields(Engine::FieldVisitor& v) {
    v("Normal", Normal);
    v("Destroyed", Destroyed);
    v("Answer", Answer);
    v("IsCorrect", IsCorrect);
}

}  // namespace Pellwick
