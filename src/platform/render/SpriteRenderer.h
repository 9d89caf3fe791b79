#pragma once
// A flat picture in the world: the sprite (or a plain plate of `size` when there is none) in the
// object's XY plane, facing -Z, seen from both sides, tinted by `color`.
#include "platform/engine/Component.h"
#include "platform/render/Material.h"

namespace Engine {

class SpriteRenderer final : public SwitchableComponent {
    ENGINE_COMPONENT(SpriteRenderer)
public:
    SpritePtr sprite;
    Color color{1, 1, 1, 1};
    /// Size in world units when no sprite is set.
    Vector2 size{1, 1};
    bool flipX = false;
    bool flipY = false;
    /// Higher orders draw later among pictures at the same distance.
    std::int32_t sortingOrder = 0;

    /// Corners of the picture in local space (bottom left, top right), after the pivot.
    void LocalRect(Vector2& min, Vector2& max) const;

    void DescribeFields(FieldVisitor& v) override;

protected:
    void OnActivated() override;
    void OnDeactivated() override;
};

}  // namespace Engine
