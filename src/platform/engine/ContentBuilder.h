#pragma once
// Builds the objects of one content file (a scene's object list or a template's root object).
// Used by the content database and the scene loader; not needed by game code.
//
// Three passes, so a file can reference anything in it regardless of order: create every object
// (and copy every template instance), then read the component fields, then attach the components
// (attach hooks see their fields set).
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/ContentDatabase.h"
#include "platform/engine/FieldJson.h"

namespace Engine {

class ContentBuilder final : public FieldReadContext {
public:
    /// Objects go into `scene`; `file` names the source in messages.
    ContentBuilder(ContentDatabase& content, Scene& scene, std::string file);
    ~ContentBuilder() override;

    /// Scene form: {"objects": [ ... ]}; the objects become roots of the scene.
    Result<void> BuildScene(const Json& root);
    /// Template form: one object, created under `parent`; `defaultName` names it when it has no
    /// "name". `onObjectsCreated` runs once every object exists, before fields are read.
    Result<GameObject*> BuildTemplate(const Json& root, Transform* parent, const std::string& defaultName,
                                      const std::function<void(GameObject&)>& onObjectsCreated);
    /// The top objects created so far (destroy them when building failed).
    const std::vector<GameObject*>& TopObjects() const { return top_; }
    /// References that were missing (each logged).
    std::size_t MissingReferences() const { return missing_; }

    // FieldReadContext
    ReferenceLookup ResolveReference(const Json& value, const RefBase& field) override;
    AssetResolver* FindResolver(const CustomField& field) override { return content_.FindResolver(field); }
    int LayerIndex(std::string_view name) const override { return content_.LayerIndex(name); }
    std::string LayerName(int layer) const override { return content_.LayerName(layer); }

private:
    struct PendingFields {
        GameObject* object;
        Component* component;
        std::unique_ptr<Component> owned;  // null when the component is already attached (instance overrides)
        const Json* entry;
        std::string path;
        int enabled;  // -1 not given, 0, 1
    };

    /// Builds `entry` under `parent`; with `copied`, changes that already copied object instead.
    GameObject* BuildObject(const Json& entry, Transform* parent, const std::string& parentPath,
                            GameObject* copied = nullptr);
    /// The child of `object` that a child entry of a copy names, if any.
    static GameObject* CopiedChild(GameObject& object, const Json& child);
    bool ReadComponents(const Json& list, GameObject& object, bool instance, const std::string& path);
    Result<void> ReadFieldsAndAttach();
    GameObject* FindInFile(std::string_view path) const;
    Component* FindComponent(GameObject& object, std::string_view typeName) const;
    /// Calls `visit` with the transform, the attached components and the components still being
    /// read by any builder that is running (templates reference each other while they load), until it returns true.
    Component* FirstComponent(GameObject& object, const std::function<bool(Component&)>& visit) const;
    ReferenceLookup Pick(GameObject& object, const Json& component, const RefBase& field, const std::string& what);
    bool Fail(const std::string& path, const std::string& problem);

    ContentDatabase& content_;
    Scene& scene_;
    std::string file_;
    bool templateForm_ = false;
    Transform* topParent_ = nullptr;
    std::vector<GameObject*> top_;
    std::vector<PendingFields> pending_;
    std::string error_;
    bool failed_ = false;
    std::size_t missing_ = 0;
};

}  // namespace Engine
