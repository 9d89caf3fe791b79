#include "PhysicsFixture.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/PhysicsComponents.h"

namespace PhysicsTests {
namespace {

// Lists the names of the fields a component declares.
struct FieldNames final : FieldVisitor {
    std::vector<std::string> names;
    void Visit(const char* n, bool&) override { names.emplace_back(n); }
    void Visit(const char* n, std::int32_t&) override { names.emplace_back(n); }
    void Visit(const char* n, float&) override { names.emplace_back(n); }
    void Visit(const char* n, std::string&) override { names.emplace_back(n); }
    void Visit(const char* n, Vector2&) override { names.emplace_back(n); }
    void Visit(const char* n, Vector3&) override { names.emplace_back(n); }
    void Visit(const char* n, Quaternion&) override { names.emplace_back(n); }
    void Visit(const char* n, Color&) override { names.emplace_back(n); }
    void Visit(const char* n, RefBase&) override { names.emplace_back(n); }
    void VisitList(const char* n, ListAccess&) override { names.emplace_back(n); }
    void VisitRecord(const char* n, RecordAccess&) override { names.emplace_back(n); }
    void VisitEnum(const char* n, std::int32_t&, const char* const*, std::size_t) override { names.emplace_back(n); }
    void VisitCustom(const char* n, CustomField&) override { names.emplace_back(n); }
};

TEST(PhysicsRegistration, ContentCreatesEachComponentWithItsFields) {
    ComponentRegistry registry;
    RegisterPhysicsComponents(registry);
    using Names = std::vector<std::string>;
    const std::pair<const char*, Names> expected[] = {
        {"BoxCollider", {"Center", "Size", "IsTrigger", "Enabled"}},
        {"SphereCollider", {"Center", "Radius", "IsTrigger", "Enabled"}},
        {"CapsuleCollider", {"Center", "Radius", "Height", "Direction", "IsTrigger", "Enabled"}},
        {"MeshCollider", {"SharedMesh", "Convex", "IsTrigger", "Enabled"}},
        {"Rigidbody", {"Mass", "Drag", "AngularDrag", "UseGravity", "IsKinematic", "Constraints"}},
    };
    for (const auto& [type, fields] : expected) {
        std::unique_ptr<Component> c = registry.Create(type);
        ASSERT_NE(c, nullptr) << type;
        EXPECT_STREQ(c->TypeName(), type);
        FieldNames visitor;
        c->DescribeFields(visitor);
        EXPECT_EQ(visitor.names, fields) << type;
    }
}

}  // namespace
}  // namespace PhysicsTests
