/*
 * Indexes a content directory by file name and turns template files into dormant objects on
 * demand. Open runs Index once to fill the name maps, the layer list and the index file's
 * settings, and later name lookups answer from those without reading the directory again. Template
 * passes a file's JSON to a ContentBuilder that creates its objects in the hidden store; the
 * builder in turn asks the database for layers and resolvers. Each root is also recorded in
 * templateRoots_, which lets TemplateOf get from an object back to its template's name. Records go
 * through the same kind of builder, with an empty scene in place of the store.
 */
#include "platform/engine/ContentDatabase.h"

#include <algorithm>
#include <cstdlib>

#include "platform/engine/ContentBuilder.h"
#include "platform/engine/Scene.h"
#include "platform/engine/SceneManager.h"
#include "platform/files/JsonText.h"

namespace Engine {

namespace {

constexpr const char* kIndexFile = "content.json";

}  // namespace

std::filesystem::path ContentDatabase::DefaultDirectory() {
    // A variable that is set but empty counts as not set, so the compiled-in default or "content"
    // is used instead.
    if (const char* fromEnvironment = std::getenv("PELLWICK_CONTENT_DIR"); fromEnvironment && *fromEnvironment) {
        return fromEnvironment;
    }
#ifdef PELLWICK_CONTENT_DEFAULT
    return PELLWICK_CONTENT_DEFAULT;
#else
    return "content";
#endif
}

ContentDatabase::ContentDatabase(std::filesystem::path directory, const ComponentRegistry& registry)
    : directory_(std::move(directory)), registry_(registry) {}

ContentDatabase::~ContentDatabase() {
    // holder_ points into store_, so it is destroyed and cleared before the store goes. Without a
    // SceneManager this step is skipped and only the store is released.
    if (holder_ && SceneManager::HasInstance()) SceneManager::Instance().DestroyImmediate(*holder_);
    holder_ = nullptr;
    store_.reset();
}

Result<std::unique_ptr<ContentDatabase>> ContentDatabase::Open(const std::filesystem::path& directory,
                                                               const ComponentRegistry& registry) {
    std::error_code ec;
    // With an error code passed in, a path that can't be examined yields false rather than an
    // exception, so it ends in the same Failure as a missing directory.
    if (!std::filesystem::is_directory(directory, ec)) {
        return Failure{directory.generic_string() + ": not a content directory"};
    }
    // The constructor is private, which rules out std::make_unique here.
    std::unique_ptr<ContentDatabase> content(new ContentDatabase(directory, registry));
    Result<void> indexed = content->Index();
    if (!indexed) return Failure{indexed.Error()};
    return content;
}

std::string ContentDatabase::Label(const std::filesystem::path& file) const {
    return (file.is_absolute() ? file : directory_ / file).generic_string();
}

Result<Json> ContentDatabase::ReadJsonFile(const std::filesystem::path& file) const {
    ParsedJson<Json> parsed = Engine::ReadJsonFile<Json>(file, {.comments = true});
    if (!parsed.value) return Failure{parsed.error};
    return std::move(*parsed.value);
}

Result<void> ContentDatabase::Index() {
    namespace fs = std::filesystem;
    // Passes each .json file below `folder` to `add`, stopping at the first failure. A folder that
    // doesn't exist counts as empty, so a directory without scenes or prefabs still opens.
    const auto scan = [this](const char* folder, auto&& add) -> Result<void> {
        const fs::path root = directory_ / folder;
        std::error_code ec;
        if (!fs::is_directory(root, ec)) return {};
        std::vector<fs::path> files;
        for (auto it = fs::recursive_directory_iterator(root, ec); !ec && it != fs::recursive_directory_iterator();
             it.increment(ec)) {
            std::error_code typeError;
            if (it->is_regular_file(typeError) && it->path().extension() == ".json") files.push_back(it->path());
        }
        // Directory iteration has no specified order. Sorting fixes which of two files with the
        // same name is reported as the first.
        std::sort(files.begin(), files.end());
        for (const fs::path& file : files) {
            std::error_code relativeError;
            const fs::path relative = fs::relative(file, directory_, relativeError);
            if (relativeError) return Failure{file.generic_string() + ": cannot be indexed: " + relativeError.message()};
            // The stem drops the subfolder as well as the extension: prefabs/a/Door.json and
            // prefabs/b/Door.json both become "Door" and collide.
            const std::string name = file.stem().string();
            Result<void> added = add(name, relative);
            if (!added) return added;
        }
        return {};
    };
    Result<void> scenes = scan("scenes", [this](const std::string& name, const fs::path& file) -> Result<void> {
        // emplace leaves an existing entry alone, so on a collision `it` still refers to the file
        // indexed earlier, which the message needs.
        const auto [it, inserted] = scenes_.emplace(name, file);
        if (!inserted) {
            return Failure{Label(file) + ": a second scene named " + Quoted(name) + " (the first is " + Label(it->second) + ")"};
        }
        return {};
    });
    if (!scenes) return scenes;
    Result<void> templates = scan("prefabs", [this](const std::string& name, const fs::path& file) -> Result<void> {
        const auto [it, inserted] = templates_.emplace(name, TemplateEntry{file});
        if (!inserted) {
            return Failure{Label(file) + ": a second template named " + Quoted(name) + " (the first is " +
                           Label(it->second.file) + ")"};
        }
        return {};
    });
    if (!templates) return templates;

    layers_ = {"Default"};
    const fs::path indexFile = directory_ / kIndexFile;
    std::error_code ec;
    // The index file is optional. Without it, layer 0 is "Default" and the boot scene and tuning
    // file keep their initial values.
    if (!fs::exists(indexFile, ec)) return {};
    Result<Json> index = ReadJsonFile(indexFile);
    if (!index) return Failure{index.Error()};
    const Json& json = index.Value();
    const std::string label = Label(kIndexFile);
    if (!json.is_object()) return Failure{label + ": /: expected an object, got " + DescribeJson(json)};
    for (auto it = json.begin(); it != json.end(); ++it) {
        const std::string& key = it.key();
        const Json& value = it.value();
        if (key == "bootScene" || key == "tuning") {
            if (!value.is_string()) return Failure{label + ": /" + key + ": expected a string, got " + DescribeJson(value)};
            (key == "bootScene" ? bootScene_ : tuningFile_) = value.get<std::string>();
        } else if (key == "layers") {
            if (!value.is_array() || value.size() > 32) {
                return Failure{label + ": /layers: expected a list of at most 32 layer names, got " + DescribeJson(value)};
            }
            // The list replaces "Default" rather than extending it, and a name's position is its
            // layer number: ["Default", "", "Water"] makes Water layer 2, with the empty entry
            // holding slot 1.
            layers_.clear();
            for (std::size_t i = 0; i < value.size(); ++i) {
                if (!value[i].is_string()) {
                    return Failure{label + ": /layers/" + std::to_string(i) + ": expected a layer name, got " +
                                   DescribeJson(value[i])};
                }
                layers_.push_back(value[i].get<std::string>());
            }
        } else {
            return Failure{label + ": /" + key + ": unknown key (keys: bootScene, tuning, layers)"};
        }
    }
    return {};
}

std::vector<std::string> ContentDatabase::SceneNames() const {
    std::vector<std::string> names;
    for (const auto& entry : scenes_) names.push_back(entry.first);
    return names;
}

std::vector<std::string> ContentDatabase::TemplateNames() const {
    std::vector<std::string> names;
    for (const auto& entry : templates_) names.push_back(entry.first);
    return names;
}

std::filesystem::path ContentDatabase::ScenePath(std::string_view name) const {
    const auto it = scenes_.find(name);
    return it == scenes_.end() ? std::filesystem::path() : directory_ / it->second;
}

bool ContentDatabase::HasTemplate(std::string_view name) const { return templates_.find(name) != templates_.end(); }

// Creates the store and its single inactive holder on first use; template roots are placed
// directly under that holder, which TemplateOf relies on.
Transform& ContentDatabase::StoreHolder() {
    if (!store_) {
        store_ = std::make_unique<Scene>("Templates");
        holder_ = &store_->CreateGameObject("Templates");
        // Everything under an inactive parent stays dormant while keeping its own active switch.
        holder_->SetActive(false);
    }
    return holder_->GetTransform();
}

Result<GameObject*> ContentDatabase::Template(std::string_view name) {
    const auto found = templates_.find(name);
    if (found == templates_.end()) return Failure{"no template " + Quoted(name)};
    TemplateEntry& entry = found->second;
    if (entry.root) return entry.root;  // loaded, or objects already made while its fields are read
    const std::string label = Label(entry.file);
    // Building with no root yet means the request came from inside this template's own object
    // creation. If A copies B and B copies A, the second request for A fails here instead of
    // recursing without end.
    if (entry.building) return Failure{label + ": template " + Quoted(name) + " is needed while its objects are being made"};

    Result<Json> json = ReadJsonFile(directory_ / entry.file);
    if (!json) return Failure{json.Error()};
    Transform& holder = StoreHolder();
    entry.building = true;
    const std::string key(name);
    Result<GameObject*> built = Failure{""};
    std::vector<GameObject*> made;
    {
        ContentBuilder builder(*this, *store_, label);
        // The callback publishes the root before any field is read, so templates can refer to each
        // other: if A's fields name B and B's name A, the request for A returns its root even
        // though its fields aren't finished.
        built = builder.BuildTemplate(json.Value(), &holder, key, [this, &entry, &key](GameObject& root) {
            entry.root = &root;
            templateRoots_[&root] = key;
        });
        // The list is copied out because the builder ends with this block, while a failed build
        // still has to be cleaned up below.
        made = builder.TopObjects();
    }
    entry.building = false;
    if (!built) {
        // Roots leave templateRoots_ before they are destroyed, so no key outlives its object.
        // With root and building both reset, a later call reads the file afresh.
        for (GameObject* object : made) {
            templateRoots_.erase(object);
            SceneManager::Instance().DestroyImmediate(*object);
        }
        entry.root = nullptr;
        return Failure{built.Error()};
    }
    return built;
}

Result<void> ContentDatabase::LoadAllTemplates() {
    // Template changes entries of this map but adds or removes none, so the iteration stays valid
    // even when one template loads others.
    for (const auto& entry : templates_) {
        Result<GameObject*> loaded = Template(entry.first);
        if (!loaded) return Failure{loaded.Error()};
    }
    return {};
}

std::string ContentDatabase::TemplateOf(const Object& object, GameObject** root) const {
    if (root) *root = nullptr;
    if (!holder_) return {};
    const GameObject* go = dynamic_cast<const GameObject*>(&object);
    if (const auto* component = dynamic_cast<const Component*>(&object)) go = &component->GetGameObject();
    if (!go) return {};
    const Transform* holder = &holder_->GetTransform();
    // Climbs until the parent is the holder. For holder > Door > Hinge, starting at Hinge steps up
    // to Door, whose name is returned; an object outside the store runs out of parents and gets an
    // empty name.
    for (const Transform* t = &go->GetTransform(); t; t = t->Parent()) {
        if (t->Parent() != holder) continue;
        const auto it = templateRoots_.find(&t->GetGameObject());
        if (it == templateRoots_.end()) return {};
        if (root) *root = const_cast<GameObject*>(it->first);
        return it->second;
    }
    return {};
}

int ContentDatabase::LayerIndex(std::string_view name) const {
    for (std::size_t i = 0; i < layers_.size(); ++i) {
        // Unnamed slots are skipped, so an empty name gives -1 rather than the first gap. If a
        // name is listed twice, the lower number wins.
        if (!layers_[i].empty() && layers_[i] == name) return static_cast<int>(i);
    }
    return -1;
}

std::string ContentDatabase::LayerName(int layer) const {
    if (layer < 0 || static_cast<std::size_t>(layer) >= layers_.size()) return {};
    return layers_[static_cast<std::size_t>(layer)];
}

void ContentDatabase::AddResolver(std::shared_ptr<AssetResolver> resolver) {
    if (resolver) resolvers_.push_back(std::move(resolver));
}

AssetResolver* ContentDatabase::FindResolver(const CustomField& field) const {
    // Walks backwards so that a resolver added later can override an earlier one for the same
    // field. The pointer returned is still owned by resolvers_.
    for (auto it = resolvers_.rbegin(); it != resolvers_.rend(); ++it) {
        if ((*it)->Handles(field)) return it->get();
    }
    return nullptr;
}

Result<void> ContentDatabase::LoadRecord(const std::filesystem::path& file, std::string_view label, RecordAccess& record) {
    const std::filesystem::path full = file.is_absolute() ? file : directory_ / file;
    Result<Json> json = ReadJsonFile(full);
    if (!json) return Failure{json.Error()};
    return ReadRecord(json.Value(), full.generic_string(), label, record);
}

Result<void> ContentDatabase::ReadRecord(const Json& json, const std::string& file, std::string_view label,
                                         RecordAccess& record) {
    // A record has no objects of its own; its references can only name templates.
    Scene none("record");
    // No Build method is called on this builder; it only gives the reader its lookups for
    // references, resolvers and layers. It and the scene last just for this call.
    ContentBuilder builder(*this, none, file);
    FieldJsonReader reader(builder, file);
    return reader.Read(json, record, "/" + std::string(label));
}

}  // namespace Engine
