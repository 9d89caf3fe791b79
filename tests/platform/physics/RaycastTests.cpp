/*
 * Checks what rays hit and what they report: layer masks, distance limits, triggers, compound
 * bodies and colliders that move or leave. Most tests line up unit boxes along z and shoot from
 * the origin, so a box centred at z is expected at a distance of z - 0.5. Box adds its collider to
 * the world at once, and queries work without a step; moving a transform afterwards needs one. The
 * last two tests cover planes and layer names, which need no scene.
 */
#include "PhysicsFixture.h"

namespace PhysicsTests {
namespace {

using Raycasts = PhysicsScene;

// The boxes stand at 2, 5 and 10, each on a layer of its own, and the ray reports the nearest one
// that its mask lets through. Leaving out layer 8 alone is not enough to reach the far box,
// because such a mask lets the ignore-raycast layer back in; it has to be combined with the
// default mask.
TEST_F(Raycasts, MaskDecidesWhichLayersTheRaySees) {
    Box("near", {0, 0, 5}, Vector3(1), false, 8);
    Box("far", {0, 0, 10});
    Box("ignored", {0, 0, 2}, Vector3(1), false, Layers::kIgnoreRaycast);
    struct Case {
        LayerMask mask;
        const char* expected;
    } cases[] = {
        {Layers::kDefaultRaycast, "near"},
        {LayerMask{~(1u << 8)}, "ignored"},
        {LayerMask{~(1u << 8) & Layers::kDefaultRaycast.value}, "far"},
        {Layers::Only(8), "near"},
        {Layers::kAll, "ignored"},
        {Layers::Only(9), nullptr},
    };
    for (const Case& c : cases) {
        RaycastHit hit;
        const bool found = Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit, Physics::kInfinity, c.mask);
        // A null name marks a row in which the ray must miss everything.
        if (!c.expected) {
            EXPECT_FALSE(found) << c.mask.value;
            continue;
        }
        ASSERT_TRUE(found) << c.mask.value;
        EXPECT_EQ(hit.collider->GetGameObject().Name(), c.expected) << c.mask.value;
    }
}

// The wall is bracketed by limits of 4.4 and 4.6. The second ray has a direction of length 2, yet
// its limit and its distance are still in world units: 4.5, not 2.25.
TEST_F(Raycasts, MaxDistanceIsHonouredAndTheHitIsExact) {
    Box("wall", {0, 0, 5});  // front face at z = 4.5
    RaycastHit hit;
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit, 4.4f));
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 2}, hit, 4.6f));
    EXPECT_NEAR(hit.distance, 4.5f, 1e-3f);
    EXPECT_NEAR(hit.point.z, 4.5f, 1e-3f);
    EXPECT_NEAR(hit.normal.z, -1.0f, 1e-3f);
    // The wall has no body, so this handle is empty while the collider is set.
    EXPECT_FALSE(hit.rigidbody);
    EXPECT_EQ(hit.GetTransform(), &hit.collider->GetTransform());
    EXPECT_EQ(hit.collider->ToString(), "wall (BoxCollider)");
    // A ray pointing away, and one with no direction, hit nothing.
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, -1}, hit));
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 0}, hit));
}

// The global setting counts only for UseGlobal; Ignore and Collide decide for themselves, as the
// last row shows with the global setting off.
TEST_F(Raycasts, TriggersAreHitUnlessTheQueryOrTheGlobalSettingSaysNo) {
    Box("trigger", {0, 0, 3}, Vector3(1), true);
    Box("solid", {0, 0, 6});
    struct Case {
        QueryTriggerInteraction mode;
        bool globalHitsTriggers;
        const char* expected;
    } cases[] = {
        {QueryTriggerInteraction::UseGlobal, true, "trigger"},
        {QueryTriggerInteraction::Ignore, true, "solid"},
        {QueryTriggerInteraction::Collide, true, "trigger"},
        {QueryTriggerInteraction::UseGlobal, false, "solid"},
        {QueryTriggerInteraction::Collide, false, "trigger"},
    };
    for (const Case& c : cases) {
        Physics::SetQueriesHitTriggers(c.globalHitsTriggers);
        RaycastHit hit;
        ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit, 100.0f, Layers::kDefaultRaycast, c.mode));
        EXPECT_EQ(hit.collider->GetGameObject().Name(), c.expected) << static_cast<int>(c.mode) << c.globalHitsTriggers;
    }
    // The setting is shared by all queries, so it goes back to true for the tests that follow.
    Physics::SetQueriesHitTriggers(true);
}

