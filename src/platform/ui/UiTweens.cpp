/*
 * Builds float tweens whose getter and setter hold a Ref to the element, so a step after its
 * destruction reads 0 and writes nothing.
 */
#include "platform/ui/UiTweens.h"

#include "platform/tween/TweenManager.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Graphic.h"

namespace Engine::Ui {

Tween& Fade(CanvasGroup& group, float end, float duration) {
    Ref<CanvasGroup> ref(group);
    return Tweens::Float(
        group, [ref] { return ref ? ref->alpha : 0.0f; },
        [ref](float a) {
            if (ref) ref->SetAlpha(a);
        },
        end, duration);
}

Tween& Fade(Graphic& graphic, float end, float duration) {
    Ref<Graphic> ref(graphic);
    return Tweens::Float(
        graphic, [ref] { return ref ? ref->color.a : 0.0f; },
        [ref](float a) {
            // The colour field is written directly, so the range is kept here: 1.1 is stored as 1.
            if (ref) ref->color.a = Clamp01(a);
        },
        end, duration);
}

}  // namespace Engine::Ui
