/*
 * Builds a scene into a local staging Scene inside a creation batch, then either destroys it all
 * or moves it into a newly created scene before the batch ends. LoadScene turns a name or path
 * into JSON for that step, and SceneLoadFunction wraps it as a callback that reports only success.
 */
#include "platform/engine/SceneLoader.h"

#include <filesystem>
#include <memory>
#include <vector>

#include "platform/engine/ContentBuilder.h"
#include "platform/engine/ContentDatabase.h"
#include "platform/engine/Log.h"
#include "platform/engine/Scene.h"
#include "platform/engine/SceneManager.h"

namespace Engine {

Result<Scene*> LoadSceneFromJson(ContentDatabase& content, const Json& json, const std::string& sceneName,
                                 const std::string& file, SceneLoadMode mode) {
    SceneManager& manager = SceneManager::Instance();
    Scene staging(sceneName);
    manager.BeginBatch();
    Result<void> built = Failure{""};
    {
        ContentBuilder builder(content, staging, file);
        built = builder.BuildScene(json);
    }
    if (!built) {
        // Destroying the roots also drops their subtrees from the batch list, so EndBatch finds
        // nothing of the failed scene to wake.
        std::vector<GameObject*> roots;
        staging.GetRootObjects(roots);
        for (GameObject* root : roots) manager.DestroyImmediate(*root);
        manager.EndBatch();
        return Failure{built.Error()};
    }
    // Staging is not in the manager's scene list, so closing the open scenes leaves the new
    // objects alone.
    if (mode == SceneLoadMode::Single) manager.CloseScenes();
    Scene& scene = manager.CreateScene(sceneName);
    std::vector<GameObject*> roots;
    staging.GetRootObjects(roots);
    for (GameObject* root : roots) manager.MoveToScene(*root, scene);
    manager.EndBatch();
    return &scene;
}

Result<Scene*> LoadScene(ContentDatabase& content, std::string_view nameOrPath, SceneLoadMode mode) {
    const std::string given(nameOrPath);
    // "Level1" is looked up in the database, while "maps/Level1" and "Level1.json" are taken as
    // paths.
    const bool isPath = given.find('/') != std::string::npos || std::filesystem::path(given).extension() == ".json";
    std::filesystem::path file = isPath ? std::filesystem::path(given) : content.ScenePath(given);
    if (file.empty()) {
        return Failure{content.Label("scenes") + ": no scene named \"" + given + "\""};
    }
    Result<Json> json = content.ReadJsonFile(file);
    if (!json) return Failure{json.Error()};
    return LoadSceneFromJson(content, json.Value(), file.stem().string(), file.generic_string(), mode);
}

std::function<bool(const std::string&)> SceneLoadFunction(ContentDatabase& content) {
    // The database is captured by reference and must outlive the returned function.
    return [&content](const std::string& name) {
        Result<Scene*> loaded = LoadScene(content, name, SceneLoadMode::Single);
        if (!loaded) Log::Error(loaded.Error());
        return loaded.Ok();
    };
}

}  // namespace Engine
