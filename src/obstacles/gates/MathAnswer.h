#pragma once
// One answer panel of a math gate: an intact and a broken look, the number it shows and whether
// it carries the right result. Its collider sits under Normal, so breaking the panel opens the way.
#include <string>

#include "platform/engine/Behaviour.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Ref.h"
#include "platform/render/TextLabel3D.h"

namespace Pellwick {

class MathAnswer final : public Engine::Behaviour {
    ENGINE_COMPONENT(MathAnswer)
public:
    /// The intact panel (with its collider); active at start.
    Engine::Ref<Engine::GameObject> Normal;
    /// The broken panel; inactive at start, shown when the right answer is struck.
    Engine::Ref<Engine::GameObject> Destroyed;
    /// Shows the panel's number.
    Engine::Ref<Engine::TextLabel3D> Answer;
    /// True for the one panel of its gate that carries the right result.
    bool IsCorrect = false;

    /// Shows `number` on the label (AnswerText) and sets IsCorrect.
    void Init(float number, bool isCorrect);
    /// Hides Normal and shows Destroyed.
    void Crash();

    void DescribeFields(Engine::FieldVisitor& v) override;
};

/// `number` as the "0.#" pattern writes it: one fractional digit at most, rounded half away from
/// zero, none when it is 0, a point as separator ("3.5", "2.7", "12", "-1.5").
std::string AnswerText(float number);

}  // namespace Pellwick
