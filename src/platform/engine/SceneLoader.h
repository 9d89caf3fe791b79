#pragma once
// Loading scenes from content into the scene manager. A scene is built apart and held back until it
// is complete: on an error nothing of it stays and the open scenes are untouched; on success its
// behaviours wake (Awake, OnEnable) only once every object exists and every field is set.
#include <functional>
#include <string>
#include <string_view>

#include "platform/engine/ContentAssets.h"
#include "platform/engine/ContentResult.h"

namespace Engine {

class ContentDatabase;
class Scene;

enum class SceneLoadMode {
    Single,    ///< the new scene replaces the open scenes (objects kept across loads stay)
    Additive,  ///< the new scene opens beside the others
};

/// Loads scene `nameOrPath`: a scene name of the database ("Level1"), or a file path (anything with
/// a '/' or ending in ".json"). The scene is named after the file.
Result<Scene*> LoadScene(ContentDatabase& content, std::string_view nameOrPath,
                         SceneLoadMode mode = SceneLoadMode::Single);

/// Loads a scene from JSON in memory; `file` names it in messages.
Result<Scene*> LoadSceneFromJson(ContentDatabase& content, const Json& json, const std::string& sceneName,
                                 const std::string& file, SceneLoadMode mode = SceneLoadMode::Single);

/// For the runtime's end-of-frame scene load: loads by name in Single mode; on failure writes the
/// message as an error line and returns false, leaving the open scenes as they were.
std::function<bool(const std::string&)> SceneLoadFunction(ContentDatabase& content);

}  // namespace Engine
