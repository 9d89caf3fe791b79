#pragma once
// A scene that looks like a level of the game: a road under a sky with fog, a runner with a big
// pink head and a bendable arm, a math gate with its labels, coins, a door panel, a saw, a
// sparkle burst and the overlay of a game screen.
#include "platform/engine/Scene.h"
#include "platform/geometry/ProceduralMesh.h"
#include "platform/render/Camera.h"
#include "platform/render/Lighting.h"
#include "platform/render/MaterialLibrary.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleBurst.h"
#include "platform/render/Renderer.h"
#include "platform/render/Screen.h"
#include "platform/render/SkinnedMeshRenderer.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/render/TextLabel3D.h"

namespace Showcase {

using namespace Engine;

struct Handles {
    Transform* armUpper = nullptr;
    ParticleBurst* burst = nullptr;
};

inline GameObject& Shape(Scene& scene, const char* name, MeshPtr mesh, const char* material, Vector3 position,
                         Transform* parent = nullptr) {
    GameObject& go = scene.CreateGameObject(name, parent);
    go.GetTransform().SetLocalPosition(position);
    go.AddComponent<MeshFilter>().sharedMesh = std::move(mesh);
    go.AddComponent<MeshRenderer>().sharedMaterials = {MaterialLibrary::Default().Get(material)};
    return go;
}

inline TextLabel3D& Label(Scene& scene, const char* text, Vector3 position, float size, Color color) {
    GameObject& go = scene.CreateGameObject(text);
    go.GetTransform().SetPosition(position);
    TextLabel3D& l = go.AddComponent<TextLabel3D>();
    l.text = text;
    l.fontSize = size;
    l.color = color;
    l.shadowColor = {0.05f, 0.1f, 0.25f, 0.45f};
    return l;
}

// A box arm of two bones standing on the runner's shoulder; bending the upper bone bends the box.
inline Transform* Arm(Scene& scene, Transform& shoulder) {
    GameObject& root = scene.CreateGameObject("Arm", &shoulder);
    Transform& lower = scene.CreateGameObject("ArmLower", &root.GetTransform()).GetTransform();
    Transform& upper = scene.CreateGameObject("ArmUpper", &lower).GetTransform();
    upper.SetLocalPosition({0, 0.5f, 0});
    MeshPtr box = CreateBoxMesh({0.18f, 1.0f, 0.18f});
    auto mesh = std::make_shared<Mesh>("arm");
    mesh->vertices = box->vertices;
    mesh->normals = box->normals;
    mesh->uv = box->uv;
    mesh->submeshes = box->submeshes;
    for (Vector3& v : mesh->vertices) v.y += 0.5f;  // from the shoulder up
    for (const Vector3& v : mesh->vertices) {
        const float t = Clamp01((v.y - 0.35f) / 0.3f);
        mesh->boneWeights.push_back({1.0f - t, t, 0, 0, 0, 1, 0, 0});
    }
    mesh->bindposes = {glm::inverse(lower.LocalToWorldMatrix()) * root.GetTransform().LocalToWorldMatrix(),
                       glm::inverse(upper.LocalToWorldMatrix()) * root.GetTransform().LocalToWorldMatrix()};
    mesh->RecalculateBounds();
    auto& skin = root.AddComponent<SkinnedMeshRenderer>();
    skin.sharedMesh = mesh;
    skin.bones = {Ref<Transform>(&lower), Ref<Transform>(&upper)};
    skin.rootBone = &lower;
    skin.sharedMaterials = {MaterialLibrary::Default().Get("Skin_Orange")};
    return &upper;
}

inline Handles Build(Scene& scene) {
    Handles h;
    GameObject& camObject = scene.CreateGameObject("Main Camera");
    camObject.GetTransform().SetPosition({0, 5.5f, -9.0f});
    camObject.GetTransform().SetRotation(Euler({22, 0, 0}));
    Camera& cam = camObject.AddComponent<Camera>();
    cam.fieldOfView = 55;
    cam.farClipPlane = 300;

    GameObject& sun = scene.CreateGameObject("Sun");
    sun.GetTransform().SetRotation(Euler({50, -30, 0}));
    sun.AddComponent<Light>();

    Shape(scene, "Ground", CreatePlaneMesh(400, 400, 8), "Grass", {0, -0.05f, 60});
    Shape(scene, "Road", CreateRoundedBoxMesh({5, 0.3f, 160}, 0.12f, 3), "Road", {0, -0.15f, 70});
    for (float x : {-2.6f, 2.6f}) Shape(scene, "Edge", CreateRoundedBoxMesh({0.25f, 0.5f, 160}, 0.1f, 3), "RoadEdge", {x, 0, 70});

    // The runner: capsule body, big brain head, a bendable arm.
    GameObject& runner = scene.CreateGameObject("Runner");
    runner.GetTransform().SetPosition({0, 0, 0});
    Shape(scene, "Body", CreateCapsuleMesh(0.4f, 1.6f), "Skin_Orange", {0, 0.8f, 0}, &runner.GetTransform());
    Shape(scene, "Head", CreateSphereMesh(0.75f, 32, 24), "Brain", {0, 2.25f, 0}, &runner.GetTransform());
    GameObject& shoulder = scene.CreateGameObject("Shoulder", &runner.GetTransform());
    shoulder.GetTransform().SetLocalPosition({0.5f, 1.2f, 0});
    h.armUpper = Arm(scene, shoulder.GetTransform());

    // A math gate: a question over two answer panels.
    Shape(scene, "GateLeft", CreateRoundedBoxMesh({2.3f, 1.6f, 0.15f}, 0.1f, 3), "Correct", {-1.25f, 0.9f, 14});
    Shape(scene, "GateRight", CreateRoundedBoxMesh({2.3f, 1.6f, 0.15f}, 0.1f, 3), "Wrong", {1.25f, 0.9f, 14});
    Label(scene, "7 + 5 = ?", {0, 2.6f, 14}, 0.9f, {1, 1, 1, 1});
    Label(scene, "12", {-1.25f, 0.9f, 13.85f}, 0.9f, {1, 1, 1, 1});
    Label(scene, "10", {1.25f, 0.9f, 13.85f}, 0.9f, {1, 1, 1, 1});

    // Coins along the road, a glass door with its target, a saw.
    for (int i = 0; i < 6; ++i) {
        GameObject& coin = Shape(scene, "Coin", CreateCylinderMesh(0.35f, 0.08f, 24), "Gold", {-1.5f + 0.6f * i, 0.6f, 4.0f + 1.5f * i});
        coin.GetTransform().SetRotation(Euler({90, 0, 0}));
    }
    Shape(scene, "Door", CreateRoundedBoxMesh({4.6f, 3.0f, 0.2f}, 0.1f, 3), "Glass", {0, 1.5f, 30});
    Label(scene, "IQ 20", {0, 3.6f, 29.8f}, 1.2f, {0.1f, 0.25f, 0.6f, 1});
    GameObject& saw = Shape(scene, "Saw", CreateCylinderMesh(1.3f, 0.1f, 40), "Saw", {1.2f, 1.4f, 20});
    saw.GetTransform().SetRotation(Euler({90, 0, 0}));

    // A plate like the meter board's, and a sparkle over the head.
    GameObject& plate = scene.CreateGameObject("Plate");
    plate.GetTransform().SetPosition({-3.5f, 2.5f, 30});
    auto& sprite = plate.AddComponent<SpriteRenderer>();
    sprite.size = {2.0f, 0.8f};
    sprite.color = {1.0f, 0.55f, 0.2f, 0.9f};
    GameObject& fx = scene.CreateGameObject("Sparkle");
    fx.GetTransform().SetPosition({0, 3.2f, 0});
    h.burst = &fx.AddComponent<ParticleBurst>();
    h.burst->seed = 3;
    h.burst->count = 40;
    h.burst->spreadAngle = 70;
    h.burst->Simulate(0.25f);
    return h;
}

// The game screen over it: the IQ counter and the level progress bar.
inline void PaintOverlay(DrawList2D& list) {
    const float w = static_cast<float>(Screen::Width()), h = static_cast<float>(Screen::Height());
    const float s = w / 540.0f;
    list.AddRect({w * 0.2f, h - 70 * s, w * 0.6f, 18 * s}, {0.15f, 0.2f, 0.3f, 0.35f});
    list.AddRect({w * 0.2f, h - 70 * s, w * 0.6f * 0.35f, 18 * s}, {0.35f, 0.85f, 0.4f, 1});
    if (FontPtr font = Font::Default(true)) {
        const char* text = "IQ 12";
        const float size = 56 * s;
        const float tw = font->MeasureWidth(text, size);
        list.AddText(*font, text, {w * 0.5f - tw * 0.5f + 3 * s, h - 140 * s - 3 * s}, size, {0, 0, 0, 0.35f});
        list.AddText(*font, text, {w * 0.5f - tw * 0.5f, h - 140 * s}, size, {1, 1, 1, 1});
    }
}

}  // namespace Showcase
