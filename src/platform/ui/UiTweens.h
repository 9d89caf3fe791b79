#pragma once
// Alpha fades of UI elements, as tweens that stop quietly when their element is destroyed.
#include "platform/tween/Tween.h"

namespace Engine::Ui {

class CanvasGroup;
class Graphic;

/// Tweens the group's alpha from its current value to `end` over `duration` seconds.
Tween& Fade(CanvasGroup& group, float end, float duration);
/// Tweens the graphic's colour alpha to `end` over `duration` seconds.
Tween& Fade(Graphic& graphic, float end, float duration);

}  // namespace Engine::Ui
