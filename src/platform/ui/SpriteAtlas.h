#pragma once
// The sprites a text label can show inline: `<sprite=0>` is sprite 0 of the label's atlas,
// `<sprite name=money>` the sprite named money. Atlases are registered by name; a label names its
// atlas in `spriteAsset` (empty: the default atlas).
//
// The default atlas holds icons drawn at start-up, so labels have icons without any art:
//   0 "coin"  a gold coin (the soft currency)
//   1 "money" a green banknote
//   2 "video" a play sign (rewarded videos)
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/render/Texture.h"

namespace Engine::Ui {

class SpriteAtlas {
public:
    explicit SpriteAtlas(std::string name) : name_(std::move(name)) {}

    const std::string& Name() const { return name_; }
    /// Appends `sprite`, found by its Name(); returns its index.
    int Add(SpritePtr sprite);
    std::size_t Count() const { return sprites_.size(); }
    /// The sprite at `index`, or null when out of range.
    const Sprite* Get(int index) const;
    /// The index of the first sprite named `name` (exact, case-sensitive), or -1.
    int IndexOf(std::string_view name) const;
    /// Changes whenever a sprite is added (text layouts cached against it redo their work).
    std::uint64_t Version() const { return version_; }

    /// Makes `atlas` findable under its name, replacing an atlas of that name.
    static void Register(std::shared_ptr<SpriteAtlas> atlas);
    static void Unregister(std::string_view name);
    /// The registered atlas of that name; empty name: the default atlas. Null when absent.
    static std::shared_ptr<SpriteAtlas> Find(std::string_view name);
    /// The atlas of generated icons, registered as "Default" on first use.
    static const std::shared_ptr<SpriteAtlas>& Default();

private:
    std::string name_;
    std::vector<SpritePtr> sprites_;
    std::uint64_t version_ = 1;
};

}  // namespace Engine::Ui
