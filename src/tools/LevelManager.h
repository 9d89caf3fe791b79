#pragma once
// The slicing demo's scene keys: R reloads the scene, T switches every renderer on the "SplitMesh"
// layer between the wireframe material and its own materials.
#include <vector>

#include "platform/engine/Behaviour.h"
#include "platform/engine/Ref.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"

namespace Orvan::Demo {

class LevelManager final : public Engine::Behaviour {
    ENGINE_COMPONENT(LevelManager)
public:
    /// The layer whose renderers T switches.
    static constexpr const char* _splitLayer = "SplitMesh";

    /// What switched-back renderers show when their own materials are not known (pieces cut while
    /// the wireframe was on).
    Engine::MaterialPtr _standardMat;
    Engine::MaterialPtr _wireframeMat;

    bool WireframeToggled() const { return _wireframeToggled; }
    /// The T key's work: every renderer of the layer to the wireframe, or back.
    void ToggleWireframe();
    /// The R key's work: the active scene opens again at the end of the frame.
    static void ReloadScene();

    void DescribeFields(Engine::FieldVisitor& v) override;

protected:
    void Awake() override;
    void Update() override;

private:
    struct Remembered {
        Engine::Ref<Engine::RendererComponent> renderer;
        std::vector<Engine::MaterialPtr> materials;
    };

    bool _wireframeToggled = false;
    int _layerID = -1;
    // Each renderer's own materials while the wireframe is shown: the layer holds many colours.
    std::vector<Remembered> _remembered;
};

}  // namespace Orvan::Demo
