/*
 * Copies a game object hierarchy by creating bare twins first and filling in their values
 * afterwards. Field values travel through a flat list: one visitor writes the source's values in
 * visiting order, a second takes them back for the destination in that same order. A map from each
 * source to its copy is filled before the first field is applied, and the second visitor uses it
 * to redirect references. Creation, field copying and attaching happen in that order inside one
 * scene-manager batch, and the Instantiate functions only choose the options.
 */
#include "platform/engine/TemplateCopy.h"

#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "platform/engine/Behaviour.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Log.h"
#include "platform/engine/FieldJson.h"
#include "platform/engine/Scene.h"
#include "platform/engine/SceneManager.h"

namespace Engine {

namespace {

// One visited value in visiting order. Source and destination have the same type, so the
// destination visits the same sequence and takes the entries back one by one.
struct ListSize {
    // A type of its own keeps a length from being read back as an ordinary integer field.
    std::size_t size;
};
// A raw pointer is enough, as the entries live only for the length of one CopyFields call.
struct Target {
    const Object* object;
};
using Entry = std::variant<bool, std::int32_t, float, std::string, Vector2, Vector3, Quaternion, Color, LayerMask,
                           Target, ListSize, std::any>;

// Flattens the fields to leaf entries. A record adds no entry of its own, while a list puts its
// size before its elements: a bool followed by a list of the floats 1 and 2 gives four entries,
// namely the bool, ListSize 2, 1 and 2.
class Snapshot final : public FieldVisitor {
public:
    explicit Snapshot(std::vector<Entry>& out) : out_(out) {}
    void Visit(const char*, bool& v) override { Push<bool>(v); }
    void Visit(const char*, std::int32_t& v) override { Push<std::int32_t>(v); }
    void Visit(const char*, float& v) override { Push<float>(v); }
    void Visit(const char*, std::string& v) override { Push<std::string>(v); }
    void Visit(const char*, Vector2& v) override { Push<Vector2>(v); }
    void Visit(const char*, Vector3& v) override { Push<Vector3>(v); }
    void Visit(const char*, Quaternion& v) override { Push<Quaternion>(v); }
    void Visit(const char*, Color& v) override { Push<Color>(v); }
    void Visit(const char*, LayerMask& v) override { Push<LayerMask>(v); }
    void Visit(const char*, RefBase& v) override { Push<Target>(Target{v.GetObject()}); }
    void VisitList(const char* name, ListAccess& list) override {
        Push<ListSize>(ListSize{list.Size()});
        for (std::size_t i = 0; i < list.Size(); ++i) list.VisitElement(*this, name, i);
    }
    void VisitRecord(const char*, RecordAccess& record) override { record.VisitFields(*this); }
    // Stored as a plain integer without the value names, which is how Apply takes it back.
    void VisitEnum(const char*, std::int32_t& v, const char* const*, std::size_t) override { Push<std::int32_t>(v); }
    void VisitCustom(const char*, CustomField& field) override { Push<std::any>(field.Get()); }

private:
    // T is named by the caller, so the visited type picks the variant alternative, not a
    // conversion of the value. Apply asks for that exact alternative.
    template <class T, class V>
    void Push(V&& value) {
        out_.emplace_back(std::in_place_type<T>, std::forward<V>(value));
    }
    std::vector<Entry>& out_;
};

// Plays the entries back into the destination. All visits, nested ones included, advance the same
// next_, so each must consume exactly what Snapshot pushed for it. The entry list and the map are
// held by reference and must outlive this visitor.
class Apply final : public FieldVisitor {
public:
    Apply(const std::vector<Entry>& entries, const ObjectMap& remap) : entries_(entries), remap_(remap) {}
    void Visit(const char*, bool& v) override { Take(v); }
    void Visit(const char*, std::int32_t& v) override { Take(v); }
    void Visit(const char*, float& v) override { Take(v); }
    void Visit(const char*, std::string& v) override { Take(v); }
    void Visit(const char*, Vector2& v) override { Take(v); }
    void Visit(const char*, Vector3& v) override { Take(v); }
    void Visit(const char*, Quaternion& v) override { Take(v); }
    void Visit(const char*, Color& v) override { Take(v); }
    void Visit(const char*, LayerMask& v) override { Take(v); }
    void Visit(const char*, RefBase& v) override {
        const Target* t = Next<Target>();
        if (!t) return;
        Object* target = const_cast<Object*>(t->object);
        // A target without a map entry keeps its address, so the copy shares it with the original.
        if (const auto it = remap_.find(target); it != remap_.end()) target = it->second;
        // A refused assignment empties the reference instead of leaving the destination's earlier
        // target in it.
        if (!v.Assign(target)) v.Reset();
    }
    void VisitList(const char* name, ListAccess& list) override {
        const ListSize* n = Next<ListSize>();
        if (!n) return;
        // Resized before the loop, so that every recorded index exists when its element is
        // visited.
        list.Resize(n->size);
        for (std::size_t i = 0; i < n->size; ++i) list.VisitElement(*this, name, i);
    }
    void VisitRecord(const char*, RecordAccess& record) override { record.VisitFields(*this); }
    void VisitEnum(const char*, std::int32_t& v, const char* const*, std::size_t) override { Take(v); }
    void VisitCustom(const char*, CustomField& field) override {
        if (const std::any* value = Next<std::any>()) field.Set(*value);
    }

private:
    template <class T>
    const T* Next() {
        // A field list that depends on the values (it should not) would misalign; stop copying then.
        if (next_ >= entries_.size()) return nullptr;
        const T* value = std::get_if<T>(&entries_[next_]);
        if (!value) {
            // Jumping to the end makes every later call return null too, so the remaining fields
            // keep the values they already had and no later entry lands in the wrong field.
            next_ = entries_.size();
            return nullptr;
        }
        ++next_;
        return value;
    }
    template <class T>
    void Take(T& v) {
        if (const T* value = Next<T>()) v = *value;
    }

