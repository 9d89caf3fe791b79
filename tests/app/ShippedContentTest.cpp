/*
 * Opens the default content directory and reads its templates, boot scene, tuning file and named
 * scenes in turn, showing the loader's error for what does not read.
 */
#include <gtest/gtest.h>

#include "game/GameServices.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/ContentDatabase.h"
#include "platform/engine/SceneLoader.h"
#include "platform/engine/SceneManager.h"
#include "platform/render/RenderAssets.h"

using namespace Engine;

// Every shipped template and the boot scene read with the component types the app registers.
TEST(ShippedContent, EveryTemplateTheBootSceneAndTheTuningRead) {
    Pellwick::RegisterAllComponents(ComponentRegistry::Default());
    SceneManager manager;
    Result<std::unique_ptr<ContentDatabase>> opened = ContentDatabase::Open(ContentDatabase::DefaultDirectory());
    // ASSERT ends the test here, since the next line takes the value out of the result.
    ASSERT_TRUE(opened) << opened.Error();
    ContentDatabase& content = *opened.Value();
    ASSERT_TRUE(AddRenderAssets(content));
    Result<void> templates = content.LoadAllTemplates();
    ASSERT_TRUE(templates) << templates.Error();
    Result<Scene*> boot = LoadScene(content, content.BootScene());
    ASSERT_TRUE(boot) << boot.Error();
    Result<Json> tuning = content.ReadJsonFile(content.Directory() / content.TuningFile());
    ASSERT_TRUE(tuning) << tuning.Error();
    EXPECT_TRUE(tuning.Value().is_object());
    for (const std::string& scene : content.SceneNames()) {
        Result<Scene*> loaded = LoadScene(content, scene);
        // EXPECT lets the loop go on, so one run names each scene that fails.
        EXPECT_TRUE(loaded) << scene << ": " << (loaded ? "" : loaded.Error());
    }
    // The database is declared after manager and so destroyed before it; closing here happens
    // while both still exist.
    manager.CloseScenes();
}
