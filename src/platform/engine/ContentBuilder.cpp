/*
 * Builds game objects from JSON in two passes. The first creates the whole object tree and queues
 * each component in pending_ with a pointer to its JSON entry; the second reads the fields of the
 * queued components and then attaches them, so references can reach objects and components written
 * later in the file. Builders list themselves in the content database, which lets one builder find
 * components that another still has queued. The first failure ends the build and its message is
 * what the caller receives.
 */
#include "platform/engine/ContentBuilder.h"

#include <algorithm>
#include <optional>

#include "platform/engine/Behaviour.h"
#include "platform/engine/Scene.h"
#include "platform/engine/TemplateCopy.h"

namespace Engine {

namespace {

constexpr const char* kObjectKeys[] = {"name", "instance", "layer", "active", "transform", "components", "children"};
constexpr const char* kReferenceKeys[] = {"ref", "component", "template"};

/// The local pose of an object as content writes it.
struct TransformValues {
    Vector3 position{0, 0, 0};
    Quaternion rotation = IdentityRotation();
    Vector3 scale{1, 1, 1};
    void DescribeFields(FieldVisitor& v) {
        v("position", position);
        v("rotation", rotation);
        v("scale", scale);
    }
};

// The array size is deduced, so a key added to one of the lists above is both accepted by Contains
// and shown in the error messages without further changes.
template <std::size_t N>
std::string KeyList(const char* const (&keys)[N]) {
    std::string text;
    for (const char* k : keys) {
        if (!text.empty()) text += ", ";
        text += k;
    }
    return text;
}

template <std::size_t N>
bool Contains(const char* const (&keys)[N], std::string_view key) {
    return std::any_of(std::begin(keys), std::end(keys), [key](const char* k) { return key == k; });
}

// These four keep the outcomes apart for the caller of ResolveReference: Missing is a target that
// does not exist, Invalid a value that is malformed or of the wrong kind, and Failed a template
// that could not be loaded.
ReferenceLookup Found(Object* object) { return {ReferenceLookup::Outcome::Found, object, {}}; }
ReferenceLookup Missing(std::string message) { return {ReferenceLookup::Outcome::Missing, nullptr, std::move(message)}; }
ReferenceLookup Invalid(std::string message) { return {ReferenceLookup::Outcome::Invalid, nullptr, std::move(message)}; }
ReferenceLookup Failed(std::string message) { return {ReferenceLookup::Outcome::Failed, nullptr, std::move(message)}; }

/// The object at `path` under `root` ("" or "." is the root itself).
GameObject* FindUnder(GameObject& root, std::string_view path) {
    if (path.empty() || path == ".") return &root;
    Transform* t = root.GetTransform().Find(path);
    return t ? &t->GetGameObject() : nullptr;
}

}  // namespace

ContentBuilder::ContentBuilder(ContentDatabase& content, Scene& scene, std::string file)
    : content_(content), scene_(scene), file_(std::move(file)) {
    // FirstComponent walks this list to reach queued components, so a builder has to stay on it
    // for as long as it may own some; the destructor takes it off.
    content_.builders_.push_back(this);
}

ContentBuilder::~ContentBuilder() {
    auto& list = content_.builders_;
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
}

bool ContentBuilder::Fail(const std::string& path, const std::string& problem) {
    // Only the first problem is kept. The false result lets bool callers write "return Fail(...)",
    // while those that return a pointer or a Result add their own return. An empty path is shown
    // as "/".
    if (!failed_) {
        failed_ = true;
        error_ = file_ + ": " + (path.empty() ? "/" : path) + ": " + problem;
    }
    return false;
}

Result<void> ContentBuilder::BuildScene(const Json& root) {
    if (!root.is_object()) {
        Fail("", "expected a scene object {\"objects\": [...]}, got " + DescribeJson(root));
        return Failure{error_};
    }
    for (auto it = root.begin(); it != root.end(); ++it) {
        if (it.key() != "objects") {
            Fail("/" + it.key(), "unknown key (a scene has \"objects\")");
            return Failure{error_};
        }
    }
    const auto objects = root.find("objects");
    if (objects != root.end()) {
        if (!objects->is_array()) {
            Fail("/objects", "expected a list of objects, got " + DescribeJson(*objects));
            return Failure{error_};
        }
        for (const Json& entry : *objects) {
            if (!BuildObject(entry, nullptr, "")) return Failure{error_};
        }
    }
    return ReadFieldsAndAttach();
}

Result<GameObject*> ContentBuilder::BuildTemplate(const Json& root, Transform* parent, const std::string& defaultName,
                                                  const std::function<void(GameObject&)>& onObjectsCreated) {
    // From here on FindInFile resolves object paths from the template's root instead of matching
    // the first segment against top-level names.
    templateForm_ = true;
    topParent_ = parent;
    // A local copy, so that the default name can be added without touching the caller's JSON.
    // pending_ will point into it, so it has to live until ReadFieldsAndAttach has finished.
    Json named = root;
    if (named.is_object() && !named.contains("name")) named["name"] = defaultName;
    GameObject* object = BuildObject(named, parent, "");
    if (!object) return Failure{error_};
    // Called when the whole tree exists but before fields are read and queued components are
    // attached, so the callback must not count on either.
    if (onObjectsCreated) onObjectsCreated(*object);
    Result<void> fields = ReadFieldsAndAttach();
    if (!fields) return Failure{fields.Error()};
    return object;
}

// Creates one object, or changes `copied` when the entry describes a child that came with a
// template copy, and then recurses into the children. Null means failure with error_ already set.
// Components are only queued here, not attached.
GameObject* ContentBuilder::BuildObject(const Json& entry, Transform* parent, const std::string& parentPath,
                                        GameObject* copied) {
    if (!entry.is_object()) {
        Fail(parentPath, "expected an object, got " + DescribeJson(entry));
        return nullptr;
    }
    std::optional<std::string> name;
    if (const auto it = entry.find("name"); it != entry.end()) {
        if (!it->is_string()) {
            Fail(parentPath + "/name", "expected a string, got " + DescribeJson(*it));
            return nullptr;
        }
        name = it->get<std::string>();
    }
    // Used for error paths: the name if given, else the template's name, else "GameObject". An
    // unnamed instance of "Lamp" under "/Room" is reported as "/Room/Lamp".
    std::string shownName = name ? *name : "GameObject";
    if (const auto it = entry.find("instance"); !name && it != entry.end() && it->is_string()) shownName = it->get<std::string>();
    const std::string path = parentPath + "/" + shownName;
    for (auto it = entry.begin(); it != entry.end(); ++it) {
        if (!Contains(kObjectKeys, it.key())) {
            Fail(path + "/" + it.key(), "unknown key (keys of an object: " + KeyList(kObjectKeys) + ")");
            return nullptr;
        }
    }

    GameObject* object = copied;
    const auto instance = entry.find("instance");
    if (copied) {
        if (instance != entry.end()) {
            Fail(path + "/instance", "a child that changes a copied child cannot name a template");
            return nullptr;
        }
    } else if (instance != entry.end()) {
        if (!instance->is_string()) {
            Fail(path + "/instance", "expected a template name, got " + DescribeJson(*instance));
            return nullptr;
        }
        const std::string templateName = instance->get<std::string>();
        if (!content_.HasTemplate(templateName)) {
            Fail(path + "/instance", "no template " + Quoted(templateName));
            return nullptr;
        }
        // Catches cycles before they recurse without end: if A contains an instance of B and B one
        // of A, the builder of B finds A still marked as building and stops here.
        const auto building = content_.templates_.find(templateName);
        if (building != content_.templates_.end() && building->second.building) {
            Fail(path + "/instance", "template " + Quoted(templateName) + " would contain a copy of itself");
            return nullptr;
        }
        Result<GameObject*> original = content_.Template(templateName);
        if (!original) {
            // The template's message is taken over unchanged instead of going through Fail, which
            // would put this file's name and path in front of it.
            failed_ = true;
            error_ = original.Error();
            return nullptr;
        }
        CopyOptions options;
        options.parent = parent;
        options.scene = &scene_;
        options.registry = &content_.Registry();
        // The copy's components join this file's, so everything attaches (and later updates) in file order.
        std::vector<DeferredComponent> copied;
        options.deferAttach = &copied;
        object = &CopyHierarchy(*original.Value(), options);
        for (DeferredComponent& c : copied) {
            // The plain pointer is taken before ownership moves into the queue entry, because
            // ReadFieldsAndAttach still needs it after handing the component to its object.
            Component* component = c.component.get();
            pending_.push_back({c.object, component, std::move(c.component), nullptr, {}, c.enabled});
        }
        if (name) object->SetName(*name);
    } else {
        object = &scene_.CreateGameObject(name ? *name : "GameObject", parent);
    }
    // Known at once, so a failure further down still finds it to destroy.
    if (parent == topParent_ && !copied) top_.push_back(object);

    if (const auto it = entry.find("layer"); it != entry.end()) {
        // LayerIndex reports an unknown name as a negative number, so a layer that passes the
        // checks below is never negative.
        int layer = -1;
        if (it->is_string()) {
            layer = content_.LayerIndex(it->get<std::string>());
            if (layer < 0) {
                Fail(path + "/layer", "unknown layer " + DescribeJson(*it));
                return nullptr;
            }
        } else if (it->is_number_integer() && it->get<std::int64_t>() >= 0 && it->get<std::int64_t>() < 32) {
            // The range was checked on the 64-bit value, so this narrowing loses nothing:
            // 4294967296 is refused above, whereas casting it first would give layer 0.
            layer = static_cast<int>(it->get<std::int64_t>());
        } else {
            Fail(path + "/layer", "expected a layer name or a layer number 0..31, got " + DescribeJson(*it));
            return nullptr;
        }
        object->SetLayer(layer);
    }
    if (const auto it = entry.find("active"); it != entry.end()) {
        if (!it->is_boolean()) {
            Fail(path + "/active", "expected true or false, got " + DescribeJson(*it));
            return nullptr;
        }
        object->SetActive(it->get<bool>());
    }
    if (const auto it = entry.find("transform"); it != entry.end()) {
        Transform& t = object->GetTransform();
        // Starts from the object's current pose and not from the struct's defaults, so in a
        // template copy the reader begins with the pose the template gave it.
        TransformValues values{t.LocalPosition(), t.LocalRotation(), t.LocalScale()};
        Detail::StructAccess<TransformValues> access(values);
        FieldJsonReader reader(*this, file_);
        const Result<void> read = reader.Read(*it, access, path + "/transform");
        if (!read) {
            failed_ = true;
            error_ = read.Error();
            return nullptr;
        }
        // The pose is applied only after the whole block was read without error; a failed read
        // leaves the transform as it was.
        t.SetLocalPosition(values.position);
        t.SetLocalRotation(values.rotation);
        t.SetLocalScale(values.scale);
    }
    if (const auto it = entry.find("components"); it != entry.end()) {
        if (!ReadComponents(*it, *object, instance != entry.end() || copied, path)) return nullptr;
    }
    // Inside a copy, a child named like one of the copy's children changes that child.
    const bool inCopy = instance != entry.end() || copied;
    if (const auto it = entry.find("children"); it != entry.end()) {
        if (!it->is_array()) {
            Fail(path + "/children", "expected a list of objects, got " + DescribeJson(*it));
            return nullptr;
        }
        for (const Json& child : *it) {
            // With a template that has a child "Bulb", an entry named "Bulb" changes that child,
            // while an entry "Shade" finds no match, gets null here and is built as an additional
            // child.
            GameObject* same = inCopy ? CopiedChild(*object, child) : nullptr;
            if (!BuildObject(child, &object->GetTransform(), path, same)) return nullptr;
        }
    }
    return object;
}

GameObject* ContentBuilder::CopiedChild(GameObject& object, const Json& child) {
    // An entry that names a template always makes a new object, and so does one without a name,
    // because there is nothing to match. Only direct children are compared, and the first with an
    // equal name is taken.
    if (!child.is_object() || child.contains("instance")) return nullptr;
    const auto name = child.find("name");
    if (name == child.end() || !name->is_string()) return nullptr;
    for (Transform* c : object.GetTransform().Children()) {
        if (c->GetGameObject().Name() == name->get_ref<const std::string&>()) return &c->GetGameObject();
    }
    return nullptr;
}

bool ContentBuilder::ReadComponents(const Json& list, GameObject& object, bool instance, const std::string& path) {
    if (!list.is_array()) return Fail(path + "/components", "expected a list of components, got " + DescribeJson(list));
    for (std::size_t i = 0; i < list.size(); ++i) {
        const Json& entry = list[i];
        // Entries are reported by index until their type is known, as in "/Lamp/components/2";
        // after that the type name takes the index's place in the path.
        const std::string at = path + "/components/" + std::to_string(i);
        if (!entry.is_object()) return Fail(at, "expected a component {\"type\": ...}, got " + DescribeJson(entry));
        const auto type = entry.find("type");
        if (type == entry.end() || !type->is_string()) return Fail(at, "a component needs \"type\": its type name");
        const std::string typeName = type->get<std::string>();
        if (typeName == Transform::kTypeName) {
            return Fail(at, "the transform is given by the object's \"transform\" (position, rotation, scale)");
        }
        if (!content_.Registry().Knows(typeName)) return Fail(at, "unknown component type " + Quoted(typeName));
        // Three states: -1 means the entry does not mention the switch and it is left alone, 0
        // turns it off and 1 turns it on.
        int enabled = -1;
        if (const auto it = entry.find("enabled"); it != entry.end()) {
            if (!it->is_boolean()) return Fail(path + "/" + typeName + "/enabled", "expected true or false, got " + DescribeJson(*it));
            enabled = it->get<bool>() ? 1 : 0;
        }
        // An instance keeps the template's components: an entry of a type it has overrides fields of it.
        Component* existing = instance ? FindComponent(object, typeName) : nullptr;
        std::unique_ptr<Component> owned;
        // FindComponent also looks through pending_, which matters because the components of a
        // fresh copy are still queued at this point and not yet on the object. Outside a copy
        // `existing` is null, so two entries of the same type give two components.
        if (!existing) owned = content_.Registry().Create(typeName);
        Component* component = existing ? existing : owned.get();
        if (enabled >= 0 && !dynamic_cast<Behaviour*>(component)) {
            return Fail(path + "/" + typeName + "/enabled", "only behaviours can be enabled or disabled");
        }
        // For an override `owned` stays empty, so the component is not attached a second time. The
        // entry is kept as a pointer, so the JSON must outlive the queue entry.
        pending_.push_back({&object, component, std::move(owned), &entry, path + "/" + typeName, enabled});
    }
    return true;
}

Result<void> ContentBuilder::ReadFieldsAndAttach() {
    FieldJsonReader reader(*this, file_);
    // All fields are read before anything is attached, so activation hooks that run during
    // attachment find the fields of every component in this build already filled. Attaching inside
    // this loop would expose later components half set up.
    for (PendingFields& p : pending_) {
        if (!p.entry) continue;  // copied from a template with its fields
        ComponentFields fields(*p.component);
        Result<void> read = reader.Read(*p.entry, fields, p.path, {"type", "enabled"});
        if (!read) return read;
    }
    // Missing references are handed on separately: the reads above have succeeded, and the build
    // goes on.
    missing_ = reader.MissingReferences();
    for (PendingFields& p : pending_) {
        if (p.owned) p.object->AddComponent(std::move(p.owned));
        // The cast relies on ReadComponents, which refuses "enabled" on anything but a behaviour.
        // The component pointer stays usable although `owned` was moved from, since the object now
        // owns the component.
        if (p.enabled >= 0) static_cast<Behaviour*>(p.component)->SetEnabled(p.enabled == 1);
    }
    // The attached components are now found through their objects, and the pointers into the JSON
    // are dropped before that JSON can go away.
    pending_.clear();
    return {};
}

// In a scene the first segment picks a top-level object and the rest is looked up below it:
// "Room/Lamp/Bulb" finds "Room" and then "Lamp/Bulb". With no slash the rest is empty and the
// top-level object itself is returned. If several share the name, only the first is searched.
GameObject* ContentBuilder::FindInFile(std::string_view path) const {
    if (top_.empty()) return nullptr;
    if (templateForm_) return FindUnder(*top_.front(), path);
    const auto slash = path.find('/');
    const std::string_view first = path.substr(0, slash);
    const std::string_view rest = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
    for (GameObject* root : top_) {
        if (root->Name() == first) return FindUnder(*root, rest);
    }
    return nullptr;
}

// Offers the transform first, then attached components, then queued ones, and stops at the first
// that `visit` accepts. The queues of all builders are searched because the object may belong to a
// template that another builder is still working on. Queue entries without `owned` are skipped:
// they are overrides or already attached.
Component* ContentBuilder::FirstComponent(GameObject& object, const std::function<bool(Component&)>& visit) const {
    if (visit(object.GetTransform())) return &object.GetTransform();
    for (const auto& c : object.Components()) {
        if (visit(*c)) return c.get();
    }
    for (const ContentBuilder* builder : content_.builders_) {
        for (const PendingFields& p : builder->pending_) {
            if (p.object == &object && p.owned && visit(*p.owned)) return p.owned.get();
        }
    }
    return nullptr;
}

Component* ContentBuilder::FindComponent(GameObject& object, std::string_view typeName) const {
    return FirstComponent(object, [typeName](Component& c) { return typeName == c.TypeName(); });
}

ReferenceLookup ContentBuilder::Pick(GameObject& object, const Json& component, const RefBase& field,
                                     const std::string& what) {
    const std::string wanted = ReadableTypeName(field.TypeName());
    // A named component is looked up by its exact type name and must then fit the field. A type
    // the object lacks is Missing, but one that is there and does not fit the field is Invalid.
    if (!component.is_null()) {
        if (!component.is_string()) return Invalid("expected a component type name, got " + DescribeJson(component));
        const std::string typeName = component.get<std::string>();
        if (!content_.Registry().Knows(typeName)) return Invalid("unknown component type " + Quoted(typeName));
        Component* c = FindComponent(object, typeName);
        if (!c) return Missing(what + " has no " + typeName);
        if (!field.Accepts(c)) return Invalid("expected a reference to " + wanted + ", but " + typeName + " is not one");
        return Found(c);
    }
    // Like dropping an object on a component field in an editor: the object itself, or its first
    // component of the wanted type.
    if (field.Accepts(&object)) return Found(&object);
    if (Component* c = FirstComponent(object, [&field](Component& c) { return field.Accepts(&c); })) return Found(c);
    return Invalid("expected a reference to " + wanted + ", but " + what + " has no such component");
}

ReferenceLookup ContentBuilder::ResolveReference(const Json& value, const RefBase& field) {
    std::string path;
    Json component;  // null: none named
    std::optional<std::string> templateName;
    if (value.is_string()) {
        // Compact form: "Path/To/Object" or "Path/To/Object:ComponentType".
        path = value.get<std::string>();
        // Splits at the last colon: "Room/Lamp:Light" gives the path "Room/Lamp" and the component
        // "Light", and an object name may contain a colon as long as a component follows. The
        // component is copied out before the path is cut.
        if (const auto colon = path.rfind(':'); colon != std::string::npos) {
            component = path.substr(colon + 1);
            path.resize(colon);
        }
    } else if (value.is_object()) {
        for (auto it = value.begin(); it != value.end(); ++it) {
            if (!Contains(kReferenceKeys, it.key())) {
                return Invalid("unknown key " + Quoted(it.key()) + " in a reference (keys: " + KeyList(kReferenceKeys) + ")");
            }
        }
        if (const auto it = value.find("ref"); it != value.end()) {
            if (!it->is_string()) return Invalid("expected an object path in \"ref\", got " + DescribeJson(*it));
            path = it->get<std::string>();
        }
        // Passed on unchecked; Pick reports a value that is not a string, and an explicit null
        // counts as no component named.
        if (const auto it = value.find("component"); it != value.end()) component = *it;
        if (const auto it = value.find("template"); it != value.end()) {
            if (!it->is_string()) return Invalid("expected a template name, got " + DescribeJson(*it));
            templateName = it->get<std::string>();
        } else if (!value.contains("ref")) {
            return Invalid("a reference needs \"ref\" (an object path) or \"template\" (a template name)");
        }
    } else {
        return Invalid("expected a reference (\"Path/To/Object\", {\"ref\": ...} or {\"template\": ...}), got " +
                       DescribeJson(value));
    }

    // With "template" present, "ref" is a path inside that template and may be left out, which
    // means its root. The lookup uses the shared original, not a copy in the scene.
    if (templateName) {
        if (!content_.HasTemplate(*templateName)) return Missing("no template " + Quoted(*templateName));
        Result<GameObject*> root = content_.Template(*templateName);
        if (!root) return Failed(root.Error());
        GameObject* object = FindUnder(*root.Value(), path);
        if (!object) return Missing("template " + Quoted(*templateName) + " has no object " + Quoted(path));
        return Pick(*object, component, field, "template " + Quoted(*templateName) + (path.empty() ? "" : " " + Quoted(path)));
    }
    // Without objects or queued components there is no tree to search, so the path is called
    // invalid instead of missing.
    if (top_.empty() && pending_.empty()) {
        return Invalid("an object path means nothing here; reference a template with {\"template\": name}");
    }
    GameObject* object = FindInFile(path);
    if (!object) return Missing("no object " + Quoted(path) + " in this file");
    return Pick(*object, component, field, Quoted(path));
}

}  // namespace Engine
