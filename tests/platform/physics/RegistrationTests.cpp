/*
 * Builds five physics components from their type names through a registry filled by
 * RegisterPhysicsComponents, then compares the fields each one describes with a fixed list.
 */
#include "PhysicsFixture.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/PhysicsComponents.h"
#include "support/FieldNames.h"

namespace PhysicsTests {
namespace {

using Testing::FieldNames;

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
        // The check is fatal because c is dereferenced on the next line.
        ASSERT_NE(c, nullptr) << type;
        EXPECT_STREQ(c->TypeName(), type);
        FieldNames visitor;
        // DescribeFields reports to the visitor, which gathers names in the order given. Whole
        // lists are compared, so a missing, extra, renamed or reordered field fails.
        c->DescribeFields(visitor);
        EXPECT_EQ(visitor.names, fields) << type;
    }
}

}  // namespace
}  // namespace PhysicsTests
