#include "obstacles/saws/SplitingSystem.h"

#include <exception>
#include <limits>

#include "core/CharacterView.h"
#include "core/HatPosition.h"
#include "core/SceneData.h"
#include "obstacles/saws/HeadCutStock.h"
#include "obstacles/saws/SyncTransform.h"
#include "platform/engine/Log.h"
#include "platform/engine/Scene.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/TemplateCopy.h"
#include "platform/geometry/Mesh.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/MeshRenderer.h"
#include "platform/audio/AudioPlayer.h"
#include "core/Sounds.h"

namespace Pellwick {

using Orvan::Splitting::SplitResult;
using Orvan::Splitting::Splittable;

Engine::Transform* HatAnchorOf(Engine::GameObject& meshObject) {
    Engine::Transform& t = meshObject.GetTransform();
    if (t.ChildCount() > 0) return &t.GetChild(0);
    Engine::Scene* scene = meshObject.GetScene();
    if (scene == nullptr) return nullptr;
    return &scene->CreateGameObject("HatAnchor", &t).GetTransform();
}

float HighestVertexY(const Engine::Mesh* mesh) {
    float highest = std::numeric_limits<float>::lowest();
    if (mesh == nullptr) return highest;
    for (const Engine::Vector3& v : mesh->vertices) highest = std::max(highest, v.y);
    return highest;
}

namespace {

/// The head to cut now: the piece an earlier cut left on the head, else the whole head.
Splittable* HeadToCut(Engine::Ecs::World& world, Engine::Ecs::Entity e, CharacterView& view) {
    if (world.Has<HeadCutted>(e)) {
        Engine::GameObject* piece = world.Get<HeadCutted>(e).go.Get();
        return piece ? piece->GetComponentInChildren<Splittable>(true) : nullptr;
    }
    return view.Splittable.Get();
}

/// World height of the mesh of the first mesh filter on `object` or below it (0 when there is none).
float HeightOf(const Engine::GameObject* object) {
    const auto* filter = object ? object->GetComponentInChildren<Engine::MeshFilter>(true) : nullptr;
    if (filter == nullptr || !filter->sharedMesh) return 0.0f;
    return filter->sharedMesh->bounds.Size().y * filter->GetTransform().LossyScale().y;
}

void DestroyPieces(const SplitResult& result) {
    if (Engine::GameObject* pos = result.posObject.Get()) Engine::Destroy(*pos);
    if (Engine::GameObject* neg = result.negObject.Get()) Engine::Destroy(*neg);
}

}  // namespace

void SplitingSystem::Run() {
    Engine::Ecs::World& world = *_world;
    for (Engine::Ecs::Entity e : _filter) {
        CharacterView* view = _filter.Get<CharacterRef>(e).value.Get();
        Splittable* head = view ? HeadToCut(world, e, *view) : nullptr;
        if (head == nullptr) {
            if (view) Engine::Log::Error("SplitingSystem: no Splittable on the head to cut", view);
            world.Del<Split>(e);
            continue;
        }
        const Orvan::Splitting::PointPlane plane = _filter.Get<Split>(e).plane;
        world.Get<SplitingInProcess>(e);
        Engine::Audio::PlayEffect(Sounds::SawCut);
        try {
            head->SplitAsync(plane, [runner = world.Handle(e), character = Engine::Ref<CharacterView>(view),
                                     cut = Engine::Ref<Splittable>(head),
                                     scene = Engine::Ref<SceneData>(&*_sceneData)](const SplitResult& result) {
                CompleteSplit(result, runner, character, cut, scene);
            });
        } catch (const std::exception& error) {
            // A request the splitter refuses (no mesh, unreadable mesh) will never complete: the
            // runner must not stay marked for the rest of the level.
            Engine::Log::Error(std::string("SplitingSystem: ") + error.what(), head);
            world.Del<SplitingInProcess>(e);
        }
        world.Del<Split>(e);
    }
}

void SplitingSystem::CompleteSplit(const SplitResult& result, Engine::Ecs::EntityHandle runner, Engine::Ref<CharacterView> character,
                                   Engine::Ref<Splittable> cut, Engine::Ref<SceneData> sceneData) {
    Engine::Ecs::World* world = nullptr;
    Engine::Ecs::Entity e;
    const bool alive = runner.Unpack(world, e);
    CharacterView* view = character.Get();
    if (!alive || view == nullptr) {
        DestroyPieces(result);
        if (alive) world->Del<SplitingInProcess>(e);
        return;
    }
    Engine::GameObject* posObject = result.posObject.Get();
    Engine::GameObject* negObject = result.negObject.Get();
    if (posObject == nullptr || negObject == nullptr || !view->Head) {
        if (posObject || negObject) Engine::Log::Error("SplitingSystem: a cut came back without both pieces or a head", view);
        DestroyPieces(result);
        world->Del<SplitingInProcess>(e);
        return;
    }

    // The IQ is what is left of the head: the share of its height the lower piece keeps. (Measuring
    // from where the upper piece is placed gives the same value wherever the saw cuts, since the
    // pieces are placed where the head was.)
    const float before = HeightOf(cut.Get() ? &cut->GetGameObject() : nullptr);
    const float after = HeightOf(result.negMeshObject.Get());
    if (before > 0.0f) {
        float& iq = world->Get<Taken>(e).value;
        iq *= Engine::Clamp01(after / before);
    } else {
        Engine::Log::Error("SplitingSystem: the cut head has no height, the IQ is kept", view);
    }
    UpdateAmount& update = world->Get<UpdateAmount>(e);
    update.skipAnimation = true;
    update.dontChangeScale = true;

    // The top of the head leaves with the upper piece instead of following the head.
    if (Engine::GameObject* top = view->TopHead.Get()) {
        Engine::GameObject* ready = nullptr;
        if (world->Has<TopHeadStock>(e)) {
            if (Orvan::Splitting::PieceStock* stock = world->Get<TopHeadStock>(e).copies.get()) ready = stock->Take(*top, top->GetTransform().Parent());
        }
        Engine::GameObject& copy = ready ? *ready : Engine::Instantiate(*top, top->GetTransform().Parent());
        copy.GetTransform().SetParent(&posObject->GetTransform(), true);
        if (auto* sync = copy.GetComponentInChildren<SyncTransform>(true)) {
            sync->SetEnabled(false);
            Engine::Destroy(*sync);
        }
        top->SetActive(false);
    }

    negObject->GetTransform().SetParent(view->Head.Get(), true);

    if (Splittable* source = cut.Get()) {
        source->GetGameObject().SetActive(false);
        if (source != view->Splittable.Get()) Engine::Destroy(source->GetGameObject());
    }

    HeadCutted& cutted = world->Get<HeadCutted>(e);
    cutted.go = negObject;
    if (Engine::GameObject* negMesh = result.negMeshObject.Get()) {
        const auto* filter = negMesh->GetComponentInChildren<Engine::MeshFilter>(true);
        const float top = HighestVertexY(filter ? filter->sharedMesh.get() : nullptr);
        Engine::Transform* anchor = HatAnchorOf(*negMesh);
        cutted.NewHatPosition = anchor;
        // A piece without vertices has no surface to sit on: the anchor stays where it is.
        if (anchor && top != std::numeric_limits<float>::lowest()) anchor->SetLocalPosition({0, top, 0});
    }

    // The upper piece falls off backwards and is gone a little later.
    auto& body = posObject->AddComponent<Engine::Rigidbody>();
    posObject->GetTransform().SetParent(nullptr, true);
    body.AddForce(-view->GetTransform().Forward(), Engine::ForceMode::Impulse);
    // Popped up and tumbling, so that the top is seen to fly off rather than drop under the saw.
    body.AddForce(Engine::Vectors::Up * UpperPiecePop, Engine::ForceMode::VelocityChange);
    body.SetAngularVelocity(view->GetTransform().Right() * -UpperPieceSpin);
    Engine::Destroy(*posObject, UpperPieceLifetime);

    SceneData* scene = sceneData.Get();
    if (world->Has<Hat>(e) && scene && !scene->HatPositions.empty()) {
        HatPosition* stand = scene->HatPositions.front().Get();
        if (stand != nullptr) {
            const Engine::Ref<HatView> hat = world->Get<Hat>(e).view;
            const Engine::Ecs::Entity flight = world->NewEntity();
            world->Get<Hat>(flight).view = hat;
            world->Get<FlyTarget>(flight).transform = &stand->GetTransform();
            world->Del<Hat>(e);
        } else {
            Engine::Log::Error("SplitingSystem: SceneData.HatPositions[0] is empty, the hat stays on", scene);
        }
    }

    world->Del<SplitingInProcess>(e);
}

}  // namespace Pellwick
