/*
 * Checks the object model without a Runtime: a SceneManager is stepped by hand while Probe
 * components record their lifecycle hooks in a shared list. The tests compare that list, the
 * scene's object list and Ref values before and after a frame. This shows which effects are
 * immediate, such as waking and disabling, and which wait for the destruction step that ends a
 * frame. Transform poses, hierarchy lookups and Euler angle conversion are covered as well.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/Behaviour.h"
#include "platform/engine/SceneManager.h"

using namespace Engine;

namespace {

// Shared by all probes, so the list shows the order of hooks across objects. The fixture empties
// it before each test.
std::vector<std::string> calls;

// Records each hook as the tag, a dot and the hook's name. Outside a batch AddComponent runs Awake
// and OnEnable before it returns, so a tag set afterwards is too late for those two entries.
class Probe : public Behaviour {
    ENGINE_COMPONENT(Probe)
public:
    std::string tag = "p";
    Ref<GameObject> other;

protected:
    void Awake() override { calls.push_back(tag + ".Awake"); }
    void OnEnable() override { calls.push_back(tag + ".OnEnable"); }
    void Start() override { calls.push_back(tag + ".Start"); }
    void Update() override { calls.push_back(tag + ".Update"); }
    void OnDisable() override { calls.push_back(tag + ".OnDisable"); }
    void OnDestroy() override { calls.push_back(tag + ".OnDestroy"); }
};

struct ObjectModel : ::testing::Test {
    SceneManager manager;
    // Initialised from manager, so it has to stay declared after it.
    Scene& scene = manager.CreateScene("test");
    void SetUp() override { calls.clear(); }
    // Runs one frame's phases in order, with destructions last so that objects destroyed during
    // the frame still exist in the earlier phases. `now` is the time against which delayed
    // destructions are measured.
    void Frame(double now = 0) {
        manager.RunStarts();
        manager.RunUpdates();
        manager.RunLateUpdates();
        manager.RunDestructions(now);
    }
};

TEST_F(ObjectModel, HooksRunInLifecycleOrder) {
    GameObject& go = scene.CreateGameObject("a");
    Probe& p = go.AddComponent<Probe>();
    EXPECT_EQ(calls, (std::vector<std::string>{"p.Awake", "p.OnEnable"}));
    Frame();
    Frame();
    // Start appears once although two frames ran: it belongs to the first frame, just before the
    // first Update.
    EXPECT_EQ(calls, (std::vector<std::string>{"p.Awake", "p.OnEnable", "p.Start", "p.Update", "p.Update"}));
    calls.clear();
    go.SetActive(false);
    Frame();
    // OnDisable comes from SetActive itself; the frame after it adds no Update for the inactive
    // object.
    EXPECT_EQ(calls, (std::vector<std::string>{"p.OnDisable"}));
    Destroy(go);
    Ref<Probe> ref(p);
    EXPECT_TRUE(ref);  // still there until the end of the frame
    Frame();
    EXPECT_FALSE(ref);
    EXPECT_EQ(calls.back(), "p.OnDestroy");
}

TEST_F(ObjectModel, BatchWakesHierarchyAfterItIsBuilt) {
    manager.BeginBatch();
    GameObject& root = scene.CreateGameObject("root");
    GameObject& child = scene.CreateGameObject("child", &root.GetTransform());
    // The tag can still be set here because the batch holds back Awake and OnEnable until
    // EndBatch.
    child.AddComponent<Probe>().tag = "c";
    root.AddComponent<Probe>().tag = "r";
    EXPECT_TRUE(calls.empty());
    manager.EndBatch();
    // The child's probe was added first, yet the root's wakes first, and each probe is enabled
    // before the next one awakes.
    EXPECT_EQ(calls, (std::vector<std::string>{"r.Awake", "r.OnEnable", "c.Awake", "c.OnEnable"}));
}

TEST_F(ObjectModel, DestroyingParentDestroysChildrenAndClearsRefs) {
    GameObject& root = scene.CreateGameObject("root");
    GameObject& child = scene.CreateGameObject("child", &root.GetTransform());
    Ref<GameObject> childRef(child);
    // With a delay of one second the hierarchy survives the frame at 0.5 and goes in the frame at
    // 1.0.
    Destroy(root, 1.0f);
    Frame(0.5);
    EXPECT_TRUE(childRef);
    Frame(1.0);
    EXPECT_FALSE(childRef);
    EXPECT_TRUE(scene.Objects().empty());
}

// Gives the names in the order of the scene's flat list, which holds children as well as roots.
std::vector<std::string> NamesOf(const Scene& scene) {
    std::vector<std::string> names;
    for (const auto& object : scene.Objects()) names.push_back(object->Name());
    return names;
}

TEST_F(ObjectModel, DestructionsAndMovesKeepTheOrderOfTheObjectsLeft) {
    GameObject& a = scene.CreateGameObject("a");
    GameObject& b = scene.CreateGameObject("b");
    scene.CreateGameObject("b1", &b.GetTransform());
    GameObject& c = scene.CreateGameObject("c");
    scene.CreateGameObject("d");
    scene.CreateGameObject("b2", &b.GetTransform());
    GameObject& e = scene.CreateGameObject("e");
    Scene& other = manager.CreateScene("other");
    other.CreateGameObject("x");
    // The hierarchy's objects lie apart in the list: all go, the others keep their order.
    Destroy(b);
    Frame();
    EXPECT_EQ(NamesOf(scene), (std::vector<std::string>{"a", "c", "d", "e"}));
    // A moved object goes to the end of the other scene's list, hence x before c.
    manager.MoveToScene(c, other);
    EXPECT_EQ(NamesOf(scene), (std::vector<std::string>{"a", "d", "e"}));
    EXPECT_EQ(NamesOf(other), (std::vector<std::string>{"x", "c"}));
    // Each removal finds the object where the earlier ones moved it.
    Destroy(e);
    Destroy(c);
    Destroy(a);
    Frame();
    EXPECT_EQ(NamesOf(scene), (std::vector<std::string>{"d"}));
    EXPECT_EQ(NamesOf(other), (std::vector<std::string>{"x"}));
}

TEST_F(ObjectModel, WorldPoseFollowsParent) {
    GameObject& root = scene.CreateGameObject("root");
    GameObject& child = scene.CreateGameObject("child", &root.GetTransform());
    root.GetTransform().SetPosition({1, 0, 0});
    root.GetTransform().SetRotation(Euler({0, 90, 0}));
    child.GetTransform().SetLocalPosition({0, 0, 2});
    // The quarter turn about Y takes local +Z to world +X, so the child's offset (0, 0, 2) becomes
    // (2, 0, 0); added to the root's (1, 0, 0) it gives x = 3 and z = 0.
    const Vector3 p = child.GetTransform().Position();
    EXPECT_NEAR(p.x, 3.0f, 1e-5f);
    EXPECT_NEAR(p.z, 0.0f, 1e-5f);
    const Vector3 f = child.GetTransform().Forward();
    EXPECT_NEAR(f.x, 1.0f, 1e-5f);
    // Passing true keeps the world pose, so the child stays at x = 3 once detached.
    child.GetTransform().SetParent(nullptr, true);
    EXPECT_NEAR(child.GetTransform().Position().x, 3.0f, 1e-5f);
    // Rules out a cycle: root under child and child under root must not both hold.
    EXPECT_FALSE(root.GetTransform().SetParent(&child.GetTransform()) && child.GetTransform().Parent() == &root.GetTransform());
}

TEST_F(ObjectModel, LookupsOnAncestorsAndDescendants) {
    GameObject& root = scene.CreateGameObject("root");
    GameObject& mid = scene.CreateGameObject("mid", &root.GetTransform());
    GameObject& leaf = scene.CreateGameObject("leaf", &mid.GetTransform());
    Probe& p = mid.AddComponent<Probe>();
    EXPECT_EQ(root.GetComponentInChildren<Probe>(), &p);
    EXPECT_EQ(leaf.GetComponentInParent<Probe>(), &p);
    EXPECT_EQ(root.GetComponent<Probe>(), nullptr);
    // The path starts at the children, so root's own name is not part of it.
    EXPECT_EQ(root.GetTransform().Find("mid/leaf"), &leaf.GetTransform());
    mid.SetActive(false);
    // The search skips inactive objects unless its argument is true.
    EXPECT_EQ(root.GetComponentInChildren<Probe>(), nullptr);
    EXPECT_EQ(root.GetComponentInChildren<Probe>(true), &p);
}

TEST(EulerAngles, RoundTrip) {
    const Vector3 cases[] = {{10, 20, 30}, {0, 270, 0}, {45, 0, 350}, {300, 120, 15}};
    for (const Vector3& e : cases) {
        const Quaternion q = Euler(e);
        const Quaternion back = Euler(EulerAngles(q));
        // Compares rotations, not angles, because different angle triples can describe the same
        // rotation. The absolute value is needed since q and -q are the same rotation and their
        // dot product is -1.
        EXPECT_NEAR(std::fabs(glm::dot(q, back)), 1.0f, 1e-4f) << e.x << " " << e.y << " " << e.z;
    }
}

}  // namespace