// Both a box and a sphere surround the origin, so neither kind of shape may report a hit at
// distance 0 or on its far side.
TEST_F(Raycasts, ARayStartingInsideAColliderDoesNotHitIt) {
    // A runner's forward ray starts inside its own trigger volume and must see what is ahead.
    Box("own trigger", {0, 0, 0}, Vector3(1), true);
    GameObject& ball = Object("own sphere", {0, 0, 0});
    ball.AddComponent<SphereCollider>().SetRadius(0.8f);
    Box("gate", {0, 0, 4});
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit));
    EXPECT_EQ(hit.collider->GetGameObject().Name(), "gate");
    EXPECT_NEAR(hit.distance, 3.5f, 1e-3f);
}

// The root has no collider itself. Both children belong to its body, but only the front one is on
// layer 9, so masking that layer out uncovers the back one at 7 - 0.5 instead of hiding the whole
// body.
TEST_F(Raycasts, PartsOfABodyAreFilteredByTheirOwnLayerAndReportTheBody) {
    GameObject& root = Object("root", {0, 0, 5});
    auto& body = root.AddComponent<Rigidbody>();
    // Kinematic, so that gravity has no hold on the parts.
    body.SetKinematic(true);
    GameObject& front = Object("front", {0, 0, 4}, &root.GetTransform());
    front.SetLayer(9);
    front.AddComponent<BoxCollider>();
    GameObject& back = Object("back", {0, 0, 7}, &root.GetTransform());
    back.AddComponent<BoxCollider>();

    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit));
    EXPECT_EQ(hit.collider->GetGameObject().Name(), "front");
    EXPECT_EQ(hit.rigidbody.Get(), &body);
    EXPECT_NEAR(hit.distance, 3.5f, 1e-3f);

    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit, 100.0f, LayerMask{~(1u << 9)}));
    EXPECT_EQ(hit.collider->GetGameObject().Name(), "back");
    EXPECT_NEAR(hit.distance, 6.5f, 1e-3f);
}

// Created out of order on purpose: the result has to be sorted by distance, not by creation.
// Ignoring triggers drops b and leaves two.
TEST_F(Raycasts, RaycastAllListsEveryHitNearestFirst) {
    Box("c", {0, 0, 9});
    Box("a", {0, 0, 3});
    Box("b", {0, 0, 6}, Vector3(1), true);
    std::vector<RaycastHit> hits;
    ASSERT_EQ(Physics::RaycastAll(Ray({0, 0, 0}, {0, 0, 1}), hits, 20.0f), 3u);
    EXPECT_EQ(hits[0].collider->GetGameObject().Name(), "a");
    EXPECT_EQ(hits[1].collider->GetGameObject().Name(), "b");
    EXPECT_EQ(hits[2].collider->GetGameObject().Name(), "c");
    EXPECT_EQ(Physics::RaycastAll(Ray({0, 0, 0}, {0, 0, 1}), hits, 20.0f, Layers::kDefaultRaycast,
                                  QueryTriggerInteraction::Ignore),
              2u);
}

// The box is now centred at 8 and 3 deep, so its front face lies at 8 - 1.5 = 6.5.
TEST_F(Raycasts, StaticCollidersFollowTheirTransformAtTheNextStep) {
    BoxCollider& box = Box("mover", {0, 0, 5});
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit));
    box.GetTransform().SetPosition({0, 0, 8});
    box.GetTransform().SetLocalScale({1, 1, 3});  // 3 units deep now
    Step();
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit));
    EXPECT_NEAR(hit.distance, 6.5f, 1e-3f);
    box.GetGameObject().SetActive(false);
    // Switching the object off works at once, without waiting for a step.
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit));
}

