#pragma once
// One category of the final stage's meter board: its plate, captions and award.
#include <cstdint>
#include <memory>
#include <string>

#include "platform/engine/Behaviour.h"
#include "platform/engine/Ref.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/render/TextLabel3D.h"
#include "platform/tween/Ease.h"
#include "platform/tween/Tween.h"

namespace Pellwick {

/// The data of one category.
struct ResultStat {
    std::string Name;
    Engine::Color Color{1, 1, 1, 1};
    /// Soft currency paid for reaching this category.
    std::int32_t Money = 0;

    void DescribeFields(Engine::FieldVisitor& v) {
        v("Name", Name);
        v("Color", Color);
        v("Money", Money);
    }
};

class ResultView final : public Engine::Behaviour {
    ENGINE_COMPONENT(ResultView)
public:
    /// Shows a high-score mark; its object is activated when the view is marked.
    Engine::Ref<Engine::TextLabel3D> NameLabel;
    /// A second caption; not changed while the game runs.
    Engine::Ref<Engine::TextLabel3D> PointsLabel;
    /// The category's coloured plate.
    Engine::Ref<Engine::SpriteRenderer> Renderer;
    Pellwick::ResultStat ResultStat;
    /// Colours of the highlight animation.
    Engine::Gradient AnimationGradient;
    /// Seconds of one pass of the highlight.
    float AnimationTime = 2;
    /// Ease of the highlight (fewer than two keys: linear).
    Engine::AnimationCurve AnimationCurve;

    /// Starts the endless highlight: the plate's colour runs through AnimationGradient over
    /// AnimationTime seconds, eased by AnimationCurve, and starts again from the beginning. A new
    /// call replaces a running highlight. Without a Renderer it logs an error and does nothing.
    void PlayAnimation();

    void DescribeFields(Engine::FieldVisitor& v) override {
        v("NameLabel", NameLabel);
        v("PointsLabel", PointsLabel);
        v("Renderer", Renderer);
        v("ResultStat", ResultStat);
        v("AnimationGradient", AnimationGradient);
        v("AnimationTime", AnimationTime);
        v("AnimationCurve", AnimationCurve);
    }

private:
    std::weak_ptr<Engine::Tween> _highlight;
};

}  // namespace Pellwick
