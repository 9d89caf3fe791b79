/*
 * Renders small scenes through the OpenGL renderer and judges the result by reading pixels back
 * and by the renderer's counters. Most tests share a fixture holding a 64 x 64 offscreen target, a
 * scene and a camera 5 units in front of the origin; they add objects, draw a frame, then compare
 * colours at chosen pixels. Statistics describe the latest frame, so they are read right after the
 * draw they belong to. The remaining tests open their own window or graphics object to cover
 * surfaceless EGL, PNG screenshots, headless mode and the error shown when no display exists. The
 * screen size is process-wide state, so tests that change it put back 540 x 960 at the end.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>

#include <SDL2/SDL.h>
#include <filesystem>

#include "OffscreenFixture.h"
#include "platform/engine/SceneManager.h"
#include "platform/render/Camera.h"
#include "platform/render/Graphics.h"
#include "platform/render/Lighting.h"
#include "platform/render/MaterialLibrary.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleBurst.h"
#include "platform/geometry/ProceduralMesh.h"
#include "platform/render/Screen.h"
#include "platform/render/SkinnedMeshRenderer.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/render/TextLabel3D.h"
#include "support/AllocationCounter.h"

using namespace Engine;

namespace {

// A frame copied to the CPU, four bytes per pixel. It owns its bytes, so frames drawn earlier in a
// test stay comparable with later ones. At does no bounds check: x must lie in [0, w) and y in [0,
// h).
struct Pixels {
    std::vector<std::uint8_t> rgba;
    int w = 0, h = 0;
    // Image order (row 0 at the top).
    const std::uint8_t* At(int x, int y) const { return &rgba[(static_cast<std::size_t>(y) * w + x) * 4]; }
    // The gaps between the thresholds leave room for rounding and some blending: Red() comes out
    // near (242, 13, 13). Red at half opacity over black gives about 121 and does not count as
    // red.
    bool IsRed(int x, int y) const { return At(x, y)[0] > 150 && At(x, y)[1] < 90 && At(x, y)[2] < 90; }
    int CountRed() const {
        int n = 0;
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) n += IsRed(x, y);
        }
        return n;
    }
};

// Unlit and without fog, so the colour reaches the frame unchanged wherever the object stands.
// Each call makes a new material, which lets a test change its copy without affecting other
// objects.
MaterialPtr Red() {
    auto m = std::make_shared<Material>("red");
    m->color = {0.95f, 0.05f, 0.05f, 1};
    m->shading = ShadingMode::Unlit;
    m->fog = false;
    return m;
}

// Members are destroyed in reverse order, so the scene and its components go before the GL context
// they were drawn with. The scene reference points into the manager and must stay declared after
// it.
struct RendererFixture : ::testing::Test {
    RenderTest::Offscreen gl;
    SceneManager manager;
    Scene& scene = manager.CreateScene("r");
    Camera* cam = nullptr;

    void SetUp() override {
        // Skipping in SetUp keeps the test body from running, so a test never sees the null camera
        // pointer. TearDown still runs after a skip.
        if (!gl.Open(64, 64)) GTEST_SKIP() << "no OpenGL 3.3 context can be created here: " << gl.error;
        GameObject& c = scene.CreateGameObject("camera");
        c.GetTransform().SetPosition({0, 0, -5});
        cam = &c.AddComponent<Camera>();
        cam->clearFlags = CameraClearFlags::SolidColor;
        cam->backgroundColor = {0, 0, 0, 1};
    }
    void TearDown() override { Screen::SetSize(540, 960); }

    // Renders one frame and reads that same frame back. The size comes from the renderer rather
    // than from the fixture, which the resize test relies on.
    Pixels Draw() {
        gl.renderer->RenderFrame();
        Pixels p;
        EXPECT_TRUE(gl.renderer->ReadLastFrame(p.rgba, p.w, p.h));
        return p;
    }
};

// Follows a mesh through the GPU cache: uploaded on first use, reused while unchanged, uploaded
// again after a change, and dropped once nobody owns it. At about 11 px per unit the 1 x 1 quad
// covers columns 27 to 37 or so, which is why x = 2 must be background.
TEST_F(RendererFixture, MeshChangesReuploadAndGoneMeshesAreFreed) {
    GameObject& go = scene.CreateGameObject("quad");
    auto mesh = CreateQuadMesh(1, 1);
    go.AddComponent<MeshFilter>().sharedMesh = mesh;
    go.AddComponent<MeshRenderer>().sharedMaterials = {Red()};
    Pixels first = Draw();
    EXPECT_EQ(gl.renderer->Stats().meshUploads, 1);
    EXPECT_TRUE(first.IsRed(32, 32));
    EXPECT_FALSE(first.IsRed(2, 32));
    const int small = first.CountRed();

    Draw();
    EXPECT_EQ(gl.renderer->Stats().meshUploads, 0) << "an unchanged mesh stays on the GPU";

    // Wider quad: the new vertices show once the version changes.
    for (Vector3& v : mesh->vertices) v.x *= 3.0f;
    // Writing to the vertices alone does not tell the renderer anything; this call does. The quad
    // then reaches from x = -1.5 to 1.5, and pixel 18 maps to (18.5 - 32) / 11.1 = -1.2, inside
    // the new width but outside the old one.
    mesh->MarkChanged();
    Pixels wide = Draw();
    EXPECT_EQ(gl.renderer->Stats().meshUploads, 1);
    EXPECT_GT(wide.CountRed(), small * 2);
    EXPECT_TRUE(wide.IsRed(18, 32)) << "x = -1.2 of the 3 wide quad";

    EXPECT_EQ(gl.renderer->CachedMeshCount(), 1u);
    // The mesh has two owners here, the MeshFilter and the local pointer. Both must let go before
    // the cache entry can be freed, and the count is checked after another frame has been drawn.
    manager.DestroyImmediate(go);
    mesh.reset();
    Pixels none = Draw();
    EXPECT_EQ(none.CountRed(), 0);
    EXPECT_EQ(gl.renderer->CachedMeshCount(), 0u);
}

TEST_F(RendererFixture, TexturesShowUprightOnAQuad) {
    // 2 x 2 texture; rows bottom first: blue, white / red, green on top.
    auto tex = std::make_shared<Texture>("quadrants", 2, 2);
    tex->SetPixel(0, 1, {1, 0, 0, 1});
    tex->SetPixel(1, 1, {0, 1, 0, 1});
    tex->SetPixel(0, 0, {0, 0, 1, 1});
    tex->SetPixel(1, 0, {1, 1, 1, 1});
    // Point filtering without mipmaps keeps the four texels as flat blocks with hard borders.
    // Linear filtering would mix neighbouring colours at the sampled pixels.
    tex->filter = FilterMode::Point;
    tex->mipmaps = false;
    GameObject& go = scene.CreateGameObject("quad");
    go.AddComponent<MeshFilter>().sharedMesh = CreateQuadMesh(4, 4);
    auto m = Red();
    // Red() serves only for its unlit, fog-free setup. Its colour has to become white, as a red
    // tint would remove the green and blue texels.
    m->color = {1, 1, 1, 1};
    m->mainTexture = tex;
    go.AddComponent<MeshRenderer>().sharedMaterials = {m};
    Pixels p = Draw();
    // Integer division by 128 turns each channel into 0 or 1, so 13 becomes 0 and 242 becomes 1.
    // The 4 x 4 quad covers about pixels 10 to 54 with its texel borders at 32, so 20 and 44 fall
    // well inside the quarters.
    const auto rgb = [&](int x, int y) { return std::array<int, 3>{p.At(x, y)[0] / 128, p.At(x, y)[1] / 128, p.At(x, y)[2] / 128}; };
    EXPECT_EQ(rgb(20, 20), (std::array<int, 3>{1, 0, 0})) << "top left: red";
    EXPECT_EQ(rgb(44, 20), (std::array<int, 3>{0, 1, 0})) << "top right: green";
    EXPECT_EQ(rgb(20, 44), (std::array<int, 3>{0, 0, 1})) << "bottom left: blue";
    EXPECT_EQ(rgb(44, 44), (std::array<int, 3>{1, 1, 1})) << "bottom right: white";
}

TEST_F(RendererFixture, EnvironmentAndLightDecideSkyAndShading) {
    cam->clearFlags = CameraClearFlags::Sky;
    GameObject& envObject = scene.CreateGameObject("environment");
    Environment& env = envObject.AddComponent<Environment>();
    // With one colour for all three sky bands, the corner pixel must be magenta whatever direction
    // it looks in.
    env.settings.skyTop = env.settings.skyHorizon = env.settings.skyBottom = {1, 0, 1, 1};
    env.settings.fog = false;
    env.settings.ambientSky = env.settings.ambientGround = {0, 0, 0, 1};
    GameObject& sunObject = scene.CreateGameObject("sun");
    Light& sun = sunObject.AddComponent<Light>();
    sunObject.GetTransform().SetForward({0, 0, -1});  // travelling towards the camera: lights the far side
    GameObject& ball = scene.CreateGameObject("ball");
    ball.AddComponent<MeshFilter>().sharedMesh = CreateSphereMesh(1.0f, 32, 24);
    auto lit = std::make_shared<Material>("lit");
    lit->color = {1, 1, 1, 1};
    // Wrap and rim are switched off and the ambient colours are black, leaving the sun as the one
    // source of brightness on the ball. Otherwise the side turned away from it would not be near
    // zero.
    lit->wrap = 0;
    lit->rim = 0;
    lit->fog = false;
    ball.AddComponent<MeshRenderer>().sharedMaterials = {lit};

    Pixels dark = Draw();
    EXPECT_GT(dark.At(2, 2)[0], 240);
    EXPECT_LT(dark.At(2, 2)[1], 15);
    EXPECT_GT(dark.At(2, 2)[2], 240) << "the environment's sky";
    EXPECT_LT(dark.At(32, 32)[0], 15) << "lit from behind with no ambient: black";

    sunObject.GetTransform().SetForward({0, 0, 1});  // from behind the camera: the facing side is lit
    sun.intensity = 1.0f;
    Pixels bright = Draw();
    EXPECT_GT(bright.At(32, 32)[0], 230);
    sun.color = {0, 1, 0, 1};
    Pixels green = Draw();
    EXPECT_LT(green.At(32, 32)[0], 15);
    EXPECT_GT(green.At(32, 32)[1], 230);

    // Without the Environment, the default sky (blue on top) returns.
    scene.Find("environment")->SetActive(false);
    Pixels normal = Draw();
    EXPECT_GT(normal.At(2, 2)[2], normal.At(2, 2)[0] + 30);
}

// Culling is checked through the triangle count, since a ball outside the view leaves no trace in
// the pixels either way. At the origin's depth the view reaches about 2.89 units to each side, so
// x = 40 and -40 are far out, and z = -20 lies behind the camera at z = -5.
TEST_F(RendererFixture, MeshesOutsideTheViewAreNotDrawn) {
    for (float x : {0.0f, 40.0f, -40.0f}) {
        GameObject& go = scene.CreateGameObject("ball");
        go.GetTransform().SetPosition({x, 0, 0});
        go.AddComponent<MeshFilter>().sharedMesh = CreateSphereMesh(0.5f);
        go.AddComponent<MeshRenderer>().sharedMaterials = {Red()};
    }
    GameObject& behind = scene.CreateGameObject("behind");
    behind.GetTransform().SetPosition({0, 0, -20});
    behind.AddComponent<MeshFilter>().sharedMesh = CreateSphereMesh(0.5f);
    behind.AddComponent<MeshRenderer>().sharedMaterials = {Red()};
    // Copies of one mesh share a call: the triangles say how many were drawn.
    const std::size_t ball = CreateSphereMesh(0.5f)->TriangleCount();
    Pixels p = Draw();
    EXPECT_TRUE(p.IsRed(32, 32));
    EXPECT_EQ(gl.renderer->Stats().triangles, ball) << "one ball in view; the others are culled";
    // A ball at the edge of the view, its centre outside, still draws its visible part.
    scene.Find("behind")->GetTransform().SetPosition({3.1f, 0, 0});
    Pixels edge = Draw();
    EXPECT_EQ(gl.renderer->Stats().triangles, 2 * ball);
    EXPECT_TRUE(edge.IsRed(63, 32));
}

TEST_F(RendererFixture, SubmeshesDrawWithTheirOwnMaterials) {
    GameObject& go = scene.CreateGameObject("two");
    auto mesh = std::make_shared<Mesh>("two quads");
    // Left quad in submesh 0, right quad in submesh 1, both facing the camera.
    mesh->vertices = {{-1, -0.5f, 0}, {-1, 0.5f, 0}, {0, 0.5f, 0}, {0, -0.5f, 0},
                      {0, -0.5f, 0},  {0, 0.5f, 0},  {1, 0.5f, 0}, {1, -0.5f, 0}};
    // Indices address the vertex list shared by both submeshes, so the second quad starts at 4.
    // The winding is clockwise as the camera sees it: bottom left, top left, top right. Pixels 26
    // and 38 look at about x = -0.5 and 0.59, one in each quad.
    mesh->submeshes = {{0, 1, 2, 0, 2, 3}, {4, 5, 6, 4, 6, 7}};
    go.AddComponent<MeshFilter>().sharedMesh = mesh;
    auto blue = Red();
    blue->color = {0.05f, 0.05f, 0.95f, 1};
    auto& renderer = go.AddComponent<MeshRenderer>();
    renderer.sharedMaterials = {Red(), blue};
    Pixels p = Draw();
    EXPECT_TRUE(p.IsRed(26, 32));
    EXPECT_GT(p.At(38, 32)[2], 200);
    EXPECT_LT(p.At(38, 32)[0], 60);
    // One material for two submeshes: the last one repeats.
    renderer.sharedMaterials = {Red()};
    Pixels q = Draw();
    EXPECT_TRUE(q.IsRed(38, 32));
}

TEST_F(RendererFixture, WireframeMaterialsDrawEdgesOnly) {
    GameObject& go = scene.CreateGameObject("quad");
    go.AddComponent<MeshFilter>().sharedMesh = CreateQuadMesh(4, 4);  // about 44 px square
    auto m = Red();
    go.AddComponent<MeshRenderer>().sharedMaterials = {m};
    const int filled = Draw().CountRed();
    EXPECT_GT(filled, 1500);
    // The same material object is changed between two frames, so the renderer must read this
    // setting anew when it draws. Four edges of 44 px plus a diagonal come to a few hundred pixels
    // at most, against roughly 1900 for the filled quad.
    m->wireframe = true;
    Pixels lines = Draw();
    EXPECT_GT(lines.CountRed(), 40) << "the edges show";
    EXPECT_LT(lines.CountRed(), filled / 5);
    // The sample sits away from the outer edges and from both possible diagonals. The centre would
    // not do, because either diagonal of the quad passes through it.
    EXPECT_FALSE(lines.IsRed(20, 40)) << "inside a triangle";
}

TEST_F(RendererFixture, SkinnedMeshFollowsItsBones) {
    // A vertical bar of two boxes, one per bone, meeting at the joint at the world origin.
    // 64 px span 2 * 5 * tan(30) = 5.77 units: 11.1 px per unit around the centre (32, 32).
    GameObject& root = scene.CreateGameObject("bar");
    // The root sits one unit down and the upper bone one unit above the lower, which puts the
    // joint at the world origin. In the root's space the lower box covers y = 0 to 1 and the upper
    // box y = 1 to 2.
    root.GetTransform().SetPosition({0, -1, 0});
    Transform& lower = scene.CreateGameObject("lower", &root.GetTransform()).GetTransform();
    Transform& upper = scene.CreateGameObject("upper", &lower).GetTransform();
    upper.SetLocalPosition({0, 1, 0});
    auto mesh = std::make_shared<Mesh>("bar");
    MeshPtr box = CreateBoxMesh({0.3f, 1.0f, 0.3f});
    for (int part = 0; part < 2; ++part) {
        const auto base = static_cast<std::uint32_t>(mesh->vertices.size());
        for (const Vector3& v : box->vertices) {
            mesh->vertices.push_back(v + Vector3(0, 0.5f + part, 0));
            // Four weights come first, then four bone indices. Each vertex follows a single bone
            // with full weight, so the boxes turn rigidly and the expected pixels can be worked
            // out by hand.
            mesh->boneWeights.push_back({1, 0, 0, 0, part, 0, 0, 0});
        }
        mesh->normals.insert(mesh->normals.end(), box->normals.begin(), box->normals.end());
        if (mesh->submeshes.empty()) mesh->submeshes.resize(1);
        // Box indices start at 0, so they are shifted by the number of vertices present before
        // this part was added. Without the shift, the second part would draw the first box again.
        for (std::uint32_t i : box->submeshes[0]) mesh->submeshes[0].push_back(base + i);
    }
    // A bind pose takes a vertex from mesh space into its bone's space at rest: out to the world
    // through the root, then back through the inverse of the bone. For the upper bone, mesh point
    // (0, 1, 0) becomes (0, 0, 0), the joint. They must be computed before any bone is turned, and
    // their order must match the bones list and the indices in the weights.
    mesh->bindposes = {glm::inverse(lower.LocalToWorldMatrix()) * root.GetTransform().LocalToWorldMatrix(),
                       glm::inverse(upper.LocalToWorldMatrix()) * root.GetTransform().LocalToWorldMatrix()};
    auto& skin = root.AddComponent<SkinnedMeshRenderer>();
    skin.sharedMesh = mesh;
    skin.bones = {Ref<Transform>(&lower), Ref<Transform>(&upper)};
    skin.sharedMaterials = {Red()};

    Pixels straight = Draw();
    EXPECT_TRUE(straight.IsRed(32, 22)) << "upper box, world y 0.9";
    EXPECT_FALSE(straight.IsRed(25, 32)) << "world x -0.6 at the joint";

    // The turn is about the joint, so the upper box now covers x = -1 to 0 at y = 0. Pixel (25,
    // 32) looks at about x = -0.59 and changes from background to red.
    upper.SetLocalRotation(AngleAxis(90, Vectors::Forward));  // the upper box now points to -X (screen left)
    Pixels bent = Draw();
    EXPECT_FALSE(bent.IsRed(32, 22)) << "the upper box moved away";
    EXPECT_TRUE(bent.IsRed(25, 32)) << "and lies left of the joint";
    EXPECT_TRUE(bent.IsRed(32, 40)) << "the lower box stayed";
}

TEST_F(RendererFixture, ParticlesAndTransparentSurfacesBlend) {
    GameObject& glass = scene.CreateGameObject("glass");
    glass.AddComponent<MeshFilter>().sharedMesh = CreateQuadMesh(4, 4);
    auto half = Red();
    half->blend = BlendMode::Transparent;
    half->color.a = 0.5f;
    glass.AddComponent<MeshRenderer>().sharedMaterials = {half};
    Pixels p = Draw();
    // Half red over black.
    EXPECT_NEAR(p.At(32, 32)[0], 0.95 * 0.5 * 255, 12);
    EXPECT_LT(p.At(32, 32)[1], 20);

    GameObject& fx = scene.CreateGameObject("fx");
    fx.GetTransform().SetPosition({0, 0, -1});
    auto& burst = fx.AddComponent<ParticleBurst>();
    // One particle with no speed, no gravity and a constant size stays at the emitter, so the
    // centre pixel is predictable. The emitter stands at z = -1, between the camera and the glass
    // at z = 0, and its green has to blend on top of the glass.
    burst.playOnEnable = false;
    burst.colors = {{0, 1, 0, 1}};
    burst.speedMin = burst.speedMax = 0;
    burst.gravity = 0;
    burst.count = 1;
    burst.startSize = burst.endSize = 1.0f;
    burst.Play();
    Pixels withFx = Draw();
    EXPECT_GT(withFx.At(32, 32)[1], 200) << "a green particle in the middle";
    burst.Stop();
    Pixels after = Draw();
    EXPECT_LT(after.At(32, 32)[1], 20);
}

// Guards the drawing order of flat see-through things. The caption's origin is about 5.54 units
// from the eye and the board's centre 5, so sorting by distance between centres would paint the
// board last and hide the text.
TEST_F(RendererFixture, ACaptionInFrontOfABoardShowsWhereverItSits) {
    // A wide red board and a green caption just in front of it, starting at its left edge: the
    // caption's own position is farther from the eye than the board's centre.
    auto& board = scene.CreateGameObject("board").AddComponent<SpriteRenderer>();
    board.color = {1, 0, 0, 1};
    board.size = {6, 2};
    GameObject& caption = scene.CreateGameObject("caption");
    caption.GetTransform().SetPosition({-2.5f, 0, -0.06f});
    auto& label = caption.AddComponent<TextLabel3D>();
    label.text = "MMMM";
    label.fontSize = 1.0f;
    label.alignment = TextAlignment::Left;
    label.color = {0, 1, 0, 1};
    label.shadowColor = {0, 0, 0, 0};
    Pixels p = Draw();
    int green = 0;
    for (int y = 0; y < p.h; ++y) {
        // Requiring low red as well as high green counts solid glyph pixels and leaves out edges
        // where green mixes with the board's red.
        for (int x = 0; x < p.w; ++x) green += p.At(x, y)[1] > 150 && p.At(x, y)[0] < 90 ? 1 : 0;
    }
    EXPECT_GT(green, 20) << "the board was drawn over its caption";
    EXPECT_GT(p.CountRed(), 200) << "the board itself is there";
}

// Covers sorting by depth along the view direction, which could fail even where the straight-on
// case passes. With the camera at x = 1.5, the row's centre lies 5.22 units deep and the caption
// at x = -2.9 about 6.0. The second case mirrors this, with right alignment so that the text again
// runs inwards over the row.
TEST_F(RendererFixture, ACaptionOnABoardRowShowsFromATurnedCamera) {
    // The camera off to one side looks at the board's centre: a caption at the far end of the row
    // lies deeper along the view than the row's centre, though it is in front of the row.
    struct Case {
        float cameraX, captionX;
        TextAlignment alignment;
    };
    for (const Case& c : {Case{1.5f, -2.9f, TextAlignment::Left}, Case{-1.5f, 2.9f, TextAlignment::Right}}) {
        SCOPED_TRACE(c.cameraX);
        cam->GetTransform().SetPosition({c.cameraX, 0, -5});
        // The rotation is derived from the camera's position, so the position must be set first.
        cam->GetTransform().SetRotation(LookRotation(Vector3(0) - cam->GetTransform().Position(), Vectors::Up));
        GameObject& row = scene.CreateGameObject("row");
        auto& sprite = row.AddComponent<SpriteRenderer>();
        sprite.color = {1, 0, 0, 1};
        sprite.size = {6, 1.2f};
        GameObject& caption = scene.CreateGameObject("caption");
        caption.GetTransform().SetParent(&row.GetTransform(), false);
        caption.GetTransform().SetLocalPosition({c.captionX, 0, -0.06f});
        auto& label = caption.AddComponent<TextLabel3D>();
        label.text = "MMM";
        label.fontSize = 0.8f;
        label.alignment = c.alignment;
        label.color = {0, 1, 0, 1};
        Pixels p = Draw();
        int green = 0;
        for (int y = 0; y < p.h; ++y) {
            for (int x = 0; x < p.w; ++x) green += p.At(x, y)[1] > 150 && p.At(x, y)[0] < 90 ? 1 : 0;
        }
        EXPECT_GT(green, 10) << "the row was drawn over its caption";
        EXPECT_GT(p.CountRed(), 100) << "the row itself is there";
        // The row is removed so that the next case is not judged by pixels this one left in the
        // scene.
        manager.DestroyImmediate(row);
    }
}

TEST_F(RendererFixture, SteadyFramesAllocateNothing) {
    // Something of every kind: lit and transparent meshes, a skinned mesh, a picture, a label,
    // particles and an overlay painter with text.
    GameObject& ball = scene.CreateGameObject("ball");
    ball.AddComponent<MeshFilter>().sharedMesh = CreateSphereMesh(0.5f);
    ball.AddComponent<MeshRenderer>().sharedMaterials = {MaterialLibrary::Default().Get("Skin_Orange")};
    GameObject& glass = scene.CreateGameObject("glass");
    glass.AddComponent<MeshFilter>().sharedMesh = CreateQuadMesh(2, 2);
    glass.AddComponent<MeshRenderer>().sharedMaterials = {MaterialLibrary::Default().Get("Glass")};
    GameObject& skinned = scene.CreateGameObject("skinned");
    auto skinMesh = CreateBoxMesh(Vector3(0.5f));
    skinMesh->boneWeights.assign(skinMesh->vertices.size(), BoneWeight{1, 0, 0, 0, 0, 0, 0, 0});
    // The single bone is the object's own transform, so the path from mesh to world and back to
    // the bone cancels out and the bind pose is the identity.
    skinMesh->bindposes = {Matrix4x4(1.0f)};
    auto& skin = skinned.AddComponent<SkinnedMeshRenderer>();
    skin.sharedMesh = skinMesh;
    skin.bones = {Ref<Transform>(&skinned.GetTransform())};
    skin.sharedMaterials = {MaterialLibrary::Default().Get("Blue")};
    scene.CreateGameObject("plate").AddComponent<SpriteRenderer>().color = {1, 1, 0, 0.5f};
    auto& label = scene.CreateGameObject("label").AddComponent<TextLabel3D>();
    label.text = "IQ 12";
    label.shadowColor = {0, 0, 0, 0.5f};
    auto& burst = scene.CreateGameObject("fx").AddComponent<ParticleBurst>();
    const FontPtr font = Font::Default(true);
    // The painter stays registered and runs in each later frame, including the measured one. It
    // keeps its own font pointer, which may be null, in which case just the rectangle is added.
    gl.renderer->AddOverlayPainter([font](DrawList2D& list) {
        list.AddRect({0, 0, 10, 10}, {1, 1, 1, 1});
        if (font) list.AddText(*font, "99", {2, 2}, 12, {1, 1, 1, 1});
    });
    // Warm-up frames: first-time work such as mesh uploads and the growth of reused buffers
    // happens here, with the burst restarted each time so that its particles are part of it.
    for (int i = 0; i < 3; ++i) {
        burst.Play();
        Draw();
    }
    // Turning the bone and restarting the burst fall inside the measured span, so they may not
    // allocate either. RenderFrame is called directly because Draw reads the frame into a new
    // vector, which would count as an allocation.
    const std::uint64_t before = Testing::ThreadNewCount();
    skinned.GetTransform().SetLocalRotation(AngleAxis(30, Vectors::Up));
    burst.Play();
    gl.renderer->RenderFrame();
    EXPECT_EQ(Testing::ThreadNewCount() - before, 0u);
    // Makes sure the frame really drew the scene; an empty frame would also pass the allocation
    // check.
    EXPECT_GT(gl.renderer->Stats().drawCalls, 5);
}

// A single Draw has to fill the texture and then show it, so the preview camera must render before
// the screen camera. The preview stands at x = 100, out of the screen camera's view, so red on
// screen can only come through the texture.
TEST_F(RendererFixture, CamerasDrawIntoTargetTexturesThatOthersShow) {
    // A preview camera far away sees a red ball on green and draws it into a texture...
    auto target = Texture::CreateRenderTarget("preview", 32, 32);
    GameObject& previewObject = scene.CreateGameObject("preview camera");
    previewObject.GetTransform().SetPosition({100, 0, -3});
    Camera& preview = previewObject.AddComponent<Camera>();
    preview.targetTexture = target;
    preview.depth = -5;  // lower than the screen camera, yet not the main camera
    preview.clearFlags = CameraClearFlags::SolidColor;
    preview.backgroundColor = {0, 1, 0, 1};
    GameObject& ball = scene.CreateGameObject("ball");
    ball.GetTransform().SetPosition({100, 0, 0});
    ball.AddComponent<MeshFilter>().sharedMesh = CreateSphereMesh(0.5f);
    ball.AddComponent<MeshRenderer>().sharedMaterials = {Red()};
    EXPECT_EQ(Camera::Main(), cam);
    EXPECT_FLOAT_EQ(preview.Aspect(), 1.0f);

    // ... which the screen shows on a quad in front of its own camera, and in the overlay.
    GameObject& screenQuad = scene.CreateGameObject("screen");
    screenQuad.AddComponent<MeshFilter>().sharedMesh = CreateQuadMesh(2, 2);
    auto shown = Red();
    shown->color = {1, 1, 1, 1};
    shown->mainTexture = target;
    screenQuad.AddComponent<MeshRenderer>().sharedMaterials = {shown};
    // Overlay coordinates grow upwards from the bottom-left corner, while Pixels counts rows from
    // the top. The 16 x 16 image therefore lands in rows 48 to 63, with its middle at about (8,
    // 56).
    gl.renderer->Overlay().AddImage(target, {0, 0, 16, 16}, Vector2(0), Vector2(1), {1, 1, 1, 1});
    Pixels p = Draw();
    EXPECT_TRUE(p.IsRed(32, 32)) << "the ball in the middle of the shown texture";
    // The shown texture is about 22 px wide and the ball in it has a radius of roughly 3 px, so 8
    // px above the centre is still on the quad but past the ball.
    EXPECT_GT(p.At(32, 24)[1], 200) << "the preview's green around it";
    EXPECT_LT(p.At(32, 24)[0], 60);
    EXPECT_LT(p.At(2, 2)[1], 30) << "the screen camera's own black background";
    EXPECT_GT(p.At(3, 60)[1], 200) << "the overlay's copy in the bottom-left corner (green edge)";
    EXPECT_TRUE(p.IsRed(8, 56)) << "and its red middle";
    EXPECT_EQ(gl.renderer->Stats().cameras, 2);
}

// The first Draw sets the renderer up at 64 x 64. The test passes no resize event on, so the next
// frame itself must notice the new size and carry it into the read-back, Screen and the camera's
// aspect.
TEST_F(RendererFixture, FollowsTheWindowWhenItIsResized) {
    ASSERT_TRUE(gl.window->Handle());
    Draw();
    SDL_SetWindowSize(gl.window->Handle(), 40, 72);
    // Expected values come from the window, as the drawable size in pixels need not equal the size
    // asked for. The assertion below stops the test if nothing changed, since the later checks
    // would then prove nothing.
    const glm::ivec2 px = gl.window->DrawableSize();
    ASSERT_NE(px, glm::ivec2(64, 64)) << "the window did not take the new size";
    Pixels p = Draw();
    EXPECT_EQ(p.w, px.x);
    EXPECT_EQ(p.h, px.y);
    EXPECT_EQ(Screen::Width(), px.x);
    EXPECT_EQ(Screen::Height(), px.y);
    EXPECT_NEAR(cam->Aspect(), static_cast<float>(px.x) / static_cast<float>(px.y), 1e-5f);
}

TEST(RendererBackends, SurfacelessEglDrawsTheSameFrame) {
    WindowOptions o;
    o.offscreen = true;
    o.surfacelessEgl = true;
    o.width = 32;
    o.height = 32;
    o.msaaSamples = 0;
    auto w = Window::Open(o);
    if (!w) GTEST_SKIP() << "no surfaceless EGL here: " << w.Error();
    EXPECT_EQ(w.Value()->Backend(), "egl-surfaceless");
    SceneManager manager;
    Scene& scene = manager.CreateScene("egl");
    {
        // The renderer works on the window by reference and must be gone before it. The inner
        // block ends its life while the window and the scene still exist.
        GlRenderer renderer(*w.Value());
        GameObject& c = scene.CreateGameObject("camera");
        c.GetTransform().SetPosition({0, 0, -3});
        c.AddComponent<Camera>().clearFlags = CameraClearFlags::SolidColor;
        GameObject& q = scene.CreateGameObject("quad");
        q.AddComponent<MeshFilter>().sharedMesh = CreateQuadMesh(1, 1);
        q.AddComponent<MeshRenderer>().sharedMaterials = {Red()};
        renderer.RenderFrame();
        std::vector<std::uint8_t> rgba;
        int width = 0, height = 0;
        ASSERT_TRUE(renderer.ReadLastFrame(rgba, width, height));
        EXPECT_EQ(width, 32);
        // Pixel (16, 16) of the 32 px wide frame starts at byte (16 * 32 + 16) * 4 = 2112.
        const std::uint8_t* centre = &rgba[(16 * 32 + 16) * 4];
        EXPECT_GT(centre[0], 200);
        EXPECT_LT(centre[1], 40);
    }
    Screen::SetSize(540, 960);
}

TEST(RendererBackends, OffscreenGraphicsWriteTheFrameAsPng) {
    WindowOptions o;
    o.offscreen = true;
    o.width = 48;
    o.height = 96;
    auto g = Graphics::Open(false, o);
    if (!g) GTEST_SKIP() << "no OpenGL 3.3 context can be created here: " << g.Error();
    EXPECT_FALSE(g.Value()->Headless());
    EXPECT_NE(g.Value()->WindowInput(), nullptr);
    EXPECT_EQ(Screen::Width(), g.Value()->GetWindow()->DrawableSize().x);
    // This reference points into the Graphics object and must not be used after the reset at the
    // end of the test.
    Renderer& r = g.Value()->GetRenderer();
    EXPECT_FALSE(r.WriteScreenshot(::testing::TempDir() + "none.png").Ok()) << "no frame yet";
    r.Render();  // as the frame loop calls it
    const std::string path = ::testing::TempDir() + "pellwick_graphics.png";
    ASSERT_TRUE(r.WriteScreenshot(path).Ok());
    EXPECT_TRUE(std::filesystem::file_size(path) > 0);
    g.Value().reset();
    Screen::SetSize(540, 960);
}

// Headless mode still provides a current renderer and takes the screen size from the options, so
// code that asks for either works without a window. A screenshot is refused with an error that
// names the reason.
TEST(RendererBackends, HeadlessGraphicsDrawNothingAndSayWhyThereIsNoScreenshot) {
    WindowOptions o;
    o.width = 300;
    o.height = 600;
    auto g = Graphics::Open(true, o);
    ASSERT_TRUE(g.Ok());
    EXPECT_TRUE(g.Value()->Headless());
    EXPECT_EQ(g.Value()->WindowInput(), nullptr);
    EXPECT_EQ(g.Value()->GetWindow(), nullptr);
    EXPECT_EQ(Renderer::Current(), &g.Value()->GetRenderer());
    EXPECT_EQ(Screen::Width(), 300);
    int painted = 0;
    g.Value()->GetRenderer().AddOverlayPainter([&](DrawList2D& list) {
        ++painted;
        list.AddRect({0, 0, 1, 1}, {});
    });
    g.Value()->GetRenderer().RenderFrame();
    // Painters run even though nothing is drawn, and the overlay list is emptied afterwards.
    // Otherwise it would grow with each headless frame.
    EXPECT_EQ(painted, 1);
    EXPECT_TRUE(g.Value()->GetRenderer().Overlay().Empty());
    const auto shot = g.Value()->GetRenderer().WriteScreenshot("/tmp/never.png");
    EXPECT_FALSE(shot.Ok());
    EXPECT_NE(shot.Error().find("headless"), std::string::npos);
    g.Value().reset();
    EXPECT_EQ(Renderer::Current(), nullptr);
    Screen::SetSize(540, 960);
}

#if GTEST_HAS_DEATH_TEST  // none in the browser build, which cannot start processes
// In a fresh process with no display and nothing asked for offscreen, opening a window fails
// with the message the game prints.
TEST(RendererBackendsDeathTest, NoDisplayGivesTheHeadlessHint) {
    // The threadsafe style starts the test program again for the child, so the window is opened
    // without any video state left by earlier tests. The environment changes stay in that child.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Two things must hold: the child exits with 0, which it does only if the error names both
    // --headless and SDL_VIDEODRIVER=offscreen, and its stderr matches the pattern. The message is
    // printed for that second check.
    EXPECT_EXIT(
        {
            unsetenv("DISPLAY");
            unsetenv("WAYLAND_DISPLAY");
            unsetenv("SDL_VIDEODRIVER");
            auto w = Window::Open(WindowOptions{});
            const bool hinted = !w.Ok() && w.Error().find("--headless") != std::string::npos &&
                                w.Error().find("SDL_VIDEODRIVER=offscreen") != std::string::npos;
            std::fprintf(stderr, "%s\n", w.Ok() ? "opened" : w.Error().c_str());
            std::exit(hinted ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "--headless");
}
#endif

}  // namespace

namespace {

// A red wall and, just in front of it, a white see-through sheet that fades out within 1 unit of
// what is behind it: only a camera that keeps a depth texture can make it fade.
TEST_F(RendererFixture, ADepthTextureLetsASheetFadeIntoTheWallBehindIt) {
    GameObject& wall = scene.CreateGameObject("wall");
    wall.GetTransform().SetPosition({0, 0, 1});
    wall.AddComponent<MeshFilter>().sharedMesh = CreateQuadMesh(20, 20);
    wall.AddComponent<MeshRenderer>().sharedMaterials = {Red()};
    GameObject& sheet = scene.CreateGameObject("sheet");
    sheet.GetTransform().SetPosition({0, 0, 0.9f});
    sheet.AddComponent<MeshFilter>().sharedMesh = CreateQuadMesh(20, 20);
    auto white = std::make_shared<Material>("sheet");
    white->color = {1, 1, 1, 0.9f};
    white->shading = ShadingMode::Unlit;
    white->blend = BlendMode::Transparent;
    white->fog = false;
    white->depthFade = 1.0f;
    sheet.AddComponent<MeshRenderer>().sharedMaterials = {white};

    // Drawn before the depth texture is requested, as the reference. At 0.9 opacity, white over
    // the red wall gives a green value of about 231.
    const Pixels plain = Draw();
    const std::uint8_t* p = plain.At(32, 32);
    EXPECT_GT(p[1], 200) << "without a depth texture the sheet covers the wall";

    // The flag is added with OR so that other depth modes on the camera stay set.
    cam->depthTextureMode |= Camera::kDepthTexture;
    const Pixels faded = Draw();
    // 0.1 of the 1-unit fade is left: about a tenth of the sheet's white over the red.
    const std::uint8_t* q = faded.At(32, 32);
    // The sheet stands 0.1 units from the wall, so its opacity drops to 0.9 * 0.1 = 0.09. Green
    // then comes to about 35, low enough for the pixel to count as red.
    EXPECT_TRUE(faded.IsRed(32, 32)) << int(q[0]) << " " << int(q[1]) << " " << int(q[2]);
    EXPECT_GT(q[1], 12) << "a trace of the sheet is left";

    // Moved 2 units off the wall, beyond its fade distance, the sheet shows fully again.
    sheet.GetTransform().SetPosition({0, 0, -1});
    const Pixels far = Draw();
    EXPECT_GT(far.At(32, 32)[1], 200);
}

}  // namespace
