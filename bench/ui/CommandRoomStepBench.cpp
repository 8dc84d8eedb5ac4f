// One whole frame (Scene::Step) of the real command room with a board of N command buttons, the
// right controller resting on one of them: the XR poll, every component's update, the VR UI
// module's ray cast and the canvases' layout. Nothing in the room moves or changes between frames.
// The room has no renderer here (bench/render measures drawing). And the build of a large board,
// spread over frames, with its longest frame.

#include "client/PopulateGrid.h"
#include "modules/Modules.h"
#include "platform/json/JsonNode.h"
#include "platform/reflect/ResourceStore.h"
#include "platform/reflect/SceneLoader.h"
#include "platform/scene/Scene.h"
#include "platform/ui/Button.h"
#include "platform/ui/GridPager.h"
#include "platform/xr/XRSystem.h"
#include "platform/xr/simulated/SimulatedXRBackend.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>

namespace {

constexpr float kFrameSeconds = 1.0f / 72.0f;

// A list reply of `count` commands, ten to a computer.
std::string MakeReply(int count) {
    std::string reply = R"({"records": [)";
    for (int i = 0; i < count; ++i) {
        reply += (i ? "," : "") + std::string(R"({"name": "Command )") + std::to_string(i) + R"(", "computer": {"name": "Computer )" +
                 std::to_string(i / 10) + R"("}})";
    }
    return reply + "]}";
}

// Loads the real command room into `scene` with a connected simulated right controller.
eng::SimulatedDevice& LoadRoom(eng::Scene& scene) {
    RegisterModules(eng::TypeRegistry::Global());
    auto backend = std::make_unique<eng::SimulatedXRBackend>();
    backend->AddInputSubsystem();
    eng::SimulatedDevice& right = backend->AddController(eng::InputDeviceCharacteristics::Right, "Oculus Touch Controller", "Oculus");
    right.Connect();
    scene.AddSystem<eng::XRSystem>(std::move(backend));
    const std::filesystem::path assets = eng::ResourceStore::DefaultAssetsRoot();
    auto& resources = scene.AddSystem(std::make_shared<eng::ResourceStore>(assets));
    eng::SceneLoader(eng::TypeRegistry::Global(), &resources).LoadFile(scene, assets / "scenes" / "command-room.json");
    return right;
}

void CommandRoomStep(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    eng::Scene scene("command-room");
    eng::SimulatedDevice& right = LoadRoom(scene);

    auto* board = scene.FindObjectOfType<PopulateGrid>();
    board->BuildButtons(eng::JsonNode::Parse(MakeReply(count)).Root["records"], "benchmark-token");
    scene.Step(kFrameSeconds);  // starts the buttons and lays them out

    // Aims the controller (and its anchor, which the room's pose driver moves the same way) at the
    // middle button, on the page the board shows.
    if (auto* pager = board->GetComponent<eng::GridPager>()) {
        pager->SetPage(count / 2 / pager->GetPageSize());
        scene.Step(kFrameSeconds);
    }
    eng::GameObject& aimed = board->GetTransform().GetChild(count / 2)->GetGameObject();
    eng::Transform& anchor = scene.FindByPath("Player/PlayerCapsule/CameraRig/TrackingSpace/RightHandAnchor")->GetTransform();
    anchor.LookAt(aimed.GetTransform().GetPosition());
    right.SetPose(anchor.GetLocalPosition(), anchor.GetLocalRotation());
    for (int i = 0; i < 20; ++i) scene.Step(kFrameSeconds);  // longer than the button's colour fade
    auto* button = aimed.GetComponent<eng::Button>();
    if (!button || button->GetState() != eng::SelectionState::Highlighted) {
        state.SkipWithError("the pointer does not rest on the aimed button");
        return;
    }
    const std::uint64_t structure = scene.GetHierarchyVersion();
    for (auto _ : state) {
        scene.Step(kFrameSeconds);
        benchmark::ClobberMemory();
    }
    // A room standing still keeps the UI's remembered hierarchies trusted.
    if (scene.GetHierarchyVersion() != structure) state.SkipWithError("the room's structure changed while it stood still");
}
BENCHMARK(CommandRoomStep)->Arg(1000)->Arg(20000)->Unit(benchmark::kMicrosecond);

// The board built from a reply of N records the way the fetch builds it, a batch of buttons a
// frame, until the last button is made and laid out: the time of the whole build, and as counters
// the frames it took and the longest of them (wall clock, each whole Scene::Step).
void CommandRoomBuild(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    const eng::JsonParseResult reply = eng::JsonNode::Parse(MakeReply(count));
    double longest = 0.0;
    int frames = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto scene = std::make_unique<eng::Scene>("command-room");
        LoadRoom(*scene);
        scene->Step(kFrameSeconds);
        auto* board = scene->FindObjectOfType<PopulateGrid>();
        state.ResumeTiming();

        using Clock = std::chrono::steady_clock;
        Clock::time_point start = Clock::now();
        eng::RoutineHandle build = board->BuildButtonsOverFrames(reply.Root["records"], "benchmark-token");
        frames = 0;
        do {
            scene->Step(kFrameSeconds);  // the frame that lays out what the last batch made
            const Clock::time_point end = Clock::now();
            longest = std::max(longest, std::chrono::duration<double, std::milli>(end - start).count());
            start = end;
            ++frames;
        } while (build.IsRunning());

        state.PauseTiming();
        if (board->GetTransform().GetChildCount() != count) state.SkipWithError("the board is not complete");
        scene.reset();
        state.ResumeTiming();
    }
    state.counters["frames"] = frames;
    state.counters["longest_frame_ms"] = longest;
}
BENCHMARK(CommandRoomBuild)->Arg(20000)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
