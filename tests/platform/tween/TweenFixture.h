#pragma once
#include <gtest/gtest.h>

#include "platform/engine/SceneManager.h"
#include "platform/tween/TweenManager.h"

// A scene to hold targets and a way to run the tween step frame by frame.
struct TweenTest : ::testing::Test {
    Engine::SceneManager manager;
    Engine::Scene& scene = manager.CreateScene("tweens");
    Engine::TweenManager tweens;

    Engine::Transform& NewTransform(const char* name = "t") { return scene.CreateGameObject(name).GetTransform(); }
    void Run(float seconds, float dt = 0.01f) {
        for (float t = 0; t < seconds - 1e-6f; t += dt) tweens.Advance(dt);
    }
};
