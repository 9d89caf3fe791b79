/*
 * Gives renderers their material rules and lists active mesh renderers in RenderWorld, where
 * MeshPass finds them and asks MaterialFor about each submesh.
 */
#include "platform/render/MeshRenderer.h"

#include "platform/engine/GameObject.h"
#include "platform/render/RenderWorld.h"

namespace Engine {

void RendererComponent::SetSharedMaterial(MaterialPtr material) {
    if (sharedMaterials.empty()) {
        sharedMaterials.push_back(std::move(material));
    } else {
        sharedMaterials.front() = std::move(material);
    }
    // The entry may now be shared with others, so the next GetMaterial has to clone it.
    ownsFirstMaterial_ = false;
}

const MaterialPtr& RendererComponent::MaterialFor(std::size_t index) const {
    static const MaterialPtr none;
    if (sharedMaterials.empty()) return none;
    // With two materials, index 5 gives entry 1. The reference points into the vector and lasts
    // only until that changes.
    return sharedMaterials[std::min(index, sharedMaterials.size() - 1)];
}

Material& RendererComponent::GetMaterial() {
    if (!ownsFirstMaterial_ || sharedMaterials.empty() || !sharedMaterials.front()) {
        const MaterialPtr source = SharedMaterial();
        SetSharedMaterial(source ? source->Clone() : std::make_shared<Material>("Default (Instance)"));
        // Set after SetSharedMaterial, which clears the flag; otherwise each call would clone
        // again.
        ownsFirstMaterial_ = true;
    }
    return *sharedMaterials.front();
}

void RendererComponent::DescribeRendererFields(FieldVisitor& v) {
    v("sharedMaterials", sharedMaterials);
}

Mesh* MeshRenderer::GetMesh() const {
    const MeshFilter* filter = GetGameObject().GetComponent<MeshFilter>();
    return filter ? filter->sharedMesh.get() : nullptr;
}

void MeshRenderer::OnActivated() { RenderWorld::Add(RenderWorld::Get().meshRenderers, this); }
void MeshRenderer::OnDeactivated() { RenderWorld::Remove(RenderWorld::Get().meshRenderers, this); }

}  // namespace Engine
