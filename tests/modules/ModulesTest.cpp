// The module list knows every component type that the shipped scenes and templates name, so any
// binary that registers through it can load them.

#include "modules/Modules.h"
#include "platform/reflect/TypeRegistry.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>

namespace {

// Every "type" of every component anywhere in a scene or template file.
void CollectComponentTypes(const nlohmann::json& node, std::set<std::string>& types) {
    if (node.is_object()) {
        if (auto components = node.find("components"); components != node.end() && components->is_array()) {
            for (const auto& component : *components) {
                if (component.contains("type") && component["type"].is_string()) types.insert(component["type"].get<std::string>());
            }
        }
        for (const auto& [key, value] : node.items()) CollectComponentTypes(value, types);
    } else if (node.is_array()) {
        for (const auto& item : node) CollectComponentTypes(item, types);
    }
}

} // namespace

TEST(Modules, RegisterEveryComponentTypeTheAssetsName) {
    const char* assets = std::getenv("VR_ASSETS");
    ASSERT_NE(assets, nullptr);
    eng::TypeRegistry registry;
    RegisterModules(registry);
    RegisterModules(registry);  // a second time is harmless: tests and tools may call it again

    int files = 0;
    for (const char* folder : {"scenes", "templates"}) {
        for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(assets) / folder)) {
            if (entry.path().extension() != ".json") continue;
            ++files;
            std::set<std::string> types;
            CollectComponentTypes(nlohmann::json::parse(std::ifstream(entry.path())), types);
            for (const std::string& type : types) {
                const eng::TypeInfo* info = registry.Find(type);
                EXPECT_TRUE(info && info->create) << entry.path().filename() << " names " << type;
            }
        }
    }
    EXPECT_GT(files, 0);
}
