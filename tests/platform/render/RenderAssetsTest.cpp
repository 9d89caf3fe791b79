/*
 * Checks how JSON content becomes render objects: mesh shapes, materials, textures and whole
 * scenes with their components. The first tests call the parsers directly and compare values,
 * written forms and error texts. The later ones open a fixture content folder, add the render
 * assets to it and load scenes, so the same values pass through the component registry and the
 * resolver. Wrong input has to end in an error that names the place, never in a silently adjusted
 * value.
 */
#include <gtest/gtest.h>

#include <memory>

#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/ContentDatabase.h"
#include "platform/engine/SceneLoader.h"
#include "platform/engine/SceneManager.h"
#include "platform/render/Camera.h"
#include "platform/render/Lighting.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleBurst.h"
#include "platform/render/RenderAssets.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/render/TextLabel3D.h"

using namespace Engine;

namespace {

TEST(MeshValues, KindsParametersAndErrors) {
    // Rows that must fail leave out the expected shape. The loop moves on before comparing it, so
    // their zeroed fields are never looked at.
    struct Case {
        const char* json;
        bool ok;
        MeshShapeKind kind;
        Vector3 size;
        float radius;
    } cases[] = {
        {R"("sphere")", true, MeshShapeKind::Sphere, {1, 1, 1}, 0.5f},
        {R"({"mesh": "box", "size": [1, 2, 3]})", true, MeshShapeKind::Box, {1, 2, 3}, 0.5f},
        {R"({"mesh": "plane", "size": [4, 6]})", true, MeshShapeKind::Plane, {4, 0, 6}, 0.5f},
        {R"({"mesh": "quad", "size": [2, 3]})", true, MeshShapeKind::Quad, {2, 3, 0}, 0.5f},
        {R"({"mesh": "roundedBox", "size": [1, 1, 1]})", true, MeshShapeKind::RoundedBox, {1, 1, 1}, 0.1f},
        {R"({"mesh": "capsule", "radius": 0.25, "height": 1})", true, MeshShapeKind::Capsule, {1, 1, 1}, 0.25f},
        {R"("teapot")", false},
        {R"({"radius": 1})", false},
        {R"({"mesh": "sphere", "radius": "big"})", false},
        {R"({"mesh": "sphere", "colour": 1})", false},
        {R"({"mesh": "box", "size": [1, 2]})", false},
        {R"(12)", false},
    };
    for (const Case& c : cases) {
        MeshShape shape;
        bool shared = false;
        std::string error;
        const bool ok = ParseMeshShape(Json::parse(c.json), shape, shared, error);
        EXPECT_EQ(ok, c.ok) << c.json << ": " << error;
        if (!ok) {
            // A refusal without a message would leave whoever wrote the content with nothing to go
            // on.
            EXPECT_FALSE(error.empty()) << c.json;
            continue;
        }
        EXPECT_EQ(shape.kind, c.kind) << c.json;
        // Two sizes are spread over the axes by kind: a plane's [4, 6] becomes x and z with y at
        // 0, a quad's [2, 3] becomes x and y with z at 0. A size that is not given stays 1, 1, 1.
        EXPECT_EQ(shape.size, c.size) << c.json;
        EXPECT_FLOAT_EQ(shape.radius, c.radius) << c.json;
        // The written form reads back as the same shape.
        MeshShape again;
        // Read into a fresh shape, so a field that the writer leaves out comes back as its default
        // and shows up in the comparison if it mattered.
        ASSERT_TRUE(ParseMeshShape(WriteMeshShape(shape), again, shared, error)) << error;
        EXPECT_EQ(again, shape) << c.json;
    }
}

TEST(MeshValues, DivisionsAreBoundedAndNeverCut) {
    // 2147483647 segments would allocate until it fails; 20000000003 would be cut to 32 bits.
    struct Case {
        const char* json;
        const char* error;
    } cases[] = {
        {R"({"mesh": "sphere", "segments": 2147483647})", "mesh field \"segments\": expected a whole number 0..256, got 2147483647"},
        {R"({"mesh": "sphere", "segments": 20000000003})", "mesh field \"segments\": expected a whole number 0..256, got 20000000003"},
        {R"({"mesh": "plane", "rings": 257})", "mesh field \"rings\": expected a whole number 0..256, got 257"},
        {R"({"mesh": "capsule", "rings": -1})", "mesh field \"rings\": expected a whole number 0..256, got -1"},
        {R"({"mesh": "cylinder", "segments": 18446744073709551615})", "mesh field \"segments\": expected a whole number 0..256, got 18446744073709551615"},
        {R"({"mesh": "sphere", "radius": 1e300})", "mesh field \"radius\": bad value 1e+300"},
    };
    // The largest segment count is 2 to the 64th minus 1, which would turn into -1 as a signed 64
    // bit number; the message must still show it as written. The radius 1e300 is a valid double
    // but far beyond the range of a float.
    for (const auto& c : cases) {
        MeshShape shape;
        bool shared = false;
        std::string error;
        EXPECT_FALSE(ParseMeshShape(Json::parse(c.json), shape, shared, error)) << c.json;
        EXPECT_EQ(error, c.error) << c.json;
    }
    MeshShape shape;
    bool shared = false;
    std::string error;
    // The upper bound belongs to the range: 256 is accepted here, 257 was refused above.
    ASSERT_TRUE(ParseMeshShape(Json::parse(R"({"mesh": "plane", "rings": 256})"), shape, shared, error)) << error;
    EXPECT_EQ(shape.rings, 256);
}

TEST(MaterialValues, NamesObjectsOverridesAndErrors) {
    const MaterialLibrary& lib = MaterialLibrary::Default();
    Result<MaterialPtr> byName = ReadMaterial("Skin_Orange", lib, "");
    ASSERT_TRUE(byName.Ok());
    EXPECT_EQ(byName.Value(), lib.Get("Skin_Orange"));  // shared, not a copy

    Result<MaterialPtr> over = ReadMaterial(Json::parse(R"({"material": "Skin_Orange", "color": "#00FF0080"})"), lib, "");
    ASSERT_TRUE(over.Ok()) << over.Error();
    // An override yields a new material. Changing the shared one would recolour everything else
    // that uses it by name.
    EXPECT_NE(over.Value(), lib.Get("Skin_Orange"));
    // The last two hex digits are alpha: 80 is 128, so 128/255 or about 0.5.
    EXPECT_EQ(over.Value()->color, (Color{0, 1, 0, 128.0f / 255.0f}));
    EXPECT_EQ(lib.Get("Skin_Orange")->color.g < 0.9f, true) << "the library entry is untouched";

    Result<MaterialPtr> fresh = ReadMaterial(Json::parse(R"({"color": [1, 0, 0], "shading": "unlit", "blend": "transparent"})"), lib, "");
    ASSERT_TRUE(fresh.Ok()) << fresh.Error();
    EXPECT_EQ(fresh.Value()->shading, ShadingMode::Unlit);
    EXPECT_EQ(fresh.Value()->blend, BlendMode::Transparent);
    // Written back, it reads as the same material.
    Result<MaterialPtr> again = ReadMaterial(WriteMaterial(*fresh.Value(), lib), lib, "");
    ASSERT_TRUE(again.Ok()) << again.Error();
    EXPECT_EQ(again.Value()->color, fresh.Value()->color);
    EXPECT_EQ(again.Value()->blend, BlendMode::Transparent);
    // A material that is the library's own entry is written as its bare name, so reading it back
    // gives the shared object again.
    EXPECT_EQ(WriteMaterial(*lib.Get("Gold"), lib), Json("Gold"));

    // In order: an unknown name, a malformed colour, an unknown shading, an unknown base material,
    // an unknown field, a texture that cannot be found and a value of the wrong type.
    for (const char* bad : {R"("NoSuchMaterial")", R"({"color": "#12"})", R"({"shading": "shiny"})",
                            R"({"material": "Nope"})", R"({"glossiness": 1})", R"({"texture": "missing.png"})", "3"}) {
        Result<MaterialPtr> r = ReadMaterial(Json::parse(bad), lib, "/nonexistent");
        EXPECT_FALSE(r.Ok()) << bad;
        EXPECT_FALSE(r.Error().empty()) << bad;
    }
}

TEST(RenderContent, SceneFieldsAreReadThroughTheResolver) {
    // Never passed to LoadScene, yet needed: the loaded scene ends up in this manager, and closing
    // its scenes at the end removes the camera.
    SceneManager manager;
    ComponentRegistry registry;
    RegisterRenderComponents(registry);
    // The path starts from the source folder fixed at build time, so the test does not depend on
    // the directory it is run from.
    auto opened = ContentDatabase::Open(PELLWICK_SOURCE_DIR "/tests/platform/render/fixtures/content", registry);
    ASSERT_TRUE(opened.Ok()) << opened.Error();
    ContentDatabase& content = *opened.Value();
    // Comes before the load because the scene's meshes, materials and textures are read through
    // what this adds.
    ASSERT_TRUE(AddRenderAssets(content).Ok());

    Result<Scene*> loaded = LoadScene(content, "Shapes");
    ASSERT_TRUE(loaded.Ok()) << loaded.Error();
    Scene& scene = *loaded.Value();

    const GameObject* head = scene.Find("Head");
    ASSERT_TRUE(head);
    const MeshFilter* filter = head->GetComponent<MeshFilter>();
    ASSERT_TRUE(filter && filter->sharedMesh);
    EXPECT_NEAR(filter->sharedMesh->bounds.extents.y, 0.75f, 1e-5f);
    const MeshRenderer* renderer = head->GetComponent<MeshRenderer>();
    ASSERT_TRUE(renderer);
    ASSERT_EQ(renderer->sharedMaterials.size(), 2u);
    EXPECT_EQ(renderer->sharedMaterials[0], MaterialLibrary::Default().Get("Skin_Orange"));
    EXPECT_EQ(renderer->sharedMaterials[1]->shading, ShadingMode::Unlit);
    EXPECT_NEAR(renderer->sharedMaterials[1]->color.g, 0xE0 / 255.0f, 1e-6f);  // from materials.json
    EXPECT_TRUE(renderer->IsActiveAndEnabled());

    const MeshRenderer* panel = scene.Find("Panel")->GetComponent<MeshRenderer>();
    ASSERT_EQ(panel->sharedMaterials.size(), 1u);
    EXPECT_EQ(panel->sharedMaterials[0]->blend, BlendMode::Transparent);

    const Camera* cam = scene.Find("Camera")->GetComponent<Camera>();
    EXPECT_EQ(cam->clearFlags, CameraClearFlags::SolidColor);
    EXPECT_FLOAT_EQ(cam->fieldOfView, 50.0f);
    // No call here picks the main camera; loading the scene is enough to make its camera the main
    // one.
    EXPECT_EQ(Camera::Main(), cam);
    EXPECT_FLOAT_EQ(scene.Find("Sun")->GetComponent<Light>()->intensity, 0.8f);

    const TextLabel3D* label = scene.Find("Label")->GetComponent<TextLabel3D>();
    EXPECT_EQ(label->text, "12");
    EXPECT_EQ(label->alignment, TextAlignment::Left);
    // The label has a font exactly when the default font can be loaded, so the test also holds on
    // machines without it.
    EXPECT_EQ(label->font != nullptr, Font::Default(false) != nullptr);

    const ParticleBurst* burst = scene.Find("Sparkle")->GetComponent<ParticleBurst>();
    ASSERT_EQ(burst->colors.size(), 2u);
    EXPECT_TRUE(burst->IsPlaying()) << "played when it woke";

    EXPECT_NEAR(scene.Find("Plate")->GetComponent<SpriteRenderer>()->color.a, 128.0f / 255.0f, 1e-6f);

    manager.CloseScenes();
    // Camera::Main() is shared by the whole process. If it kept pointing at a camera of the closed
    // scene, later tests would read a destroyed object.
    EXPECT_EQ(Camera::Main(), nullptr);
}

TEST(RenderContent, RenderTargetsAreSharedByName) {
    RenderAssetResolver resolver("");
    Result<TexturePtr> a = resolver.ResolveTexture(Json::parse(R"({"renderTarget": "Preview", "size": [128, 64]})"));
    // Gives no size, because the name already stands for the target made above. Both results are
    // the same texture, still 128 wide.
    Result<TexturePtr> b = resolver.ResolveTexture(Json::parse(R"({"renderTarget": "Preview"})"));
    ASSERT_TRUE(a.Ok()) << a.Error();
    ASSERT_TRUE(b.Ok()) << b.Error();
    EXPECT_EQ(a.Value(), b.Value());
    EXPECT_TRUE(a.Value()->IsRenderTarget());
    EXPECT_EQ(a.Value()->Width(), 128);
    // A side of 0 is refused, and so is an unknown field in the next line, even though the name is
    // new.
    EXPECT_FALSE(resolver.ResolveTexture(Json::parse(R"({"renderTarget": "X", "size": [0, 5]})")).Ok());
    EXPECT_FALSE(resolver.ResolveTexture(Json::parse(R"({"renderTarget": "X", "colour": 1})")).Ok());
}

/// The render fixture content opened with the render assets readable.
struct RenderContentLoaded : ::testing::Test {
    SceneManager manager;
    ComponentRegistry registry;
    // Declared after the registry it was opened with, so it is destroyed before it.
    std::unique_ptr<ContentDatabase> content;
    void SetUp() override {
        RegisterRenderComponents(registry);
        auto opened = ContentDatabase::Open(PELLWICK_SOURCE_DIR "/tests/platform/render/fixtures/content", registry);
        // A fatal failure in SetUp keeps the test body from running, so the tests can use content
        // without checking it for null.
        ASSERT_TRUE(opened.Ok()) << opened.Error();
        content = std::move(opened.Value());
        ASSERT_TRUE(AddRenderAssets(*content).Ok());
    }
};

TEST_F(RenderContentLoaded, BadAssetValuesStopTheLoadWithTheirPath) {
    const Json scene = Json::parse(R"({"objects": [{"name": "A", "components": [
        {"type": "MeshFilter", "sharedMesh": {"mesh": "donut"}}]}]})");
    Result<Scene*> r = LoadSceneFromJson(*content, scene, "Bad", "bad.json");
    ASSERT_FALSE(r.Ok());
    // The message has to lead from the file through the field to the offending value, so each of
    // the three is looked for separately.
    EXPECT_NE(r.Error().find("bad.json"), std::string::npos) << r.Error();
    EXPECT_NE(r.Error().find("sharedMesh"), std::string::npos) << r.Error();
    EXPECT_NE(r.Error().find("donut"), std::string::npos) << r.Error();
}