    const std::vector<Entry>& entries_;
    const ObjectMap& remap_;
    std::size_t next_ = 0;
};

// Owns a copied component from its creation until it is attached or handed to deferAttach.
// `object` is the copied object, while `source` is the original component.
struct PendingComponent {
    GameObject* object;
    Component* source;
    std::unique_ptr<Component> copy;
};

// The source hierarchy in pre-order, each with the index of its parent in the list (-1 for the
// root). Taken before anything is created, so a copy placed inside its own original is not copied again.
void CollectSources(GameObject& object, int parent, std::vector<std::pair<GameObject*, int>>& out) {
    // Read before the append, so it is this object's own slot. For A with children B and C, and D
    // under B, the list is (A, -1), (B, 0), (D, 1), (C, 0): parents always precede their children.
    const int index = static_cast<int>(out.size());
    out.emplace_back(&object, parent);
    for (Transform* child : object.GetTransform().Children()) CollectSources(child->GetGameObject(), index, out);
}

}  // namespace

// Reads the whole source before the first write to the destination. Both must visit the same
// fields in the same order.
void CopyFields(RecordAccess& from, RecordAccess& to, const ObjectMap& remap) {
    std::vector<Entry> entries;
    Snapshot snapshot(entries);
    from.VisitFields(snapshot);
    Apply apply(entries, remap);
    to.VisitFields(apply);
}

void CopyFields(Component& from, Component& to, const ObjectMap& remap) {
    ComponentFields source(from), destination(to);
    CopyFields(source, destination, remap);
}

// Runs in passes because a field may refer to an object or component that comes later in the
// hierarchy; its copy must be in the map before any field is applied.
GameObject& CopyHierarchy(GameObject& original, const CopyOptions& options, ObjectMap* outMap) {
    SceneManager& manager = SceneManager::Instance();
    Scene* scene = options.scene;
    // A parent's scene takes precedence over options.scene, so the copy is created in the same
    // scene as its parent.
    if (options.parent) scene = options.parent->GetGameObject().GetScene();
    if (!scene) scene = manager.ActiveScene();
    if (!scene) scene = &manager.CreateScene("Untitled");
    const ComponentRegistry& registry = options.registry ? *options.registry : ComponentRegistry::Default();

    ObjectMap localMap;
    // A map passed in is not cleared: entries already in it take part in the redirecting as well.
    ObjectMap& map = outMap ? *outMap : localMap;
    std::vector<std::pair<GameObject*, int>> sources;
    CollectSources(original, -1, sources);
    std::vector<std::pair<GameObject*, GameObject*>> objects;
    objects.reserve(sources.size());
    std::vector<PendingComponent> pending;

    manager.BeginBatch();
    for (const auto& [source, parentIndex] : sources) {
        // The parent's copy is already in `objects`, because sources are in pre-order and each
        // adds one element at its own index.
        Transform* parent = parentIndex < 0 ? options.parent : &objects[parentIndex].second->GetTransform();
        GameObject& copy = scene->CreateGameObject(source->Name(), parent);
        copy.SetLayer(source->Layer());
        copy.SetActive(source->ActiveSelf());
        map[source] = &copy;
        // Mapped separately, since a field may refer to the transform rather than to its game
        // object.
        map[&source->GetTransform()] = &copy.GetTransform();
        objects.emplace_back(source, &copy);
        for (const auto& component : source->Components()) {
            std::unique_ptr<Component> made = registry.Create(component->TypeName());
            if (!made) {
                Log::Error(std::string("copying: component type \"") + component->TypeName() +
                               "\" is not registered; the copy has none", source);
                continue;
            }
            // Recorded before the move below empties `made`; the component's address stays the
            // same when ownership passes on.
            map[component.get()] = made.get();
            pending.push_back({&copy, component.get(), std::move(made)});
        }
    }
    GameObject& root = *objects.front().second;
    // Fields are set before components are attached, so attach hooks already see them.
    for (auto& [source, copy] : objects) CopyFields(source->GetTransform(), copy->GetTransform(), map);
    for (PendingComponent& p : pending) CopyFields(*p.source, *p.copy, map);
    for (PendingComponent& p : pending) {
        const auto* from = dynamic_cast<const Behaviour*>(p.source);
        const int enabled = from ? (from->Enabled() ? 1 : 0) : -1;
        if (options.deferAttach) {
            options.deferAttach->push_back({p.object, std::move(p.copy), enabled});
            continue;
        }
        // The batch is still open, so a behaviour switched off right after attaching has not been
        // enabled yet.
        Component& attached = p.object->AddComponent(std::move(p.copy));
        if (enabled >= 0) static_cast<Behaviour&>(attached).SetEnabled(enabled == 1);
    }
    // Must follow the transform copy, which would overwrite this pose with the original's, and
    // precede EndBatch, so that waking objects see the final place.
    if (options.placed) root.GetTransform().SetPositionAndRotation(options.position, options.rotation);
    manager.EndBatch();
    return root;
}

namespace Detail {
Component* CopyForComponent(Component& original, const CopyOptions& options) {
    ObjectMap map;
    CopyHierarchy(original.GetGameObject(), options, &map);
    const auto it = map.find(&original);
    // No entry means the component's type was not registered, and the caller gets null.
    return it == map.end() ? nullptr : static_cast<Component*>(it->second);
}
}  // namespace Detail

GameObject& Instantiate(GameObject& original, Transform* parent) {
    CopyOptions options;
    options.parent = parent;
    return CopyHierarchy(original, options);
}

GameObject& Instantiate(GameObject& original, Transform* parent, const Vector3& position, const Quaternion& rotation) {
    CopyOptions options;
    options.parent = parent;
    options.placed = true;
    options.position = position;
    options.rotation = rotation;
    return CopyHierarchy(original, options);
}

}  // namespace Engine
