// Building the command board from a list reply: parsing the reply, collating the records and making
// one button per record, as the board does once the reply has arrived. The room is the real command
// room, loaded afresh (untimed) for each run.

#include "client/PopulateGrid.h"
#include "modules/Modules.h"
#include "platform/json/JsonNode.h"
#include "platform/reflect/ResourceStore.h"
#include "platform/reflect/SceneLoader.h"
#include "platform/scene/Scene.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

constexpr int kCommandsPerComputer = 10;

// A reply of `count` records of count / 10 computers, in shuffled order, with names in mixed case.
std::string MakeReply(int count) {
    std::vector<std::string> records;
    for (int i = 0; i < count; ++i) {
        const int computer = i / kCommandsPerComputer;
        const std::string computerName = (computer % 2 ? "workstation " : "Media & games ") + std::to_string(computer);
        const std::string command = (i % 3 ? "Volume " : "restart ") + std::to_string(i % kCommandsPerComputer);
        records.push_back(R"({"name": ")" + command + R"(", "computer": {"name": ")" + computerName + R"("}})");
    }
    std::shuffle(records.begin(), records.end(), std::mt19937(42));
    std::string reply = R"({"records": [)";
    for (std::size_t i = 0; i < records.size(); ++i) reply += (i ? "," : "") + records[i];
    return reply + "]}";
}

std::unique_ptr<eng::Scene> LoadRoom() {
    auto scene = std::make_unique<eng::Scene>("command-room");
    const std::filesystem::path assets = eng::ResourceStore::DefaultAssetsRoot();
    auto& resources = scene->AddSystem(std::make_shared<eng::ResourceStore>(assets));
    eng::SceneLoader(eng::TypeRegistry::Global(), &resources).LoadFile(*scene, assets / "scenes" / "command-room.json");
    return scene;
}

void BoardBuild(benchmark::State& state) {
    RegisterModules(eng::TypeRegistry::Global());
    const int count = static_cast<int>(state.range(0));
    const std::string reply = MakeReply(count);
    for (auto _ : state) {
        state.PauseTiming();
        std::unique_ptr<eng::Scene> scene = LoadRoom();
        PopulateGrid* board = scene->FindObjectOfType<PopulateGrid>();
        state.ResumeTiming();

        eng::JsonParseResult parsed = eng::JsonNode::Parse(reply);
        board->BuildButtons(parsed.Root["records"], "benchmark-token");

        state.PauseTiming();
        if (board->GetTransform().GetChildCount() != count) state.SkipWithError("the board did not make one button per record");
        // The next frame starts the buttons, as in the application; the room then goes quickly, since
        // every component destroyed before its start is looked for in the whole start queue.
        scene->Step(0.0f);
        scene.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * count);
}

} // namespace

BENCHMARK(BoardBuild)->Arg(1'000)->Arg(10'000)->Unit(benchmark::kMillisecond);
