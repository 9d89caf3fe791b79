/*
 * Plays the celebration of one category: a confetti burst, then an endless colour tween on the
 * plate, of which the view keeps a weak handle so that a repeated call can replace it.
 */
#include "obstacles/final/ResultView.h"

#include "platform/engine/Log.h"
#include "platform/render/ParticleBurst.h"
#include "platform/tween/TweenManager.h"

namespace Pellwick {

void ResultView::PlayAnimation() {
    // Confetti from the reached row, when it has a burst of its own.
    if (auto* confetti = GetGameObject().GetComponent<Engine::ParticleBurst>()) confetti->Play();
    Engine::SpriteRenderer* plate = Renderer.Get();
    if (!plate) {
        Engine::Log::Error("ResultView: Renderer is not set; the category cannot be highlighted", this);
        return;
    }
    // Two endless tweens would both write the plate's colour, so the earlier one ends first.
    if (const auto running = _highlight.lock()) running->Kill();
    Engine::Ref<Engine::SpriteRenderer> target = plate;
    Engine::Tween& highlight = Engine::Tweens::GradientColour(
        *plate, AnimationGradient,
        [target](const Engine::Color& c) {
            // The endless tween can outlast the plate, hence the test on every step.
            if (Engine::SpriteRenderer* r = target.Get()) r->color = c;
        },
        AnimationTime);
    if (AnimationCurve.keys.size() >= 2) {
        highlight.SetEase(AnimationCurve);
    } else {
        highlight.SetEase(Engine::Ease::Linear);
    }
    highlight.SetLoops(-1, Engine::LoopType::Restart);
    _highlight = highlight.shared_from_this();
}

}  // namespace Pellwick
