#pragma once
// What the app calls to run the game: register the game's component types for content, and load
// the tuning record.
#include <memory>

#include "platform/engine/ContentResult.h"

namespace Engine {
class ComponentRegistry;
class ContentDatabase;
}  // namespace Engine

namespace Pellwick {

struct StaticData;

/// Registers every behaviour of the game under its content name: the root's own (Boot, Game,
/// SceneData), then each folder's (shared components, screens, services, running, every kind of
/// obstacle) and the stand-in services' components.
void RegisterGameComponents(Engine::ComponentRegistry& registry);

/// Reads the tuning record of `content` (its TuningFile) and checks it; the message names the
/// file and the field.
Engine::Result<std::shared_ptr<StaticData>> LoadStaticData(Engine::ContentDatabase& content);

/// Reads and checks the tuning record of `content` (LoadStaticData) and makes it the asset the
/// game runs with (StaticData::SetAsset). The message names the file and the field.
Engine::Result<void> LoadGameContent(Engine::ContentDatabase& content);

}  // namespace Pellwick
