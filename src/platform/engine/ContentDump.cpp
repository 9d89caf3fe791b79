/*
 * Turns live objects into JSON by walking the transform tree depth first. The entry points each
 * build one DumpContext, which makes the entry of an object and passes the fields of its
 * components to a FieldJsonWriter. The writer calls back into the same context when a field holds
 * a reference, an asset or a layer. The context keeps the top objects of the dump: a target under
 * one of them is written as a path, and another target as a template reference or an "outside"
 * text.
 */
#include "platform/engine/ContentDump.h"

#include <algorithm>
#include <string>
#include <vector>

#include "platform/engine/Behaviour.h"
#include "platform/engine/ContentDatabase.h"
#include "platform/engine/FieldJson.h"
#include "platform/engine/Scene.h"

namespace Engine {

namespace {

/// Names from `top` (excluded) down to `object`, joined by '/'.
std::string PathBelow(const Transform& object, const Transform* top) {
    std::vector<const std::string*> names;
    // The walk goes from child to parent, so the names are collected leaf first and joined in
    // reverse below. With a null `top` it runs up to the root and includes the root's name.
    for (const Transform* t = &object; t && t != top; t = t->Parent()) names.push_back(&t->GetGameObject().Name());
    std::string path;
    for (auto it = names.rbegin(); it != names.rend(); ++it) {
        if (!path.empty()) path += '/';
        path += **it;
    }
    return path;
}

class DumpContext final : public FieldWriteContext {
public:
    DumpContext(const ContentDatabase* content, std::vector<GameObject*> tops, bool sceneForm)
        : content_(content), tops_(std::move(tops)), sceneForm_(sceneForm) {}

    // A component is located through its object and adds ":Type" to the path. A target that is
    // neither an object nor a component becomes null.
    Json WriteReference(const Object& target) override {
        const GameObject* object = dynamic_cast<const GameObject*>(&target);
        const auto* component = dynamic_cast<const Component*>(&target);
        if (component) object = &component->GetGameObject();
        if (!object) return nullptr;
        const Transform& t = object->GetTransform();
        for (const GameObject* top : tops_) {
            if (!t.IsChildOf(top->GetTransform())) continue;
            std::string path;
            if (sceneForm_) {
                path = PathBelow(t, nullptr);
            } else {
                // With top A and target A/B/C this gives "B/C", and "." for A itself; the scene
                // form above gives "A/B/C".
                path = &t == &top->GetTransform() ? "." : PathBelow(t, &top->GetTransform());
            }
            return component ? path + ":" + component->TypeName() : path;
        }
        // Templates are asked only after the tops, so a target inside the dumped tree stays a path
        // even if that tree belongs to a template.
        GameObject* templateRoot = nullptr;
        const std::string templateName = content_ ? content_->TemplateOf(target, &templateRoot) : std::string();
        if (!templateName.empty()) {
            Json ref = Json::object();
            ref["template"] = templateName;
            // Without "ref" the reference means the template's root object.
            if (object != templateRoot) ref["ref"] = PathBelow(t, &templateRoot->GetTransform());
            if (component) ref["component"] = component->TypeName();
            return ref;
        }
        std::string where = object->GetScene() ? object->GetScene()->Name() : std::string("?");
        where += ":" + PathBelow(t, nullptr);
        if (component) where += std::string(":") + component->TypeName();
        return Json{{"outside", where}};
    }
    AssetResolver* FindResolver(const CustomField& field) override {
        return content_ ? content_->FindResolver(field) : nullptr;
    }
    int LayerIndex(std::string_view name) const override { return content_ ? content_->LayerIndex(name) : -1; }
    std::string LayerName(int layer) const override { return content_ ? content_->LayerName(layer) : std::string(); }

    Json Object(GameObject& object) {
        Json entry = Json::object();
        entry["name"] = object.Name();
        // Defaults are left out: no "layer" means layer 0, and no "active" means active. A layer
        // without a name is written as its number.
        if (object.Layer() != 0) {
            const std::string layer = LayerName(object.Layer());
            entry["layer"] = layer.empty() ? Json(object.Layer()) : Json(layer);
        }
        if (!object.ActiveSelf()) entry["active"] = false;
        const Transform& t = object.GetTransform();
        const Vector3 euler = EulerAngles(t.LocalRotation());
        entry["transform"] = Json{
            {"position", Json::array({FloatJson(t.LocalPosition().x), FloatJson(t.LocalPosition().y), FloatJson(t.LocalPosition().z)})},
            {"rotation", Json::array({FloatJson(euler.x), FloatJson(euler.y), FloatJson(euler.z)})},
            {"scale", Json::array({FloatJson(t.LocalScale().x), FloatJson(t.LocalScale().y), FloatJson(t.LocalScale().z)})}};
        if (!object.Components().empty()) {
            Json components = Json::array();
            for (const auto& component : object.Components()) {
                Json c = Json::object();
                c["type"] = component->TypeName();
                if (const auto* b = dynamic_cast<const Behaviour*>(component.get()); b && !b->Enabled()) c["enabled"] = false;
                FieldJsonWriter writer(*this);
                ComponentFields fields(*component);
                Json values = writer.Write(fields);
                // Fields share one object with "type" and "enabled", so a field with either name
                // would replace that entry.
                for (auto it = values.begin(); it != values.end(); ++it) c[it.key()] = std::move(it.value());
                components.push_back(std::move(c));
            }
            entry["components"] = std::move(components);
        }
        if (t.ChildCount() > 0) {
            Json children = Json::array();
            for (Transform* child : t.Children()) children.push_back(Object(child->GetGameObject()));
            entry["children"] = std::move(children);
        }
        return entry;
    }

private:
    const ContentDatabase* content_;
    // Not owned; the objects must outlive the context.
    std::vector<GameObject*> tops_;
    bool sceneForm_;
};

}  // namespace

Json DumpObject(GameObject& object, const ContentDatabase* content) {
    DumpContext context(content, {&object}, false);
    return context.Object(object);
}

Json DumpScene(const Scene& scene, const ContentDatabase* content) {
    std::vector<GameObject*> roots;
    scene.GetRootObjects(roots);
    // All roots are tops, so a reference from one root's tree into another is still written as a
    // path.
    DumpContext context(content, roots, true);
    Json objects = Json::array();
    for (GameObject* root : roots) objects.push_back(context.Object(*root));
    return Json{{"objects", std::move(objects)}};
}

Json DumpRecord(RecordAccess& record, const ContentDatabase* content) {
    // With no tops, object references can only come out as template references or "outside" texts.
    DumpContext context(content, {}, false);
    FieldJsonWriter writer(context);
    return writer.Write(record);
}

}  // namespace Engine
