#pragma once
// What the app calls to run the game: register the game's component types for content, and load
// the tuning record.
#include <filesystem>

#include "platform/engine/ContentResult.h"

namespace Engine {
class ComponentRegistry;
class ContentDatabase;
}  // namespace Engine

namespace Pellwick {

/// Registers every behaviour of the game under its content name (Boot, Game, SceneData,
/// RouteDescription, CharacterView, the screens, the ad wrapper, the obstacle behaviours, the
/// running behaviours) and the stand-in services' components.
void RegisterGameComponents(Engine::ComponentRegistry& registry);

/// Reads and checks the tuning record of `content` (StaticData::Load) and makes it the asset the
/// game runs with (StaticData::SetAsset). The message names the file and the field.
Engine::Result<void> LoadGameContent(Engine::ContentDatabase& content);

}  // namespace Pellwick
