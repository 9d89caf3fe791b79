#pragma once
// A scene with a canvas on a 540 x 960 screen (half the reference resolution) and an event
// system, plus helpers to place elements and to script the pointer frame by frame.
#include <gtest/gtest.h>

#include "platform/engine/SceneManager.h"
#include "platform/render/Screen.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"

namespace Engine::Ui::Testing {

struct UiFixture : ::testing::Test {
    SceneManager manager;
    Scene& scene = manager.CreateScene("ui");
    GameObject* canvasObject = nullptr;
    Canvas* canvas = nullptr;
    EventSystem* events = nullptr;

    UiFixture() {
        Screen::SetSize(540, 960);
        canvasObject = &scene.CreateGameObject("Canvas");
        canvas = &canvasObject->AddComponent<Canvas>();
        events = &scene.CreateGameObject("EventSystem").AddComponent<EventSystem>();
    }
    ~UiFixture() override { Screen::SetSize(540, 960); }

    /// An element under `parent` (the canvas when null) with a fixed size at an anchored position,
    /// canvas units, anchored at the parent's centre.
    GameObject& Element(const char* name, Vector2 position, Vector2 size, GameObject* parent = nullptr) {
        GameObject& go = scene.CreateGameObject(name, &(parent ? *parent : *canvasObject).GetTransform());
        auto& rt = go.AddComponent<RectTransform>();
        rt.anchoredPosition = position;
        rt.sizeDelta = size;
        return go;
    }
    /// An element with an image that takes the pointer.
    GameObject& Panel(const char* name, Vector2 position, Vector2 size, GameObject* parent = nullptr) {
        GameObject& go = Element(name, position, size, parent);
        go.AddComponent<Image>();
        return go;
    }

    /// Screen pixel of a canvas point given from the canvas centre (canvas units; scale 0.5 here).
    static Vector2 Pixel(Vector2 fromCentre) { return Vector2(270.0f, 480.0f) + fromCentre * 0.5f; }

    void Hover(Vector2 pixel) { events->ProcessPointer({pixel, false, false, false, true}); }
    void Down(Vector2 pixel) { events->ProcessPointer({pixel, true, true, false, true}); }
    void Hold(Vector2 pixel) { events->ProcessPointer({pixel, true, false, false, true}); }
    void Up(Vector2 pixel) { events->ProcessPointer({pixel, false, false, true, true}); }
    /// A press at `from` released at `to`, one frame each.
    void Drag(Vector2 from, Vector2 to) {
        Down(from);
        Up(to);
    }
};

}  // namespace Engine::Ui::Testing
