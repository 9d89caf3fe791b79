// Arbitrary bytes as a content file into the content loader: parsed with the nesting limit, then
// built as a scene (first byte even) or read as a record (odd) against the engine's content test
// fixture, whose templates the input may instance and reference. Any crash, sanitizer report,
// exception, message that does not name a file, or scene left open by a failed load aborts.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>

#include "ContentTestTypes.h"
#include "platform/engine/ContentDatabase.h"
#include "platform/engine/Log.h"
#include "platform/engine/SceneLoader.h"
#include "platform/engine/SceneManager.h"
#include "platform/files/JsonText.h"

using namespace Engine;

namespace {

[[noreturn]] void Fail(const std::string& what) {
    std::fprintf(stderr, "fuzz_content: %s\n", what.c_str());
    std::abort();
}

struct Loader {
    SceneManager manager;
    std::unique_ptr<ContentDatabase> content;

    Loader() {
        Log::SetStandardError(false);
        ContentTest::RegisterTestComponents(ComponentRegistry::Default());
        Result<std::unique_ptr<ContentDatabase>> opened = ContentDatabase::Open(ContentTest::FixtureContent());
        if (!opened) Fail("the fixture content does not open: " + opened.Error());
        content = std::move(opened.Value());
    }
};

Loader& TheLoader() {
    static Loader loader;
    return loader;
}

// A failure names the input or, when a template it uses failed, the template's file.
void CheckMessage(const std::string& message) {
    if (message.rfind("fuzz.json: ", 0) != 0 && message.find("/prefabs/") == std::string::npos) Fail("message names no file: " + message);
    if (message.find('\n') != std::string::npos) Fail("message of more than one line: " + message);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    Loader& loader = TheLoader();
    const std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);
    ParsedJson<Json> parsed = ParseJsonText<Json>(text, "fuzz.json", {.comments = true});
    if (!parsed.value) {
        CheckMessage(parsed.error);
        return 0;
    }
    if (data[0] % 2 == 0) {
        Result<Scene*> loaded = LoadSceneFromJson(*loader.content, *parsed.value, "Fuzz", "fuzz.json");
        if (!loaded) {
            CheckMessage(loaded.Error());
            if (!loader.manager.Scenes().empty()) Fail("a failed load left a scene open");
        }
        loader.manager.CloseScenes();
    } else {
        ContentTest::Tuning tuning;
        Result<void> read = loader.content->ReadRecord(*parsed.value, "fuzz.json", "Tuning", tuning);
        if (!read) CheckMessage(read.Error());
    }
    return 0;
}
