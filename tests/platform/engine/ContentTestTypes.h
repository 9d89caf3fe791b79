/*
 * Gives content tests a set of components and records with many kinds of field, plus the means to
 * check what happened to them. The components and records hand their members by name to a
 * FieldVisitor in DescribeFields, so one list serves whatever visitor is passed. Asset pointers
 * take a separate path through FakeResolver, which turns ids into cached objects and back. Mover
 * also writes its hook calls to the list behind Events, which all its instances share.
 */
#pragma once
// Component and record types the content tests load, copy and dump.
#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Behaviour.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/ContentAssets.h"
#include "platform/engine/GameObject.h"

namespace ContentTest {

using namespace Engine;

enum class MoveMode : std::int32_t { Idle, Run, Jump };

/// An asset type only a resolver can read.
struct FakeAsset {
    std::string id;
};
using FakeAssetPtr = std::shared_ptr<FakeAsset>;

}  // namespace ContentTest

// ContentTest is closed around these specialisations because they must be declared in a scope that
// encloses Engine. They also have to come before the first code that uses them, so they precede
// Mover and Tuning.
template <>
struct Engine::EnumNames<ContentTest::MoveMode> {
    // Names are in enumerator order, so index 1 is Run. A new MoveMode value needs its name at the
    // matching position.
    static constexpr const char* names[] = {"Idle", "Run", "Jump"};
};

template <>
struct Engine::CustomFieldType<ContentTest::FakeAssetPtr> {
    static constexpr const char* name = "Fake";
};

namespace ContentTest {

struct Keyframe {
    float time = 0, value = 0, inTangent = 0, outTangent = 0;
    void DescribeFields(FieldVisitor& v) {
        v("time", time);
        v("value", value);
        v("inTangent", inTangent);
        v("outTangent", outTangent);
    }
};

struct Curve {
    std::vector<Keyframe> Keys;
    void DescribeFields(FieldVisitor& v) { v("Keys", Keys); }
};

/// What the behaviours saw in their hooks, in order.
inline std::vector<std::string>& Events() {
    // A static inside an inline function is one object for every source file that includes this
    // header. Nothing here empties it, so entries pile up across tests until a caller clears the
    // returned reference.
    static std::vector<std::string> events;
    return events;
}

class Mover : public Behaviour {
    ENGINE_COMPONENT(Mover)
public:
    float Speed = 1;
    std::int32_t Count = 0;
    bool Flag = false;
    std::string Label;
    Vector2 Size{0, 0};
    Vector3 Offset{0, 0, 0};
    Quaternion Turn = IdentityRotation();
    Color Tint;
    LayerMask Mask;
    MoveMode Mode = MoveMode::Idle;
    std::vector<float> Weights;
    std::vector<bool> Switches;
    Ref<GameObject> Target;
    Ref<Mover> Partner;
    Ref<Transform> Anchor;
    std::vector<Ref<GameObject>> Effects;
    Curve Ease;

    // A member left out of this list is invisible to every visitor, however it is declared above.
    void DescribeFields(FieldVisitor& v) override {
        v("Speed", Speed);
        v("Count", Count);
        v("Flag", Flag);
        v("Label", Label);
        v("Size", Size);
        v("Offset", Offset);
        v("Turn", Turn);
        v("Tint", Tint);
        v("Mask", Mask);
        v("Mode", Mode);
        v("Weights", Weights);
        v("Switches", Switches);
        v("Target", Target);
        v("Partner", Partner);
        v("Anchor", Anchor);
        v("Effects", Effects);
        v("Ease", Ease);
    }

protected:
    // Records what the hook can see: its own fields, and whether the object it targets already has
    // its components (it must: the whole hierarchy exists before anything wakes).
    void Awake() override {
        // Clamping comes before the cast because converting a float beyond int's range is
        // undefined. A Speed of 2.75 is logged as speed=2, and 1e12 as speed=1000000000.
        std::string seen = GetGameObject().Name() + ".Awake speed=" + std::to_string(static_cast<int>(std::clamp(Speed, -1e9f, 1e9f)));
        // The number in brackets is the target's component count at this moment; an unset Target
        // adds nothing to the entry.
        if (Target) seen += " target=" + Target->Name() + "(" + std::to_string(Target->Components().size()) + ")";
        Events().push_back(seen);
    }
    void OnEnable() override { Events().push_back(GetGameObject().Name() + ".OnEnable"); }
    void Update() override { Events().push_back(GetGameObject().Name() + ".Update"); }
};

/// A plain component (not a behaviour).
class Marker : public Component {
    ENGINE_COMPONENT(Marker)
public:
    float Size = 1;
    void DescribeFields(FieldVisitor& v) override { v("Size", Size); }
};

// Its one field is a custom type, so it exercises the resolver path with no other fields involved.
class Skin : public Component {
    ENGINE_COMPONENT(Skin)
public:
    FakeAssetPtr Asset;
    void DescribeFields(FieldVisitor& v) override { v("Asset", Asset); }
};

/// The tuning record game.json fills.
struct Tuning {
    std::vector<std::string> Scenes;
    float StartSpeed = 10;
    std::vector<Ref<Mover>> Characters;
    Ref<GameObject> TakeEffect;
    LayerMask FloorMask;
    MoveMode StartMode = MoveMode::Idle;
    Vector3 RaycastOffset{0, 0, 0};
    Curve Ease;
    void DescribeFields(FieldVisitor& v) {
        v("Scenes", Scenes);
        v("StartSpeed", StartSpeed);
        v("Characters", Characters);
        v("TakeEffect", TakeEffect);
        v("FloorMask", FloorMask);
        v("StartMode", StartMode);
        v("RaycastOffset", RaycastOffset);
        v("Ease", Ease);
    }
};

/// Reads asset ids; the same id gives the same asset.
class FakeResolver final : public AssetResolver {
public:
    // As gives null when the field holds another type. Read and Write dereference its result
    // unchecked, so they may be called only for a field this accepts.
    bool Handles(const CustomField& field) const override { return field.As<FakeAssetPtr>() != nullptr; }
    Result<void> Read(const Json& value, CustomField& field) override {
        FakeAssetPtr& out = *field.As<FakeAssetPtr>();
        // Null is a valid value that empties the field; the cache keeps its assets.
        if (value.is_null()) {
            out.reset();
            return {};
        }
        if (!value.is_string()) return Failure{"expected an asset id, got " + value.dump()};
        // Indexing inserts an empty slot for a new id, and the reference lets the next line fill
        // it in place. Reading "a" twice therefore creates one asset and yields the same pointer
        // both times.
        auto& cached = assets_[value.get<std::string>()];
        if (!cached) cached = std::make_shared<FakeAsset>(FakeAsset{value.get<std::string>()});
        out = cached;
        return {};
    }
    Json Write(const CustomField& field) const override {
        const FakeAssetPtr& asset = *field.As<FakeAssetPtr>();
        // Mirrors Read: an empty pointer becomes null, and anything else its id.
        return asset ? Json(asset->id) : Json(nullptr);
    }

private:
    std::map<std::string, FakeAssetPtr> assets_;
};

inline void RegisterTestComponents(ComponentRegistry& registry) {
    registry.Register<Mover>();
    registry.Register<Marker>();
    registry.Register<Skin>();
}

// The macro must be defined for every source file that includes this header, since the function is
// compiled in each.
inline std::string FixtureContent() { return std::string(PELLWICK_SOURCE_DIR) + "/tests/platform/engine/fixtures/content"; }

}  // namespace ContentTest
