/*
 * Loads scenes, templates and records from a fixture directory, from JSON built in the tests and
 * from small directories written for one case, then checks the resulting objects or the exact
 * error text. The fixture tests share a content database, a scene manager, a list of wake and
 * update events and the logged error lines; a test clears the events when only later ones matter.
 * Good content goes through load, dump and reload and must come out the same. Bad content must
 * give a failed Result and leave no half-built scene, so results are asserted before their value
 * is used.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>

#include "ContentTestTypes.h"
#include "OpenedContent.h"
#include "platform/engine/ContentDatabase.h"
#include "platform/engine/ContentDump.h"
#include "platform/engine/Log.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/SceneLoader.h"
#include "platform/engine/SceneManager.h"
#include "support/VectorExpect.h"
#include "support/TempDirectory.h"
#include "support/Fifos.h"

using namespace Engine;
using namespace ContentTest;
using ::testing::HasSubstr;
using Engine::Testing::ExpectNear;

namespace {

struct ContentFixture : OpenedContent {
    // Only the first segment is looked up in the scene; the rest goes to the root's transform in
    // one piece, so "Runner/Head/Hat" becomes "Runner" and then "Head/Hat". ASSERT macros can't be
    // used in a function that returns a value, so the paths passed in must name objects that
    // exist.
    static GameObject& At(Scene& scene, std::string_view path) {
        const auto slash = path.find('/');
        // Without a slash the position is npos and substr returns the whole path, so a plain root
        // name takes this line too.
        GameObject* root = scene.Find(path.substr(0, slash));
        EXPECT_NE(root, nullptr) << path;
        if (slash == std::string_view::npos) return *root;
        Transform* t = root->GetTransform().Find(path.substr(slash + 1));
        EXPECT_NE(t, nullptr) << path;
        return t->GetGameObject();
    }
};

void ExpectSameRotation(const Quaternion& actual, const Quaternion& expected) {
    // A quaternion and its negation describe the same rotation, and their dot product is then -1.
    // Taking the absolute value accepts both.
    EXPECT_NEAR(std::fabs(glm::dot(actual, expected)), 1.0f, 1e-5f);
}

TEST_F(ContentFixture, SceneLoadsEveryFieldTypeAndReference) {
    Result<Scene*> loaded = LoadScene(*content, "Arena");
    ASSERT_TRUE(loaded) << loaded.Error();
    Scene& scene = *loaded.Value();
    EXPECT_EQ(scene.Name(), "Arena");
    // The streamed part is evaluated only when the check fails, that is when the list has a first
    // entry to print.
    EXPECT_TRUE(Errors().empty()) << Errors().front();

    GameObject& player = At(scene, "Player");
    EXPECT_EQ(player.Layer(), 8);
    ExpectNear(player.GetTransform().LocalPosition(), {1, 2, 3});
    ExpectSameRotation(player.GetTransform().LocalRotation(), Euler({0, 90, 0}));

    const Mover& m = *player.GetComponent<Mover>();
    EXPECT_FLOAT_EQ(m.Speed, 2.5f);
    EXPECT_EQ(m.Count, 3);
    EXPECT_TRUE(m.Flag);
    EXPECT_EQ(m.Label, "player");
    EXPECT_EQ(m.Size, Vector2(1, 2));
    EXPECT_EQ(m.Offset, Vector3(1, 0, -1));
    ExpectSameRotation(m.Turn, Euler({0, 45, 0}));
    EXPECT_EQ(m.Tint, (Color{1, 128 / 255.0f, 0, 1}));
    // Layers 8 and 9 give 256 + 512 = 768. The mask is written by layer name and stored as one bit
    // per layer index.
    EXPECT_EQ(m.Mask.value, (1u << 8) | (1u << 9));
    EXPECT_EQ(m.Mode, MoveMode::Run);
    EXPECT_EQ(m.Weights, (std::vector<float>{0.5f, 1, 2}));
    EXPECT_EQ(m.Switches, (std::vector<bool>{true, false, true}));
    // Asserted, since the lines below index into the list.
    ASSERT_EQ(m.Ease.Keys.size(), 2u);
    EXPECT_FLOAT_EQ(m.Ease.Keys[0].outTangent, 2);
    EXPECT_FLOAT_EQ(m.Ease.Keys[1].time, 1);
    EXPECT_FLOAT_EQ(m.Ease.Keys[1].value, 1);

    // References: compact path, object form with a component, a transform picked from an object,
    // a template root and an object inside a template (not the copy of it placed in this scene).
    GameObject& camera = At(scene, "Camera");
    // References are compared by address: the field has to point at the very object in this scene,
    // not at one that looks like it.
    EXPECT_EQ(m.Target.Get(), &camera);
    EXPECT_EQ(m.Partner.Get(), At(scene, "Player/Head").GetComponent<Mover>());
    EXPECT_EQ(m.Anchor.Get(), &camera.GetTransform());
    ASSERT_EQ(m.Effects.size(), 2u);
    EXPECT_EQ(m.Effects[0].Get(), &TemplateRoot("Effect"));
    EXPECT_EQ(m.Effects[1].Get(), &TemplateRoot("Door").GetTransform().Find("Panel")->GetGameObject());
    // Door1 is a copy of the same template and has a Panel too. A lookup by name alone could have
    // ended up there.
    EXPECT_NE(m.Effects[1].Get(), &At(scene, "Door1/Panel"));

    const Mover& head = *At(scene, "Player/Head").GetComponent<Mover>();
    // A disabled component still wakes. In the event list below, the player's head has an Awake
    // line but no OnEnable line.
    EXPECT_FALSE(head.Enabled());
    // The child refers back to its own root, so references can't be resolved until all the objects
    // exist.
    EXPECT_EQ(head.Target.Get(), &player);
    // An inactive object can still be found by path and be the target of references.
    EXPECT_FALSE(camera.ActiveSelf());
    EXPECT_FLOAT_EQ(camera.GetComponent<Marker>()->Size, 3);

    // An instance keeps its template's layer and children and takes the scene's overrides.
    GameObject& door = At(scene, "Door1");
    EXPECT_EQ(door.Layer(), 9);
    EXPECT_FLOAT_EQ(door.GetComponent<Marker>()->Size, 5);
    // The scene's 5 went into the copy. If the instance shared its component with the template,
    // this would read 5 as well and every later copy would start from it.
    EXPECT_FLOAT_EQ(TemplateRoot("Door").GetComponent<Marker>()->Size, 1);
    ExpectNear(At(scene, "Door1/Panel").GetTransform().Position(), {0, 1, 20});

    // A child of an instance named like a copied child changes that child; others are added.
    GameObject& changed = At(scene, "Door2");
    // Panel and Extra, nothing more. Had the scene's Panel been added instead of merged into the
    // copied one, there would be three children.
    ASSERT_EQ(changed.GetTransform().Children().size(), 2u);
    ExpectNear(At(scene, "Door2/Panel").GetTransform().Position(), {0, 2, 30});
    ASSERT_NE(At(scene, "Door2/Panel").GetComponent<Marker>(), nullptr);
    EXPECT_FLOAT_EQ(At(scene, "Door2/Panel").GetComponent<Marker>()->Size, 7);
    // The Marker that the scene puts on Door2's panel must not find its way back into the
    // template.
    EXPECT_EQ(TemplateRoot("Door").GetTransform().Find("Panel")->GetGameObject().GetComponent<Marker>(), nullptr);
    EXPECT_NE(changed.GetTransform().Find("Extra"), nullptr);

    // Inner references of an instance point into the instance.
    GameObject& runner = At(scene, "Runner");
    EXPECT_EQ(runner.GetComponent<Mover>()->Target.Get(), &At(scene, "Runner/Head"));
    // Only references within the copied tree are redirected. One that leads to another template
    // goes on pointing at that template.
    EXPECT_EQ(runner.GetComponent<Mover>()->Effects[0].Get(), &TemplateRoot("Effect"));

    // Everything woke after the whole scene existed with its fields set; templates never woke.
    EXPECT_EQ(Events(), (std::vector<std::string>{"Player.Awake speed=2 target=Camera(1)", "Player.OnEnable",
                                                  "Head.Awake speed=9 target=Player(1)",
                                                  "Runner.Awake speed=4 target=Head(1)", "Runner.OnEnable",
                                                  "Head.Awake speed=7 target=Head(1)", "Head.OnEnable"}));
    // The root's own flag is on while it is inactive in the hierarchy, so it is a parent that
    // keeps it asleep.
    EXPECT_FALSE(TemplateRoot("Character").ActiveInHierarchy());
    EXPECT_TRUE(TemplateRoot("Character").ActiveSelf());
}

TEST_F(ContentFixture, MissingReferenceLogsAndTheLoadGoesOn) {
    Result<Scene*> loaded = LoadScene(*content, "MissingRef");
    // A reference to something that doesn't exist is logged and left empty. One that finds an
    // object without the wanted component fails the whole load, as the ReferenceOfTheWrongType row
    // further down shows.
    ASSERT_TRUE(loaded) << loaded.Error();
    const Mover& m = *At(*loaded.Value(), "Hero").GetComponent<Mover>();
    EXPECT_FALSE(m.Target);
    EXPECT_FALSE(m.Partner);
    // Fields after the missing ones are still read.
    EXPECT_FLOAT_EQ(m.Speed, 3);
    ASSERT_EQ(m.Effects.size(), 1u);
    EXPECT_EQ(m.Effects[0].Get(), &TemplateRoot("Effect"));

    const std::vector<std::string> logged = Errors();
    // One line for each missing reference, and none for the good entry in Effects.
    ASSERT_EQ(logged.size(), 2u);
    EXPECT_THAT(logged[0], HasSubstr("scenes/MissingRef.json: /Hero/Mover/Target: no object \"Ghost\""));
    EXPECT_THAT(logged[1], HasSubstr("scenes/MissingRef.json: /Hero/Mover/Partner: no template \"Nope\""));
}

TEST_F(ContentFixture, RecordLoadsFromGameJsonWithTemplateReferences) {
    Tuning tuning;
    // The record name serves as the root of paths in messages: a bad field is reported as
    // /StaticData/StartSpeed.
    Result<void> loaded = content->LoadRecord("game.json", "StaticData", tuning);
    ASSERT_TRUE(loaded) << loaded.Error();
    EXPECT_EQ(tuning.Scenes, (std::vector<std::string>{"Arena", "MissingRef"}));
    EXPECT_FLOAT_EQ(tuning.StartSpeed, 12.5f);
    ASSERT_EQ(tuning.Characters.size(), 2u);
    GameObject& character = TemplateRoot("Character");
    // The field is typed as Mover, so the reference yields the component and not the template's
    // root object.
    EXPECT_EQ(tuning.Characters[0].Get(), character.GetComponent<Mover>());
    // A reference may also pick a component on a child inside the template.
    EXPECT_EQ(tuning.Characters[1].Get(), character.GetTransform().Find("Head")->GetGameObject().GetComponent<Mover>());
    EXPECT_EQ(tuning.TakeEffect.Get(), &TemplateRoot("Effect"));
    // 256 + 2 = 258, from layers 8 and 1.
    EXPECT_EQ(tuning.FloorMask.value, (1u << 8) | (1u << 1));
    EXPECT_EQ(tuning.StartMode, MoveMode::Jump);
    EXPECT_EQ(tuning.RaycastOffset, Vector3(0, 1, 0.5f));
    ASSERT_EQ(tuning.Ease.Keys.size(), 2u);
    EXPECT_FLOAT_EQ(tuning.Ease.Keys[0].outTangent, 1);

    // Dumping writes the same values back, references by template name.
    Tuning again;
    // The database is passed to the dump so that pointers to templates can be turned back into
    // names. "dump" only stands for the file name in messages.
    Result<void> reread = content->ReadRecord(DumpRecord(tuning, content.get()), "dump", "StaticData", again);
    ASSERT_TRUE(reread) << reread.Error();
    EXPECT_EQ(again.Characters[1].Get(), tuning.Characters[1].Get());
    EXPECT_EQ(again.TakeEffect.Get(), tuning.TakeEffect.Get());
    EXPECT_EQ(again.FloorMask, tuning.FloorMask);
    // Comparing the two dumps also covers the fields that aren't checked one by one above.
    EXPECT_EQ(DumpRecord(again, content.get()), DumpRecord(tuning, content.get()));
}

TEST_F(ContentFixture, IndexNamesScenesTemplatesAndBootScene) {
    EXPECT_EQ(content->BootScene(), "Arena");
    EXPECT_EQ(content->SceneNames(), (std::vector<std::string>{"Arena", "MissingRef"}));
    // The order counts too: the names are expected alphabetically.
    EXPECT_EQ(content->TemplateNames(), (std::vector<std::string>{"Character", "Door", "Effect", "Ping", "Pong", "Squad"}));
    EXPECT_EQ(content->LayerIndex("Obstacle"), 9);
    // A layer list may contain empty names for unused indices, as the one written for the bad
    // content cases does. An empty name must not match one of them.
    EXPECT_EQ(content->LayerIndex(""), -1);
    Result<std::unique_ptr<ContentDatabase>> none = ContentDatabase::Open(FixtureContent() + "/no-such-dir");
    ASSERT_FALSE(none);
    // A directory that isn't there gives a failed Result that names it, not an exception.
    EXPECT_THAT(none.Error(), HasSubstr("no-such-dir"));
}

// Numbers equal within a tolerance; angles may come back wrapped by 360 degrees.
::testing::AssertionResult SameJson(const Json& a, const Json& b, const std::string& where = "") {
    // Comes before the type check because the JSON library gives integers and floating-point
    // numbers different types, so 1 and 1.0 would otherwise count as unequal.
    if (a.is_number() && b.is_number()) {
        const double d = std::fabs(a.get<double>() - b.get<double>());
        // An angle of 359.9999 that comes back as -0.0001 differs by 360 and passes. The allowance
        // holds for every number, not only for angles, and for one full turn only.
        if (d < 1e-3 || std::fabs(d - 360.0) < 1e-3) return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << where << ": " << a << " != " << b;
    }
    // For objects the size is the number of keys. With equal sizes, finding each key of a in b is
    // enough to show that b has no extra ones.
    if (a.type() != b.type() || a.size() != b.size()) {
        return ::testing::AssertionFailure() << where << ": " << a.dump() << " != " << b.dump();
    }
    if (a.is_object()) {
        for (auto it = a.begin(); it != a.end(); ++it) {
            if (!b.contains(it.key())) return ::testing::AssertionFailure() << where << ": no " << it.key();
            // The path grows on the way down, for example to /objects/0/name, so a failure tells
            // where the first difference is.
            auto r = SameJson(it.value(), b.at(it.key()), where + "/" + it.key());
            if (!r) return r;
        }
        return ::testing::AssertionSuccess();
    }
    if (a.is_array()) {
        for (std::size_t i = 0; i < a.size(); ++i) {
            auto r = SameJson(a[i], b[i], where + "/" + std::to_string(i));
            if (!r) return r;
        }
        return ::testing::AssertionSuccess();
    }
    // Only strings, booleans and nulls get this far.
    if (a == b) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << where << ": " << a.dump() << " != " << b.dump();
}

TEST_F(ContentFixture, RoundTripLoadDumpLoadGivesTheSameScene) {
    Result<Scene*> first = LoadScene(*content, "Arena");
    ASSERT_TRUE(first) << first.Error();
    // Has to be taken before the second load, which replaces the first scene and ends the life of
    // its objects.
    const Json dumped = DumpScene(*first.Value(), content.get());

    Result<Scene*> second = LoadSceneFromJson(*content, dumped, "Arena", "dump.json");
    ASSERT_TRUE(second) << second.Error();
    // No load mode was passed, so this also shows that the default replaces the open scene instead
    // of adding to it.
    ASSERT_EQ(manager.Scenes().size(), 1u);
    Scene& scene = *second.Value();
    // Compared with a tolerance, since rotations are written as angles but kept as quaternions and
    // don't come back digit for digit.
    EXPECT_TRUE(SameJson(DumpScene(scene, content.get()), dumped));

    // The reloaded references point into the reloaded scene and into the same templates.
    const Mover& m = *At(scene, "Player").GetComponent<Mover>();
    // The new Camera is expected here. A pointer left over from the first scene would lead to a
    // destroyed object.
    EXPECT_EQ(m.Target.Get(), &At(scene, "Camera"));
    EXPECT_EQ(m.Partner.Get(), At(scene, "Player/Head").GetComponent<Mover>());
    EXPECT_EQ(m.Effects[1].Get(), &TemplateRoot("Door").GetTransform().Find("Panel")->GetGameObject());
    EXPECT_EQ(At(scene, "Runner").GetComponent<Mover>()->Anchor.Get(), &At(scene, "Runner/Head/Hat").GetTransform());
    // The inactive flag has to survive the trip as well, although Hat is part of a template copy.
    EXPECT_FALSE(At(scene, "Runner/Head/Hat").ActiveSelf());
    EXPECT_TRUE(Errors().empty());
}

TEST_F(ContentFixture, TemplateDumpWritesPathsFromItsRoot) {
    const Json dumped = DumpObject(TemplateRoot("Character"), content.get());
    const Json& mover = dumped["components"][0];
    EXPECT_EQ(dumped["name"], "Character");
    // Within a template, paths start below the root, so it is "Head" and not "Character/Head". A
    // reference to a component adds its type after a colon.
    EXPECT_EQ(mover["Target"], "Head");
    EXPECT_EQ(mover["Partner"], "Head:Mover");
    EXPECT_EQ(mover["Anchor"], "Head/Hat:Transform");
    // A reference to another template is written as an object with a template key, which keeps it
    // apart from a plain path inside this one.
    EXPECT_EQ(mover["Effects"], Json::parse(R"([{"template": "Effect"}])"));
    EXPECT_EQ(mover["Mode"], "Idle");
    // Written with field names, although reading also accepts a plain list of values in field
    // order.
    EXPECT_EQ(mover["Ease"]["Keys"][0], Json::parse(R"({"time": 0, "value": 0, "inTangent": 0, "outTangent": 1})"));
    const Json& head = dumped["children"][0];
    // A dot stands for the root itself. The path starts from the dumped root even though the field
    // sits on Head.
    EXPECT_EQ(head["components"][0]["Partner"], ".:Mover");
    EXPECT_EQ(head["children"][0]["active"], false);
    EXPECT_EQ(head["transform"]["scale"], Json::parse("[2, 2, 2]"));
}

TEST_F(ContentFixture, AssetFieldsGoThroughTheResolver) {
    // Two objects name the same asset, so the test can check further down whether they share it.
    const Json scene = Json::parse(R"({"objects": [{"name": "A", "components": [{"type": "Skin", "Asset": "gold"}]},
                                                   {"name": "B", "components": [{"type": "Skin", "Asset": "gold"}]}]})");
    Result<Scene*> without = LoadSceneFromJson(*content, scene, "S", "skins.json");
    // A field without a resolver fails the load, unlike a missing reference, which is only logged
    // and left empty.
    ASSERT_FALSE(without);
    EXPECT_EQ(without.Error(), "skins.json: /A/Skin/Asset: no asset resolver reads fields of type Fake");
    EXPECT_TRUE(manager.Scenes().empty());

    // From here on the same JSON loads, so the resolver is the only thing that was lacking.
    content->AddResolver(std::make_shared<FakeResolver>());
    Result<Scene*> with = LoadSceneFromJson(*content, scene, "S", "skins.json");
    ASSERT_TRUE(with) << with.Error();
    const FakeAssetPtr& a = At(*with.Value(), "A").GetComponent<Skin>()->Asset;
    ASSERT_TRUE(a);
    EXPECT_EQ(a->id, "gold");
    // Equal pointers, not just equal ids: both components got the same asset.
    EXPECT_EQ(a, At(*with.Value(), "B").GetComponent<Skin>()->Asset);
    // The dump writes the id that was read, so a dumped scene can be loaded again through the same
    // resolver.
    EXPECT_EQ(DumpScene(*with.Value(), content.get())["objects"][0]["components"][0]["Asset"], "gold");

    // The resolver is in place by now, so this failure is about the value: a number is not an id.
    const Json bad = Json::parse(R"({"objects": [{"name": "A", "components": [{"type": "Skin", "Asset": 7}]}]})");
    Result<Scene*> rejected = LoadSceneFromJson(*content, bad, "S", "skins.json");
    ASSERT_FALSE(rejected);
    EXPECT_EQ(rejected.Error(), "skins.json: /A/Skin/Asset: expected an asset id, got 7");
}

TEST_F(ContentFixture, FailedLoadLeavesTheOpenSceneAlone) {
    Result<Scene*> arena = LoadScene(*content, "Arena");
    ASSERT_TRUE(arena) << arena.Error();
    // Noted beforehand so that objects added to the open scene by the failed load would be
    // noticed.
    const std::size_t objects = arena.Value()->Objects().size();
    const Json bad = Json::parse(R"({"objects": [{"name": "X", "components": [{"type": "Mover", "Speed": "fast"}]}]})");
    // Drops the events from waking Arena. Anything in the list afterwards must come from the bad
    // scene.
    Events().clear();
    // Single mode closes the scenes that are open, but only once the new one has been read without
    // error. Closing them first would leave no scene at all after a failure.
    Result<Scene*> failed = LoadSceneFromJson(*content, bad, "Bad", "bad.json", SceneLoadMode::Single);
    ASSERT_FALSE(failed);
    ASSERT_EQ(manager.Scenes().size(), 1u);
    // The same scene object as before, not a fresh copy of Arena.
    EXPECT_EQ(manager.Scenes().front().get(), arena.Value());
    EXPECT_EQ(arena.Value()->Objects().size(), objects);
    EXPECT_TRUE(Events().empty());  // nothing of the bad scene woke

    // The runtime's entry reports the failure as an error line and returns false.
    auto load = SceneLoadFunction(*content);
    EXPECT_FALSE(load("NoSuchScene"));
    const std::vector<std::string> logged = Errors();
    ASSERT_EQ(logged.size(), 1u);
    EXPECT_THAT(logged[0], HasSubstr("no scene named \"NoSuchScene\""));
    // MissingRef has broken references, but those are only logged, so the load counts as a success
    // and takes the place of Arena.
    EXPECT_TRUE(load("MissingRef"));
    ASSERT_EQ(manager.Scenes().size(), 1u);
    EXPECT_EQ(manager.Scenes().front()->Name(), "MissingRef");
}

TEST(RuntimeSceneLoad, EndOfFrameLoadOpensTheContentScene) {
    // This test doesn't use the fixture, so it registers the component types and empties the
    // shared event list itself.
    RegisterTestComponents(ComponentRegistry::Default());
    Events().clear();
    Runtime runtime;
    Result<std::unique_ptr<ContentDatabase>> opened = ContentDatabase::Open(FixtureContent());
    ASSERT_TRUE(opened) << opened.Error();
    std::unique_ptr<ContentDatabase> content = std::move(opened.Value());
    runtime.SetSceneLoader(SceneLoadFunction(*content));

    // Only notes the request. The scene is opened during the Tick that follows.
    runtime.RequestSceneLoad(content->BootScene());
    runtime.Tick();
    ASSERT_EQ(runtime.Scenes().Scenes().size(), 1u);
    EXPECT_EQ(runtime.Scenes().Scenes().front()->Name(), "Arena");
    // Removes the wake-up events of the load, which leaves just those of the next frame to
    // compare.
    Events().clear();
    runtime.Tick();
    // Started and updated: the player and the runner copy (with its head); not the disabled head,
    // the inactive objects or the templates.
    EXPECT_EQ(Events(), (std::vector<std::string>{"Player.Update", "Runner.Update", "Head.Update"}));

    // A scene that is not there is an error line, and the level that is open goes on.
    Log::Capture capture;
    runtime.RequestSceneLoad("NoSuchScene");
    runtime.Tick();
    EXPECT_TRUE(capture.Contains("scene load failed: NoSuchScene"));
    ASSERT_EQ(runtime.Scenes().Scenes().size(), 1u);
    EXPECT_EQ(runtime.Scenes().Scenes().front()->Name(), "Arena");
    // The database goes while the runtime still has Arena open, so closing that scene later has to
    // work without it. The loader was made from this database, so no further load may be requested
    // after this.
    content.reset();
}

// Every value of a good scene replaced in turn by values of other types: each load either succeeds or
// fails with a message about the file, and a failed load leaves nothing behind.
TEST_F(ContentFixture, ValuesOfTheWrongTypeAnywhereFailCleanly) {
    Result<Json> arena = content->ReadJsonFile(content->ScenePath("Arena"));
    ASSERT_TRUE(arena) << arena.Error();
    std::vector<Json::json_pointer> places;
    // Flattening yields one entry for each leaf, keyed by its JSON pointer.
    const Json flat = arena.Value().flatten();
    for (auto it = flat.begin(); it != flat.end(); ++it) {
        Json::json_pointer p(it.key());
        // Adds the leaf and each of its parents except the document root: /objects/0/name also
        // gives /objects/0 and /objects. A parent shared by several leaves is listed once for each
        // of them, which only repeats some loads.
        for (; !p.empty(); p = p.parent_pointer()) places.push_back(p);
    }
    // Some of these fit the place they are put in, such as a string for a name, so a successful
    // load is allowed.
    const Json replacements[] = {nullptr, 7, 2.5, "x", Json::array(), Json::object(), Json::array({1, "y"})};
    std::size_t failures = 0, loads = 0;
    for (const auto& place : places) {
        for (const Json& replacement : replacements) {
            // A fresh copy each time, so that there is never more than one wrong value in the
            // scene.
            Json mutated = arena.Value();
            mutated[place] = replacement;
            Result<Scene*> loaded = LoadSceneFromJson(*content, mutated, "Mutated", "mutated.json");
            ++loads;
            if (!loaded) {
                ++failures;
                // Searching backwards from position 0 can match only at the start, so this is a
                // prefix test. The slash after the file name demands a path as well.
                EXPECT_EQ(loaded.Error().rfind("mutated.json: /", 0), 0u) << place.to_string() << ": " << loaded.Error();
                EXPECT_TRUE(manager.Scenes().empty()) << place.to_string();
            }
            // A mutation that loaded leaves its scene open. Without this, the emptiness check for
            // the next failure would find it.
            manager.CloseScenes();
        }
    }
    // Guards against a test that passes because nearly everything loads: more than half of the
    // replacements have to be refused.
    EXPECT_GT(failures, loads / 2);
}

// ----------------------------------------------------------------------------------------------
// One message per bad file, naming the file, the path and the field.

struct BadContent {
    // Becomes part of the test's name, so it must be unique and made of letters, digits and
    // underscores only.
    const char* name;
    const char* file;  // written into a fresh content directory, then loaded
    const char* text;
    const char* expected;  // the whole message after "<dir>/", or fragments separated by '|'
    // A second file for the case, such as the template that a scene uses. Null means that there is
    // none, and otherText is then not read.
    const char* otherFile = nullptr;
    const char* otherText = nullptr;
};

// A field nested 60,000 deep and objects nested 20,000 deep: past the nesting limit long before
// any reader could run out of stack.
const std::string kDeepField = R"({"objects": [{"name": "A", "components": [{"type": "Mover", "Weights": )" +
                               std::string(60000, '[') + std::string(60000, ']') + "}]}]}";
// A depth of 1 gives {"objects": [{"name": "N", "children": []}]}. Each level adds one object and
// one array, so the nesting grows by two per level and the limit of 128 is passed early.
std::string DeepChildren(std::size_t depth) {
    std::string text = R"({"objects": [)";
    for (std::size_t i = 0; i < depth; ++i) text += R"({"name": "N", "children": [)";
    for (std::size_t i = 0; i < depth; ++i) text += "]}";
    return text + "]}";
}
// The table below keeps only a pointer to this text. The string therefore has to live at namespace
// scope and stand above the table, as globals in one file are initialised from top to bottom.
const std::string kDeepChildren = DeepChildren(20000);

// The number cases fail at two stages, and the messages show which. 1e400 doesn't fit a double, so
// the parser refuses it and there is no path to name yet. 1e300 parses but doesn't fit a float, so
// it is refused when the field is read and the message carries the full path. A fault inside a
// template names the template's file, not the scene that uses it.
const BadContent kBadContent[] = {
    {"NumberBeyondADouble", "scenes/Bad.json", R"({"objects": [{"name": "A", "components": [{"type": "Mover", "Speed": 1e400}]}]})",
     "scenes/Bad.json: |number overflow parsing '1e400'"},
    {"NumberBeyondAFloat", "scenes/Bad.json", R"({"objects": [{"name": "A", "components": [{"type": "Mover", "Speed": 1e300}]}]})",
     "scenes/Bad.json: /A/Mover/Speed: expected a number within a float's range (about 3.4e38), got 1e+300"},
    {"VectorBeyondAFloat", "scenes/Bad.json", R"({"objects": [{"name": "A", "transform": {"position": [1, -1e39, 0]}}]})",
     "scenes/Bad.json: /A/transform/position/1: expected a number within a float's range (about 3.4e38), got -1e+39"},
    {"VectorByKeyBeyondAFloat", "scenes/Bad.json", R"({"objects": [{"name": "A", "transform": {"scale": {"z": 1e39}}}]})",
     "scenes/Bad.json: /A/transform/scale/z: expected a number within a float's range (about 3.4e38), got 1e+39"},
    {"TuningBeyondAFloat", "game.json", R"({"StartSpeed": 1e300})",
     "game.json: /StaticData/StartSpeed: expected a number within a float's range (about 3.4e38), got 1e+300"},
    {"TuningNumberBeyondADouble", "game.json", R"({"StartSpeed": 1e400})", "game.json: |number overflow parsing '1e400'"},
    {"ControlCharactersInNamesStayOnOneLine", "scenes/Bad.json", R"({"objects": [{"name": "A\nB\u001b[2J", "colour": 1}]})",
     "scenes/Bad.json: /A\\nB\\u001b[2J/colour: unknown key|"},
    {"FieldNestedTooDeep", "scenes/Bad.json", kDeepField.c_str(),
     "scenes/Bad.json: line 1, column |: nested deeper than 128 arrays and objects (the limit)"},
    {"ChildrenNestedTooDeep", "scenes/Bad.json", kDeepChildren.c_str(),
     "scenes/Bad.json: line 1, column |: nested deeper than 128 arrays and objects (the limit)"},
    {"TruncatedJson", "scenes/Bad.json", "{\"objects\": [{\"name\": \"A\",\n  \"components\": [",
     "scenes/Bad.json: |parse error at line 2|syntax error"},
    {"UnknownComponent", "scenes/Bad.json",
     R"({"objects": [{"name": "A", "children": [{"name": "B", "components": [{"type": "Nope"}]}]}]})",
     "scenes/Bad.json: /A/B/components/0: unknown component type \"Nope\""},
    {"UnknownField", "scenes/Bad.json", R"({"objects": [{"name": "A", "components": [{"type": "Mover", "Sped": 1}]}]})",
     "scenes/Bad.json: /A/Mover/Sped: unknown field|Speed, Count"},
    {"WrongType", "scenes/Bad.json",
     R"({"objects": [{"name": "A", "components": [{"type": "Mover", "Speed": "fast"}]}]})",
     "scenes/Bad.json: /A/Mover/Speed: expected a number, got \"fast\""},
    {"BadEnumName", "scenes/Bad.json", R"({"objects": [{"name": "A", "components": [{"type": "Mover", "Mode": "Fly"}]}]})",
     "scenes/Bad.json: /A/Mover/Mode: unknown value \"Fly\" (values: Idle, Run, Jump)"},
    {"WrongTypeInList", "scenes/Bad.json",
     R"({"objects": [{"name": "A", "components": [{"type": "Mover", "Weights": [1, "x"]}]}]})",
     "scenes/Bad.json: /A/Mover/Weights/1: expected a number, got \"x\""},
    {"WrongTypeInNestedRecord", "scenes/Bad.json",
     R"({"objects": [{"name": "A", "components": [{"type": "Mover", "Ease": {"Keys": [[0, 1], {"time": "soon"}]}}]}]})",
     "scenes/Bad.json: /A/Mover/Ease/Keys/1/time: expected a number, got \"soon\""},
    {"TooManyRecordValues", "scenes/Bad.json",
     R"({"objects": [{"name": "A", "components": [{"type": "Mover", "Ease": {"Keys": [[0, 1, 2, 3, 4]]}}]}]})",
     "scenes/Bad.json: /A/Mover/Ease/Keys/0: expected at most 4 values in field order, got 5"},
    {"UnknownLayerInMask", "scenes/Bad.json",
     R"({"objects": [{"name": "A", "components": [{"type": "Mover", "Mask": ["Floor", "Lava"]}]}]})",
     "scenes/Bad.json: /A/Mover/Mask/1: unknown layer \"Lava\""},
    {"ReferenceOfTheWrongType", "scenes/Bad.json",
     R"({"objects": [{"name": "A", "components": [{"type": "Mover", "Partner": "B"}]}, {"name": "B"}]})",
     "scenes/Bad.json: /A/Mover/Partner: expected a reference to ContentTest::Mover, but \"B\" has no such component"},
    {"WrongVectorSize", "scenes/Bad.json", R"({"objects": [{"name": "A", "transform": {"position": [1, 2]}}]})",
     "scenes/Bad.json: /A/transform/position: expected 3 numbers, got [1,2]"},
    {"UnknownObjectKey", "scenes/Bad.json", R"({"objects": [{"name": "A", "colour": "red"}]})",
     "scenes/Bad.json: /A/colour: unknown key (keys of an object: name, instance, layer, active, transform, "
     "components, children)"},
    {"BadFieldInsideTemplate", "scenes/Bad.json", R"({"objects": [{"instance": "T", "name": "A"}]})",
     "prefabs/T.json: /T/Head/Mover/Count: expected an integer, got 2.5", "prefabs/T.json",
     R"({"children": [{"name": "Head", "components": [{"type": "Mover", "Count": 2.5}]}]})"},
    {"UnknownComponentInsideTemplate", "scenes/Bad.json", R"({"objects": [{"instance": "T"}]})",
     "prefabs/T.json: /T/Head/components/0: unknown component type \"Nope\"", "prefabs/T.json",
     R"({"children": [{"name": "Head", "components": [{"type": "Nope"}]}]})"},
    {"TemplateContainingItself", "scenes/Bad.json", R"({"objects": [{"instance": "Loop"}]})",
     "prefabs/Loop.json: /Loop/Inner/instance: template \"Loop\" would contain a copy of itself", "prefabs/Loop.json",
     R"({"children": [{"instance": "Loop", "name": "Inner"}]})"},
    {"TuningWrongType", "game.json", R"({"StartSpeed": "fast"})",
     "game.json: /StaticData/StartSpeed: expected a number, got \"fast\""},
    {"TuningReferenceOfTheWrongType", "game.json", R"({"Characters": [{"template": "T", "component": "Marker"}]})",
     "game.json: /StaticData/Characters/0: expected a reference to ContentTest::Mover, but Marker is not one",
     "prefabs/T.json", R"({"components": [{"type": "Marker"}]})"},
};

// Prints the name of the case. The default output would be the bytes of six pointers.
void PrintTo(const BadContent& c, std::ostream* out) { *out << c.name; }

class BadContentTest : public ::testing::TestWithParam<BadContent> {};

TEST_P(BadContentTest, GivesOneMessageNamingFilePathAndField) {
    const BadContent& c = GetParam();
    // Declared outside the inner block so that its scene list can still be checked after the
    // database is gone.
    SceneManager manager;
    RegisterTestComponents(ComponentRegistry::Default());
    namespace fs = std::filesystem;
    const Engine::Testing::TempDirectory scratch("content");
    const fs::path& dir = scratch.Path();
    const auto write = [&dir](const char* file, const char* text) {
        // The directory starts out empty, so scenes or prefabs has to be made before a file can go
        // into it.
        fs::create_directories((dir / file).parent_path());
        // The stream is a temporary and closes at the end of the statement, so the text is on disk
        // before anything reads it.
        std::ofstream(dir / file) << text;
    };
    // The index in the list is the layer number, and the empty names keep Floor at 8. Lava is left
    // out, which the UnknownLayerInMask case relies on.
    write("content.json", R"({"layers": ["Default", "", "", "", "", "", "", "", "Floor"]})");
    write(c.file, c.text);
    if (c.otherFile) write(c.otherFile, c.otherText);

    std::string message;
    {
        Result<std::unique_ptr<ContentDatabase>> opened = ContentDatabase::Open(dir);
        ASSERT_TRUE(opened) << opened.Error();
        // The folder decides how the file is read: "scenes/Bad.json" is loaded as the scene "Bad",
        // and other files are read as a record.
        if (std::string_view(c.file).starts_with("scenes/")) {
            Result<Scene*> loaded = LoadScene(*opened.Value(), fs::path(c.file).stem().string());
            ASSERT_FALSE(loaded);
            message = loaded.Error();
            // Nothing of a template that failed stays in the store.
            if (const Scene* store = opened.Value()->TemplateStore()) {
                for (const auto& object : store->Objects()) {
                    const Transform* parent = object->GetTransform().Parent();
                    // Picks the objects exactly one level below a root of the store, which is
                    // where the templates sit. Their children are deeper and are skipped.
                    if (parent && !parent->Parent()) {
                        // An object at this level without a template name would be the remains of
                        // a template whose load failed.
                        EXPECT_NE(opened.Value()->TemplateOf(*object), "") << object->Name();
                    }
                }
            }
        } else {
            Tuning tuning;
            Result<void> loaded = opened.Value()->LoadRecord(c.file, "StaticData", tuning);
            ASSERT_FALSE(loaded);
            message = loaded.Error();
        }
    }

    // Names from the file may contain line breaks or control characters. They have to be escaped,
    // or one error would spread over several log lines.
    EXPECT_EQ(message.find('\n'), std::string::npos) << message;
    // Puts the message into the test report, so that it can be read for passing cases too.
    RecordProperty("message", message);
    EXPECT_TRUE(manager.Scenes().empty());
    const std::string expected = c.expected;
    // Without a bar the whole message must match. Fragments are for cases where part of the text
    // comes from the JSON parser, gives a column or is a long list.
    if (expected.find('|') == std::string::npos) {
        EXPECT_EQ(message, (dir / expected).generic_string());
    } else {
        // Only the first fragment begins with the file name, so only that one gets the directory
        // in front.
        EXPECT_THAT(message, HasSubstr((dir / expected.substr(0, expected.find('|'))).generic_string()));
        for (std::size_t at = expected.find('|'); at != std::string::npos;) {
            const std::size_t next = expected.find('|', at + 1);
            EXPECT_THAT(message, HasSubstr(expected.substr(at + 1, next - at - 1)));
            at = next;
        }
    }
}

TEST(SpecialContentFiles, AreRefusedByNameInsteadOfReadForever) {
    // The second half of the test needs a named pipe, which not every platform or file system
    // offers.
    if (!Engine::Testing::kHaveFifos) GTEST_SKIP() << Engine::Testing::kNoFifos;
    namespace fs = std::filesystem;
    const fs::path dir = fs::temp_directory_path() / ("pellwick-special-" + std::to_string(::getpid()));
    // Process ids are used again, so an earlier run that broke off may have left a directory of
    // this name.
    fs::remove_all(dir);
    fs::create_directories(dir / "scenes");
    // Reading /dev/zero never comes to an end, so a reader that went on to the end of the file
    // would hang here. The file has to be refused for what it is before it is read.
    fs::create_symlink("/dev/zero", dir / "content.json");
    Result<std::unique_ptr<ContentDatabase>> opened = ContentDatabase::Open(dir);
    ASSERT_FALSE(opened);
    EXPECT_EQ(opened.Error(), (dir / "content.json").generic_string() + ": not a regular file");

    // Removes the link itself and not what it points to.
    fs::remove(dir / "content.json");
    // Opening a pipe for reading normally waits until someone opens it for writing. Nobody does so
    // here, so a plain open would block the test for good.
    ASSERT_EQ(::mkfifo((dir / "game.json").c_str(), 0600), 0);
    SceneManager manager;
    opened = ContentDatabase::Open(dir);
    // Succeeds without a content.json, which shows that the file is optional, and without touching
    // game.json, which is read only when a record is asked for.
    ASSERT_TRUE(opened) << opened.Error();
    Tuning tuning;
    const Result<void> read = opened.Value()->LoadRecord("game.json", "StaticData", tuning);
    ASSERT_FALSE(read);
    EXPECT_EQ(read.Error(), (dir / "game.json").generic_string() + ": not a regular file");
    // Releases the database before its directory is deleted.
    opened.Value().reset();
    fs::remove_all(dir);
}

// ValuesIn copies the rows while globals are being initialised, so this has to stay below the
// table. The last argument uses the name of the row in place of a running number.
INSTANTIATE_TEST_SUITE_P(Content, BadContentTest, ::testing::ValuesIn(kBadContent),
                         [](const ::testing::TestParamInfo<BadContent>& info) { return std::string(info.param.name); });

}  // namespace
