#pragma once
// Mesh display: MeshFilter holds the mesh, MeshRenderer draws it with one material per submesh.
// RendererComponent is what every material-holding renderer shares (the splitter lines the
// materials up with the submeshes through it).
#include <vector>

#include "platform/engine/Component.h"
#include "platform/geometry/Mesh.h"
#include "platform/render/Material.h"

namespace Engine {

/// The mesh a MeshRenderer on the same object draws.
class MeshFilter final : public Component {
    ENGINE_COMPONENT(MeshFilter)
public:
    MeshPtr sharedMesh;

    void DescribeFields(FieldVisitor& v) override { v("sharedMesh", sharedMesh); }
};

class RendererComponent : public SwitchableComponent {
public:
    /// Material of submesh i; a missing entry repeats the last material, none at all draws nothing.
    std::vector<MaterialPtr> sharedMaterials;

    /// The first shared material (null when none).
    MaterialPtr SharedMaterial() const { return sharedMaterials.empty() ? nullptr : sharedMaterials.front(); }
    void SetSharedMaterial(MaterialPtr material);
    /// The material of submesh `index` under the repeat rule, or null.
    const MaterialPtr& MaterialFor(std::size_t index) const;
    /// The first material as this renderer's own copy, made on the first call (for colour changes
    /// that must not reach other objects).
    Material& GetMaterial();

protected:
    void DescribeRendererFields(FieldVisitor& v);

private:
    bool ownsFirstMaterial_ = false;
};

class MeshRenderer final : public RendererComponent {
    ENGINE_COMPONENT(MeshRenderer)
public:
    /// The mesh of this object's MeshFilter, or null.
    Mesh* GetMesh() const;
    void DescribeFields(FieldVisitor& v) override { DescribeRendererFields(v); }

protected:
    void OnActivated() override;
    void OnDeactivated() override;
};

}  // namespace Engine
