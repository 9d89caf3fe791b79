#pragma once
// A math gate built in code on the running tests' small level: a question label over a row of
// answer panels, each with an intact look holding its collider on the gate layer, a hidden broken
// look and a number label.
#include <string>
#include <vector>

#include "../../running/RunningFixture.h"
#include "obstacles/gates/MathAnswer.h"
#include "obstacles/gates/MathObstacle.h"
#include "platform/physics/PrimitiveColliders.h"
#include "platform/render/TextLabel3D.h"

namespace MathTests {

using RunningTests::kGateLayer;
using RunningTests::Runner;
using RunningTests::Vector3;

/// One built gate and its parts.
struct Gate {
    Pellwick::MathObstacle* obstacle = nullptr;
    Engine::TextLabel3D* question = nullptr;
    std::vector<Pellwick::MathAnswer*> panels;
    std::vector<Engine::BoxCollider*> colliders;
};

class GateScene : public RunningTests::RunningScene {
protected:
    static constexpr float kPanelWidth = 1.3f;
    static constexpr float kPanelSpacing = 1.4f;

    /// A gate centred on (0, 0, z) with `count` panels side by side along X; the first panel is on
    /// the left. Its question is drawn when the gate starts, in the next frame.
    Gate MakeGate(float z, int count, Pellwick::MathObstacle::MathType type = Pellwick::MathObstacle::MathType::Sum) {
        Gate gate;
        Engine::GameObject& root = scene.CreateGameObject("MathGate");
        root.GetTransform().SetPosition({0, 0, z});
        gate.obstacle = &root.AddComponent<Pellwick::MathObstacle>();
        gate.obstacle->CurrentMathType = type;
        gate.obstacle->AnswerDifferenceMin = 5;
        gate.obstacle->AnswerDifferenceMax = 6;
        Engine::GameObject& question = scene.CreateGameObject("Question", &root.GetTransform());
        question.GetTransform().SetLocalPosition({0, 3.5f, 0});
        gate.question = &question.AddComponent<Engine::TextLabel3D>();
        gate.question->text = "authored";
        gate.obstacle->Question = gate.question;
        for (int i = 0; i < count; ++i) {
            const std::string name = "Panel" + std::to_string(i);
            Engine::GameObject& panel = scene.CreateGameObject(name, &root.GetTransform());
            panel.GetTransform().SetLocalPosition({PanelX(i, count), 0, 0});
            auto& answer = panel.AddComponent<Pellwick::MathAnswer>();
            Engine::GameObject& normal = scene.CreateGameObject("Normal", &panel.GetTransform());
            normal.SetLayer(kGateLayer);
            auto& box = normal.AddComponent<Engine::BoxCollider>();
            box.SetSize({kPanelWidth, 2.5f, 0.2f});
            box.SetCenter({0, 1.25f, 0});
            Engine::GameObject& broken = scene.CreateGameObject("Destroyed", &panel.GetTransform());
            broken.SetActive(false);
            Engine::GameObject& label = scene.CreateGameObject("Answer", &normal.GetTransform());
            answer.Normal = &normal;
            answer.Destroyed = &broken;
            answer.Answer = &label.AddComponent<Engine::TextLabel3D>();
            answer.Answer->text = "?";
            gate.obstacle->Answers.emplace_back(&answer);
            gate.panels.push_back(&answer);
            gate.colliders.push_back(&box);
        }
        return gate;
    }

    static float PanelX(int index, int count) { return (static_cast<float>(index) - 0.5f * static_cast<float>(count - 1)) * kPanelSpacing; }

    static int CorrectIndex(const Gate& gate) {
        for (std::size_t i = 0; i < gate.panels.size(); ++i) {
            if (gate.panels[i]->IsCorrect) return static_cast<int>(i);
        }
        return -1;
    }
};

}  // namespace MathTests
