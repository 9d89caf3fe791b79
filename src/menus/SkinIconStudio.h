#pragma once
// Makes the skin icons from the skins themselves: a copy of every character template stands far
// below the world in front of a camera that draws into its cell of one render-target atlas. The
// studio lives for two frames (so that one is rendered) and then removes itself, copies and all;
// the atlas keeps the pictures. Headless there is no rendering and the icons stay blank.
#include <vector>

#include "core/CharacterView.h"
#include "platform/engine/Behaviour.h"
#include "platform/render/Texture.h"

namespace Pellwick {

class SkinIconStudio final : public Engine::Behaviour {
    ENGINE_COMPONENT(SkinIconStudio)
public:
    /// Pixels of one icon's side.
    static constexpr int kIconSize = 256;
    /// Background of every icon (the renderer clears opaque).
    static constexpr Engine::Color kBackground{0.87f, 0.91f, 0.96f, 1.0f};

    /// Builds the studio in the active scene for `characters`; returns the icon of each, in order
    /// (cells of one atlas texture). Empty when there are no characters or no scene.
    static std::vector<Engine::SpritePtr> Shoot(const std::vector<Engine::Ref<CharacterView>>& characters);

protected:
    void Update() override;

private:
    int _frames = 0;
};

}  // namespace Pellwick
