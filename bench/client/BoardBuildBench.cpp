// Building the command board from a list reply on one thread: reading the reply (parsing it,
// collating the records, colouring each computer's run) and putting its commands on the board,
// which makes the buttons of its first page. The room is the real command room, loaded afresh
// (untimed) for each run. The fetch does the reading off the frame (bench/ui's CommandRoomBuild
// measures the frames); this is the work it takes wherever it runs.

#include "bench/client/CommandListReply.h"
#include "client/PopulateGrid.h"
#include "modules/Modules.h"
#include "platform/reflect/ResourceStore.h"
#include "platform/reflect/SceneLoader.h"
#include "platform/scene/Scene.h"
#include "platform/ui/GridPager.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

namespace {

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
    const std::string reply = CommandListReply(count);
    const CommandOrder order;
    for (auto _ : state) {
        state.PauseTiming();
        std::unique_ptr<eng::Scene> scene = LoadRoom();
        scene->Step(0.0f);  // the pager measures its page
        PopulateGrid* board = scene->FindObjectOfType<PopulateGrid>();
        state.ResumeTiming();

        board->AddCommands(CommandList::Read(reply, order), "benchmark-token");

        state.PauseTiming();
        const int pageSize = board->GetComponent<eng::GridPager>()->GetPageSize();
        if (board->commands.Size() != static_cast<std::size_t>(count) || board->GetTransform().GetChildCount() != pageSize) {
            state.SkipWithError("the board does not show its first page of all the commands");
        }
        scene.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * count);
}

} // namespace

BENCHMARK(BoardBuild)->Arg(1'000)->Arg(10'000)->Unit(benchmark::kMillisecond);
