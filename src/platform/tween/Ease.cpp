/*
 * Turns progress into eased progress, keyframes into values and colour keys into colours, keeping
 * no state between calls. Eases are written once in their starting form and then turned round by
 * Out or joined by InOut; only the bounce is written in its ending form. Keys are expected in
 * ascending time, since both searches walk from the front and stop at the first key that reaches
 * the time.
 */
#include "platform/tween/Ease.h"

#include <cmath>

#include "platform/engine/Math.h"

namespace Engine {

namespace {
constexpr float kBack = 1.70158f;

// Four parabolas whose joints touch 1. 7.5625 is 2.75 squared, so the first piece reaches 1 at t =
// 1 / 2.75. For t = 0.5 the second piece gives 7.5625 * 0.04545 * 0.04545 + 0.75, about 0.766.
float OutBounce(float t) {
    if (t < 1 / 2.75f) return 7.5625f * t * t;
    if (t < 2 / 2.75f) {
        t -= 1.5f / 2.75f;
        return 7.5625f * t * t + 0.75f;
    }
    if (t < 2.5f / 2.75f) {
        t -= 2.25f / 2.75f;
        return 7.5625f * t * t + 0.9375f;
    }
    t -= 2.625f / 2.75f;
    return 7.5625f * t * t + 0.984375f;
}

// Squeezes the ease into the first half and its half-turn into the second. InQuad at 0.75 gives 1
// - 0.25 * 0.5 = 0.875.
float InOut(float (*in)(float), float t) { return t < 0.5f ? in(t * 2) * 0.5f : 1 - in((1 - t) * 2) * 0.5f; }
float InQuad(float t) { return t * t; }
float InCubic(float t) { return t * t * t; }
float InQuart(float t) { return t * t * t * t; }
float InSine(float t) { return 1 - std::cos(t * Pi / 2); }
// The power alone would still be about 0.001 at t = 0, hence the explicit 0.
float InExpo(float t) { return t <= 0 ? 0 : std::pow(2.0f, 10 * (t - 1)); }
float InBack(float t) { return t * t * ((kBack + 1) * t - kBack); }
// The phase 1.075 puts the sine at -1 when t = 1, so the leading minus ends the swing on 1.
float InElastic(float t) {
    if (t <= 0 || t >= 1) return t <= 0 ? 0 : 1;
    return -std::pow(2.0f, 10 * (t - 1)) * std::sin((t - 1.075f) * (2 * Pi) / 0.3f);
}
float InBounce(float t) { return 1 - OutBounce(1 - t); }
float Out(float (*in)(float), float t) { return 1 - in(1 - t); }
}  // namespace

float Evaluate(Ease ease, float t) {
    if (t <= 0) return 0;
    if (t >= 1) return 1;
    switch (ease) {
        case Ease::Linear: return t;
        case Ease::InSine: return InSine(t);
        case Ease::OutSine: return Out(InSine, t);
        case Ease::InOutSine: return InOut(InSine, t);
        case Ease::InQuad: return InQuad(t);
        case Ease::OutQuad: return Out(InQuad, t);
        case Ease::InOutQuad: return InOut(InQuad, t);
        case Ease::InCubic: return InCubic(t);
        case Ease::OutCubic: return Out(InCubic, t);
        case Ease::InOutCubic: return InOut(InCubic, t);
        case Ease::InQuart: return InQuart(t);
        case Ease::OutQuart: return Out(InQuart, t);
        case Ease::InOutQuart: return InOut(InQuart, t);
        case Ease::InExpo: return InExpo(t);
        case Ease::OutExpo: return Out(InExpo, t);
        case Ease::InOutExpo: return InOut(InExpo, t);
        case Ease::InBack: return InBack(t);
        case Ease::OutBack: return Out(InBack, t);
        case Ease::InOutBack: return InOut(InBack, t);
        case Ease::InElastic: return InElastic(t);
        case Ease::OutElastic: return Out(InElastic, t);
        case Ease::InOutElastic: return InOut(InElastic, t);
        case Ease::InBounce: return InBounce(t);
        case Ease::OutBounce: return OutBounce(t);
        case Ease::InOutBounce: return InOut(InBounce, t);
    }
    return t;
}

float AnimationCurve::Evaluate(std::span<const Keyframe> keys, float time) {
    if (keys.empty()) return 0;
    if (time <= keys.front().time) return keys.front().value;
    if (time >= keys.back().time) return keys.back().value;
    std::size_t i = 1;
    while (keys[i].time < time) ++i;
    const Keyframe& a = keys[i - 1];
    const Keyframe& b = keys[i];
    const float span = b.time - a.time;
    if (span <= 0) return b.value;
    const float s = (time - a.time) / span;
    const float s2 = s * s, s3 = s2 * s;
    // Tangents are slopes per unit of time, so the sum below scales them by the span to suit s,
    // which runs from 0 to 1.
    const float h00 = 2 * s3 - 3 * s2 + 1, h10 = s3 - 2 * s2 + s, h01 = -2 * s3 + 3 * s2, h11 = s3 - s2;
    const float v = h00 * a.value + h10 * span * a.outTangent + h01 * b.value + h11 * span * b.inTangent;
    // An infinite tangent makes the sum non-finite, and the segment then holds the later key's
    // value.
    return std::isfinite(v) ? v : b.value;
}

AnimationCurve AnimationCurve::Linear() { return {{{0, 0, 1, 1}, {1, 1, 1, 1}}}; }

AnimationCurve AnimationCurve::EaseInOut() { return {{{0, 0, 0, 0}, {1, 1, 0, 0}}}; }

namespace {
// The two keys around `t` and the blend factor between them.
template <class Key>
struct Span {
    const Key* a;
    const Key* b;
    float s;
};

// Needs at least one key. On a key, before the first or after the last, both pointers meet on one
// key and s is 0. Keys at 0.2 and 0.6 with t = 0.3 give s = 0.25.
template <class Key>
Span<Key> FindSpan(std::span<const Key> keys, float t) {
    const Key* a = &keys.front();
    const Key* b = &keys.back();
    for (const Key& k : keys) {
        if (k.time <= t) a = &k;
        if (k.time >= t) {
            b = &k;
            break;
        }
    }
    const float span = b->time - a->time;
    return {a, b, span > 0 ? Clamp01((t - a->time) / span) : 0.0f};
}
}  // namespace

// Colour and alpha are searched apart because their keys may lie at different times; the alpha
// inside a colour key is not read.
Color Gradient::Evaluate(std::span<const ColorKey> colorKeys, std::span<const AlphaKey> alphaKeys, float t) {
    Color out{1, 1, 1, 1};
    if (!colorKeys.empty()) {
        const auto [a, b, s] = FindSpan(colorKeys, t);
        out.r = Lerp(a->color.r, b->color.r, s);
        out.g = Lerp(a->color.g, b->color.g, s);
        out.b = Lerp(a->color.b, b->color.b, s);
    }
    if (!alphaKeys.empty()) {
        const auto [a, b, s] = FindSpan(alphaKeys, t);
        out.a = Lerp(a->alpha, b->alpha, s);
    }
    return out;
}

}  // namespace Engine