// With the list as first, middle, last, switching off first moves last into slot 0; switching off
// last then moves middle there. Middle's place has changed although nobody touched it, and a stale
// index would leave its shape at the old position.
TEST_F(Raycasts, CollidersLeftInTheWorldStillFollowTheirTransformAfterOthersLeave) {
    // Leaving the world moves the last collider of the world's list into the freed slot.
    BoxCollider& first = Box("first", {0, 0, 5});
    BoxCollider& middle = Box("middle", {5, 0, 5});
    BoxCollider& last = Box("last", {10, 0, 5});
    first.SetEnabled(false);
    last.SetEnabled(false);
    middle.GetTransform().SetPosition({0, 0, 8});
    Step();
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit));
    EXPECT_EQ(hit.collider, &middle);
    EXPECT_NEAR(hit.distance, 7.5f, 1e-3f);
    // Nothing remains where last was, and the ray after this one finds nothing at middle's old
    // position either.
    EXPECT_FALSE(Physics::Raycast({10, 0, 0}, {0, 0, 1}, hit));
    EXPECT_FALSE(Physics::Raycast({5, 0, 0}, {0, 0, 1}, hit));
}

// The plane is y = 2 facing up, and the ray starts are 3 units away from it. A slanted ray travels
// 3 * sqrt(2), because its direction is normalised. Rays may also hit from behind, as the last row
// does from below.
TEST(PlaneRaycast, EntersAheadOnlyAndReportsTheDistance) {
    const Plane plane(Vector3(0, 1, 0), Vector3(0, 2, 0));
    struct Case {
        Ray ray;
        bool hits;
        float enter;
    } cases[] = {
        {Ray({0, 5, 0}, {0, -1, 0}), true, 3.0f},
        {Ray({0, 5, 0}, {0, -1, 1}), true, 3.0f * std::sqrt(2.0f)},
        {Ray({0, 5, 0}, {0, 1, 0}), false, -3.0f},
        {Ray({0, 5, 0}, {1, 0, 0}), false, 0.0f},
        {Ray({0, -1, 0}, {0, 1, 0}), true, 3.0f},
    };
    for (const Case& c : cases) {
        // An odd starting value, to show that the distance is written even when there is no hit:
        // negative for a plane behind the ray, 0 for a parallel ray.
        float enter = 99.0f;
        EXPECT_EQ(plane.Raycast(c.ray, enter), c.hits);
        EXPECT_NEAR(enter, c.enter, 1e-4f);
    }
    // Signed distance along the normal: 7 - 2 = 5, whatever x and z are.
    EXPECT_NEAR(plane.GetDistanceToPoint({3, 7, 1}), 5.0f, 1e-5f);
    EXPECT_TRUE(plane.GetSide({0, 3, 0}));
}

// Lookups of unknown names must fail softly: -1 for a layer index, and no bit at all in a mask.
TEST(LayerNames, NamesMapToLayersAndMasks) {
    EXPECT_EQ(Layers::NameToLayer("Default"), 0);
    EXPECT_EQ(Layers::NameToLayer("Ignore Raycast"), 2);
    EXPECT_EQ(Layers::NameToLayer("Nope"), -1);
    // A mask has one bit for each layer, so layers 0 and 4 give 1 + 16 = 17.
    EXPECT_EQ(Layers::GetMask("Default", "Water").value, (1u << 0) | (1u << 4));
    EXPECT_EQ(Layers::GetMask("Nope").value, 0u);
    Layers::SetLayerName(12, "SplitMesh");
    EXPECT_EQ(Layers::NameToLayer("SplitMesh"), 12);
    EXPECT_EQ(Layers::LayerToName(12), "SplitMesh");
    EXPECT_TRUE(Layers::GetMask("SplitMesh").Contains(12));
    Layers::SetLayerName(12, "");
    EXPECT_EQ(Layers::NameToLayer("SplitMesh"), -1);
    EXPECT_EQ(Layers::LayerToName(40), "");
}

}  // namespace
}  // namespace PhysicsTests
