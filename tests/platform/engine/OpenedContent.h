#pragma once
// The fixture content opened for a test, with the test components registered and the log recorded.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "ContentTestTypes.h"
#include "platform/engine/ContentDatabase.h"
#include "platform/engine/Log.h"
#include "platform/engine/SceneManager.h"

namespace ContentTest {

struct OpenedContent : ::testing::Test {
    SceneManager manager;
    std::unique_ptr<ContentDatabase> content;
    Log::Capture log;

    /// Registers the test components and opens the fixture content; earlier tests' events are
    /// forgotten first, so whatever opening records stays visible to the test.
    void SetUp() override {
        Events().clear();
        RegisterTestComponents(ComponentRegistry::Default());
        Result<std::unique_ptr<ContentDatabase>> opened = ContentDatabase::Open(FixtureContent());
        ASSERT_TRUE(opened) << opened.Error();
        content = std::move(opened.Value());
    }
    void TearDown() override { content.reset(); }

    /// The error lines logged so far.
    std::vector<std::string> Errors() const {
        std::vector<std::string> lines;
        for (const LogLine& line : log.Lines()) {
            if (line.level == LogLevel::Error) lines.push_back(line.text);
        }
        return lines;
    }
    /// The root of template `name` (a failed test when it does not load).
    GameObject& TemplateRoot(std::string_view name) {
        Result<GameObject*> root = content->Template(name);
        EXPECT_TRUE(root) << root.Error();
        return *root.Value();
    }
};

}  // namespace ContentTest
