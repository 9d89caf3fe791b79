#pragma once
// Ease functions by name and keyframed curves, shared by tweens and content fields.
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "platform/engine/Fields.h"

namespace Engine {

enum class Ease : std::int32_t {
    Linear, InSine, OutSine, InOutSine, InQuad, OutQuad, InOutQuad, InCubic, OutCubic, InOutCubic,
    InQuart, OutQuart, InOutQuart, InExpo, OutExpo, InOutExpo, InBack, OutBack, InOutBack,
    InElastic, OutElastic, InOutElastic, InBounce, OutBounce, InOutBounce,
};

template <>
struct EnumNames<Ease> {
    static constexpr const char* names[] = {
        "Linear", "InSine", "OutSine", "InOutSine", "InQuad", "OutQuad", "InOutQuad", "InCubic", "OutCubic",
        "InOutCubic", "InQuart", "OutQuart", "InOutQuart", "InExpo", "OutExpo", "InOutExpo", "InBack", "OutBack",
        "InOutBack", "InElastic", "OutElastic", "InOutElastic", "InBounce", "OutBounce", "InOutBounce",
    };
};

/// Eased progress for `t` in [0, 1]; 0 maps to 0 and 1 to 1 (overshooting eases leave [0, 1] between).
float Evaluate(Ease ease, float t);

/// One key of a curve: value at a time, with the slopes arriving and leaving.
struct Keyframe {
    float time = 0;
    float value = 0;
    float inTangent = 0;
    float outTangent = 0;
    void DescribeFields(FieldVisitor& v) {
        v("time", time);
        v("value", value);
        v("inTangent", inTangent);
        v("outTangent", outTangent);
    }
};

/// A curve through keyframes with Hermite segments; constant before the first and after the last key.
struct AnimationCurve {
    std::vector<Keyframe> keys;

    /// The value at `time`; an empty curve reads 0, one key reads its value.
    float Evaluate(float time) const { return Evaluate(keys, time); }
    /// As above, for keys held elsewhere (a tween's copy).
    static float Evaluate(std::span<const Keyframe> keys, float time);
    /// The 0..1 line, the usual default of an ease curve.
    static AnimationCurve Linear();
    static AnimationCurve EaseInOut();
    void DescribeFields(FieldVisitor& v) { v("keys", keys); }
};

/// A colour gradient: colour keys and alpha keys at times in [0, 1], blended linearly.
struct Gradient {
    struct ColorKey {
        Color color;
        float time = 0;
        void DescribeFields(FieldVisitor& v) {
            v("color", color);
            v("time", time);
        }
    };
    struct AlphaKey {
        float alpha = 1;
        float time = 0;
        void DescribeFields(FieldVisitor& v) {
            v("alpha", alpha);
            v("time", time);
        }
    };
    std::vector<ColorKey> colorKeys;
    std::vector<AlphaKey> alphaKeys;

    /// The colour at `t` in [0, 1]; without keys white and opaque.
    Color Evaluate(float t) const { return Evaluate(colorKeys, alphaKeys, t); }
    /// As above, for keys held elsewhere (a tween's copy).
    static Color Evaluate(std::span<const ColorKey> colorKeys, std::span<const AlphaKey> alphaKeys, float t);
    void DescribeFields(FieldVisitor& v) {
        v("colorKeys", colorKeys);
        v("alphaKeys", alphaKeys);
    }
};

}  // namespace Engine
