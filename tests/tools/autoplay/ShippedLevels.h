#pragma once
// The level scenes in play order, as the tuning record lists them.
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "running/LevelFixture.h"

namespace ToolsTests {

inline std::vector<std::string> ShippedLevels() {
    std::ifstream file(RunningTests::SourceDir() / "content/game.json");
    std::stringstream text;
    text << file.rdbuf();
    const nlohmann::json record = nlohmann::json::parse(text.str(), nullptr, false, true);
    std::vector<std::string> names;
    if (record.is_object() && record.contains("Scenes")) {
        for (const auto& name : record["Scenes"]) names.push_back(name.get<std::string>());
    }
    return names;
}

}  // namespace ToolsTests
