// CachedCast must answer as dynamic_cast does, for every object of a type and not only the first
// asked about: up, down and across to an interface that sits past the start of the object, and
// for more types than it keeps answers for.
#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

#include "platform/engine/SceneManager.h"
#include "platform/engine/CachedCast.h"

using namespace Engine;

namespace {

struct Touchable {
    virtual ~Touchable() = default;
    virtual int Touch() = 0;
};

class Shape : public Component {
    ENGINE_COMPONENT(Shape)
};

class Circle final : public Shape {
    ENGINE_COMPONENT(Circle)
};

// The interface comes after the component part: a cast to it moves the pointer.
class Knob final : public Component, public Touchable {
    ENGINE_COMPONENT(Knob)
public:
    int Touch() override { return touches_++; }

private:
    int touches_ = 0;
};

class Plain final : public Component {
    ENGINE_COMPONENT(Plain)
};

template <int N>
class Numbered final : public Shape {
    ENGINE_COMPONENT(Numbered)
};

template <class T>
void ExpectSameAsDynamicCast(const std::vector<Component*>& objects) {
    for (int round = 0; round < 2; ++round) {
        for (Component* c : objects) {
            EXPECT_EQ(CachedCast<T>(c), dynamic_cast<T*>(c)) << c->TypeName() << " as " << typeid(T).name() << ", round " << round;
            const Component* constant = c;
            EXPECT_EQ(CachedCast<T>(constant), dynamic_cast<const T*>(constant)) << c->TypeName();
        }
    }
}

TEST(CachedCast, AnswersAsDynamicCastForEveryObjectOfEachType) {
    SceneManager manager;
    Scene& scene = manager.CreateScene("casts");
    std::vector<Component*> objects;
    for (int i = 0; i < 2; ++i) {
        GameObject& go = scene.CreateGameObject("object");
        objects.push_back(&go.AddComponent<Circle>());
        objects.push_back(&go.AddComponent<Knob>());
        objects.push_back(&go.AddComponent<Plain>());
        objects.push_back(&go.GetTransform());
    }
    ExpectSameAsDynamicCast<Shape>(objects);
    ExpectSameAsDynamicCast<Circle>(objects);
    ExpectSameAsDynamicCast<Touchable>(objects);
    ExpectSameAsDynamicCast<Knob>(objects);
    EXPECT_NE(static_cast<void*>(CachedCast<Touchable>(objects[1])), static_cast<void*>(objects[1]))
        << "the interface does not start the object; the cast must move the pointer";
    Touchable* second = CachedCast<Touchable>(objects[5]);  // the second object's knob, after the first was asked about
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->Touch(), 0);
    EXPECT_EQ(second->Touch(), 1);
    EXPECT_EQ(CachedCast<Shape>(static_cast<Component*>(nullptr)), nullptr);

    GameObject& go = scene.CreateGameObject("first");
    go.AddComponent<Plain>();
    Circle& first = go.AddComponent<Circle>();
    go.AddComponent<Circle>();
    EXPECT_EQ(go.GetComponent<Shape>(), &first);
    EXPECT_EQ(go.GetComponent<Touchable>(), nullptr);
}

template <int... N>
std::vector<Component*> AddNumbered(GameObject& go, std::integer_sequence<int, N...>) {
    return {&go.AddComponent<Numbered<N>>()...};
}

TEST(CachedCast, MoreTypesThanItKeepsAnswersForStillAnswerRight) {
    SceneManager manager;
    Scene& scene = manager.CreateScene("many");
    std::vector<Component*> objects;
    for (int i = 0; i < 2; ++i) {
        std::vector<Component*> some = AddNumbered(scene.CreateGameObject("many"), std::make_integer_sequence<int, 80>());
        objects.insert(objects.end(), some.begin(), some.end());
        objects.push_back(&scene.CreateGameObject("plain").AddComponent<Plain>());
    }
    ExpectSameAsDynamicCast<Numbered<79>>(objects);
    ExpectSameAsDynamicCast<Shape>(objects);
}

}  // namespace
