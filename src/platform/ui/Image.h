#pragma once
// A picture or a plain panel: the sprite (or the whole texture) stretched over the element's
// rectangle and tinted by `color`; with neither, a solid rectangle of `color`, optionally with
// rounded corners.
#include "platform/render/Material.h"
#include "platform/ui/Graphic.h"

namespace Engine::Ui {

class Image final : public Graphic {
    ENGINE_COMPONENT(Image)
public:
    /// What is shown; wins over `texture`.
    SpritePtr sprite;
    /// A whole texture shown when there is no sprite.
    TexturePtr texture;
    /// Radius of the corners of a plain panel, canvas units (0: square). Limited to half the
    /// shorter side; not applied to sprites and textures.
    float cornerRadius = 0.0f;
    /// Keep the picture's aspect, fitted and centred inside the rectangle.
    bool preserveAspect = false;
    /// Part shown from the left edge, 0..1 (progress bars).
    float fillAmount = 1.0f;

    void Paint(DrawList2D& list, const RectFrame& frame, float groupAlpha) override;
    void DescribeFields(FieldVisitor& v) override;
};

/// A white disc on a transparent square, shared: its quarters make rounded corners.
const TexturePtr& RoundedCornerTexture();

/// Draws `r` (screen pixels) as a plain rectangle of colour `c` with corners of `radius` pixels.
void AddRoundedRect(DrawList2D& list, const Rect& r, float radius, const Color& c);

}  // namespace Engine::Ui
