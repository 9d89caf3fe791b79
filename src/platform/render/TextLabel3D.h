#pragma once
// Text standing in the world: lines of `text` in the object's XY plane, readable from a camera
// looking along the object's +Z (or always turned to the camera), centred on the object's origin
// vertically and placed by `alignment` horizontally.
#include <string>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/render/Font.h"

namespace Engine {

enum class TextAlignment : std::int32_t { Left, Center, Right };

template <>
struct EnumNames<TextAlignment> {
    static constexpr const char* names[] = {"left", "center", "right"};
};

template <>
struct CustomFieldType<FontPtr> {
    static constexpr const char* name = "Font";
};

/// One glyph of a laid-out label in the label's local space (world units before scaling).
struct LabelQuad {
    Vector2 min, max;
    Vector2 uvMin, uvMax;
};

class TextLabel3D final : public SwitchableComponent {
    ENGINE_COMPONENT(TextLabel3D)
public:
    std::string text;
    /// Height of a line's box (ascent to descent) in world units.
    float fontSize = 1.0f;
    Color color{1, 1, 1, 1};
    TextAlignment alignment = TextAlignment::Center;
    /// Use the bold face of the default font (when `font` is not set).
    bool bold = true;
    /// Turn to face the camera every frame, instead of the object's own orientation.
    bool faceCamera = false;
    /// A specific font; null uses the default (DejaVu Sans, bold or regular).
    FontPtr font;
    /// A copy of the text drawn behind it, offset by `shadowOffset` (in font sizes), for reading on
    /// bright backgrounds; alpha 0 turns it off. Its alpha is multiplied by the text's.
    Color shadowColor{0, 0, 0, 0};
    Vector2 shadowOffset{0.05f, -0.05f};

    /// The font drawn with (null when no font can be loaded).
    FontPtr GetFont() const;
    /// Glyph quads of the text in local space; reuses `out`'s memory.
    void Layout(std::vector<LabelQuad>& out) const;
    /// Width and height of the laid-out text block, world units.
    Vector2 Size() const;

    void DescribeFields(FieldVisitor& v) override;

protected:
    void OnActivated() override;
    void OnDeactivated() override;
};

}  // namespace Engine