TEST_F(RenderContentLoaded, SizesFromContentAreBoundedByField) {
    const struct {
        const char* component;
        const char* error;
    } cases[] = {
        {R"({"type": "ParticleBurst", "count": 2147483647})", "bad.json: /A/ParticleBurst/count: expected a whole number 0..4096, got 2147483647"},
        {R"({"type": "ParticleBurst", "count": -1})", "bad.json: /A/ParticleBurst/count: expected a whole number 0..4096, got -1"},
        {R"({"type": "MeshFilter", "sharedMesh": {"mesh": "plane", "rings": 100000}})",
         "bad.json: /A/MeshFilter/sharedMesh: mesh field \"rings\": expected a whole number 0..256, got 100000"},
    };
    for (const auto& c : cases) {
        // Wraps each component in the smallest scene that loads, with one object named A; that
        // name opens the path in the expected errors.
        const Json scene = Json::parse(std::string(R"({"objects": [{"name": "A", "components": [)") + c.component + "]}]}");
        Result<Scene*> r = LoadSceneFromJson(*content, scene, "Bad", "bad.json");
        ASSERT_FALSE(r.Ok()) << c.component;
        EXPECT_EQ(r.Error(), c.error);
    }
    // The bound is inclusive for particle counts as well: 4096 still loads.
    const Json fine = Json::parse(R"({"objects": [{"name": "A", "components": [{"type": "ParticleBurst", "count": 4096}]}]})");
    EXPECT_TRUE(LoadSceneFromJson(*content, fine, "Fine", "fine.json").Ok());
}

}  // namespace
