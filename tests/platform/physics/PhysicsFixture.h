/*
 * Gives each test a fresh scene, short ways to create objects and boxes in it, and control over
 * physics time. Nothing moves by itself: a test sets up its objects, calls Run or Step, then reads
 * the results.
 */
#pragma once
// A scene with physics for the tests: objects with colliders, fixed steps, trigger recording.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/Behaviour.h"
#include "platform/engine/SceneManager.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/PrimitiveColliders.h"

namespace PhysicsTests {

using namespace Engine;

/// Records the names of the objects whose colliders it was told about.
class TriggerLog : public Behaviour {
    ENGINE_COMPONENT(TriggerLog)
public:
    // In the order of the events, with a name repeated if its object enters again.
    std::vector<std::string> entered;

protected:
    void OnTriggerEnter(Collider& other) override { entered.push_back(other.GetGameObject().Name()); }
};

struct PhysicsScene : ::testing::Test {
    SceneManager manager;
    // Must stay below manager, because members are initialised in the order of declaration and
    // this one uses it.
    Scene& scene = manager.CreateScene("physics");

    /// `seconds` of fixed steps.
    void Run(float seconds) {
        // Adding 0.5 before the cast rounds to the nearest step. Without it, a quotient such as
        // 24.9999 for 0.5 s would be cut to 24 steps instead of 25.
        const int steps = static_cast<int>(seconds / Physics::kFixedTimeStep + 0.5f);
        for (int i = 0; i < steps; ++i) Physics::Simulate(Physics::kFixedTimeStep);
    }
    void Step(int steps = 1) {
        for (int i = 0; i < steps; ++i) Physics::Simulate(Physics::kFixedTimeStep);
    }
    // The position is in world space even with a parent, as it is set after the object has been
    // attached.
    GameObject& Object(const char* name, const Vector3& position, Transform* parent = nullptr) {
        GameObject& go = scene.CreateGameObject(name, parent);
        go.GetTransform().SetPosition(position);
        return go;
    }
    BoxCollider& Box(const char* name, const Vector3& position, const Vector3& size = Vector3(1), bool trigger = false,
                     int layer = 0) {
        GameObject& go = Object(name, position);
        go.SetLayer(layer);
        auto& box = go.AddComponent<BoxCollider>();
        box.SetSize(size);
        box.SetTrigger(trigger);
        return box;
    }
};

}  // namespace PhysicsTests
