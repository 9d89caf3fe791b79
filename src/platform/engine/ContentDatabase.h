#pragma once
// The game's content on disk: scenes, templates (prefabs), the tuning record and the index file.
// Opening indexes the files by name; templates are read on first use into a hidden store where
// they stay dormant (never active, never updated) for the database's life, so templates and
// records can reference them and Instantiate can copy them.
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/ContentAssets.h"
#include "platform/engine/ContentResult.h"
#include "platform/engine/Fields.h"
#include "platform/engine/GameObject.h"

namespace Engine {

class ContentBuilder;
class Scene;

class ContentDatabase {
public:
    /// Opens `directory`: indexes scenes/*.json and prefabs/**/*.json by file name without ".json"
    /// and reads the index file content.json (boot scene, layer names) when present. Loading
    /// templates needs a SceneManager; the database must go before it.
    static Result<std::unique_ptr<ContentDatabase>> Open(const std::filesystem::path& directory,
                                                         const ComponentRegistry& registry = ComponentRegistry::Default());
    /// The project's content directory: $PELLWICK_CONTENT_DIR when set, else the source tree's content/.
    static std::filesystem::path DefaultDirectory();

    ~ContentDatabase();
    ContentDatabase(const ContentDatabase&) = delete;
    ContentDatabase& operator=(const ContentDatabase&) = delete;

    const std::filesystem::path& Directory() const { return directory_; }
    const ComponentRegistry& Registry() const { return registry_; }
    /// How files of this database are named in messages (the directory as given, then the path in it).
    std::string Label(const std::filesystem::path& file) const;

    /// The scene the app opens first (content.json "bootScene"; "Boot" by default).
    const std::string& BootScene() const { return bootScene_; }
    /// The tuning record's file name in the directory (content.json "tuning"; "game.json" by default).
    const std::string& TuningFile() const { return tuningFile_; }

    /// Names of the indexed scenes and templates, sorted.
    std::vector<std::string> SceneNames() const;
    std::vector<std::string> TemplateNames() const;
    /// The file of scene `name`, or empty when there is none.
    std::filesystem::path ScenePath(std::string_view name) const;
    bool HasTemplate(std::string_view name) const;

    /// The root of template `name`, read from its file the first time. An error when no such
    /// template is indexed or its file cannot be read.
    Result<GameObject*> Template(std::string_view name);
    /// Reads every indexed template (checking all of them at once).
    Result<void> LoadAllTemplates();
    /// The index name of the template that `object` (a game object or component) belongs to, and
    /// the template's root; empty name when it is not a template object.
    std::string TemplateOf(const Object& object, GameObject** root = nullptr) const;

    /// Layer number for a name from content.json "layers", or -1.
    int LayerIndex(std::string_view name) const;
    /// Name of layer 0..31, empty when it has none.
    std::string LayerName(int layer) const;

    /// Adds a resolver for asset field types (meshes, materials); later resolvers are asked first.
    void AddResolver(std::shared_ptr<AssetResolver> resolver);
    /// The resolver for that field, or null.
    AssetResolver* FindResolver(const CustomField& field) const;

    /// Loads a JSON object file (relative to the directory, or absolute) into any record with
    /// DescribeFields, with the same validation as scenes; references may name templates.
    /// `label` is the record's name in messages: "content/game.json: /StaticData/StartSpeed: ...".
    template <class T>
    Result<void> LoadRecord(const std::filesystem::path& file, std::string_view label, T& record) {
        Detail::StructAccess<T> access(record);
        return LoadRecord(file, label, static_cast<RecordAccess&>(access));
    }
    Result<void> LoadRecord(const std::filesystem::path& file, std::string_view label, RecordAccess& record);
    /// Same from JSON in memory; `file` names it in messages.
    Result<void> ReadRecord(const Json& json, const std::string& file, std::string_view label, RecordAccess& record);
    template <class T>
    Result<void> ReadRecord(const Json& json, const std::string& file, std::string_view label, T& record) {
        Detail::StructAccess<T> access(record);
        return ReadRecord(json, file, label, static_cast<RecordAccess&>(access));
    }

    /// Reads and parses a JSON file (comments allowed); the message names the file, line and column.
    Result<Json> ReadJsonFile(const std::filesystem::path& file) const;

    /// The hidden scene that holds the templates (null before the first template is read).
    const Scene* TemplateStore() const { return store_.get(); }

private:
    ContentDatabase(std::filesystem::path directory, const ComponentRegistry& registry);
    Result<void> Index();
    Transform& StoreHolder();

    struct TemplateEntry {
        std::filesystem::path file;
        GameObject* root = nullptr;
        bool building = false;
    };

    std::filesystem::path directory_;
    const ComponentRegistry& registry_;
    std::string bootScene_ = "Boot";
    std::string tuningFile_ = "game.json";
    std::vector<std::string> layers_;
    std::map<std::string, std::filesystem::path, std::less<>> scenes_;
    std::map<std::string, TemplateEntry, std::less<>> templates_;
    std::map<const GameObject*, std::string> templateRoots_;
    std::vector<std::shared_ptr<AssetResolver>> resolvers_;
    std::unique_ptr<Scene> store_;
    GameObject* holder_ = nullptr;
    std::vector<ContentBuilder*> builders_;

    friend class ContentBuilder;
};

}  // namespace Engine
