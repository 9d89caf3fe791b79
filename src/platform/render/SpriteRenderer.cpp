/*
 * Works out a sprite's local rectangle around its pivot, and lists the component in RenderWorld
 * while it is active.
 */
#include "platform/render/SpriteRenderer.h"

#include "platform/render/RenderWorld.h"

namespace Engine {

void SpriteRenderer::LocalRect(Vector2& min, Vector2& max) const {
    const Vector2 extent = sprite ? sprite->WorldSize() : size;
    const Vector2 pivot = sprite ? sprite->Pivot() : Vector2(0.5f);
    // Puts the pivot at the local origin: extent (2, 1) with pivot (0.5, 0) gives corners (-1, 0)
    // and (1, 1).
    min = -pivot * extent;
    max = min + extent;
}

void SpriteRenderer::DescribeFields(FieldVisitor& v) {
    v("sprite", sprite);
    v("color", color);
    v("size", size);
    v("flipX", flipX);
    v("flipY", flipY);
    v("sortingOrder", sortingOrder);
}

void SpriteRenderer::OnActivated() { RenderWorld::Add(RenderWorld::Get().sprites, this); }
void SpriteRenderer::OnDeactivated() { RenderWorld::Remove(RenderWorld::Get().sprites, this); }

}  // namespace Engine
