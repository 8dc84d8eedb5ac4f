// One whole frame (Scene::Step) of the real command room with a board of N commands, the right
// controller resting on a button of the page shown: the XR poll, every component's update, the VR
// UI module's ray cast and the canvases' layout. Nothing in the room moves or changes between
// frames. The room has no renderer here (bench/render measures drawing). And the build of a board
// from a list reply, as the fetch builds it once the reply has arrived: its longest frame and the
// memory it takes.

#include "bench/client/CommandListReply.h"
#include "client/PopulateGrid.h"
#include "modules/Modules.h"
#include "platform/reflect/ResourceStore.h"
#include "platform/reflect/SceneLoader.h"
#include "platform/scene/Scene.h"
#include "platform/ui/Button.h"
#include "platform/ui/GridPager.h"
#include "platform/xr/XRSystem.h"
#include "platform/xr/simulated/SimulatedXRBackend.h"

#include <benchmark/benchmark.h>

#include <malloc.h>
#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <fstream>
#include <memory>
#include <string>

namespace {

constexpr float kFrameSeconds = 1.0f / 72.0f;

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

// Megabytes the heap holds now (every arena, and the blocks mapped on their own).
double HeapMegabytes() {
    const struct mallinfo2 heap = mallinfo2();
    return static_cast<double>(heap.uordblks + heap.hblkhd) / (1024.0 * 1024.0);
}

// The CPU time this thread has run, in milliseconds.
double ThreadMilliseconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

// The most memory the process has held (resident) since ResetPeakMemory, in megabytes (Linux).
void ResetPeakMemory() { std::ofstream("/proc/self/clear_refs") << "5"; }
double PeakMemoryMegabytes() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind("VmHWM:", 0) == 0) return std::stod(line.substr(6)) / 1024.0;
    }
    return 0.0;
}

void CommandRoomStep(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    eng::Scene scene("command-room");
    eng::SimulatedDevice& right = LoadRoom(scene);

    auto* board = scene.FindObjectOfType<PopulateGrid>();
    board->AddCommands(CommandList::Read(CommandListReply(count), CommandOrder()), "benchmark-token");
    scene.Step(kFrameSeconds);  // starts the buttons and lays them out

    // Aims the controller (and its anchor, which the room's pose driver moves the same way) at the
    // middle command's button, on the page the board shows.
    auto* pager = board->GetComponent<eng::GridPager>();
    pager->SetPage(count / 2 / pager->GetPageSize());
    scene.Step(kFrameSeconds);
    eng::GameObject& aimed = board->GetTransform().GetChild(count / 2 % pager->GetPageSize())->GetGameObject();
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

// The board built from a reply of N records the way the fetch builds it once the reply has
// arrived, until its commands are on the board and the first page is laid out: the time of the
// whole build, and as counters the frames it took, the longest of them (each whole Scene::Step, on
// the wall clock and in the main thread's own CPU time, which a busy machine does not stretch), the
// heap the board holds after it, and the most the process held (resident) during it above what it
// held before.
void CommandRoomBuild(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    const auto reply = std::make_shared<const std::string>(CommandListReply(count));
    double longest = 0.0, longestCpu = 0.0, held = 0.0, peak = 0.0;
    int frames = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto scene = std::make_unique<eng::Scene>("command-room");
        LoadRoom(*scene);
        scene->Step(kFrameSeconds);
        auto* board = scene->FindObjectOfType<PopulateGrid>();
        const double heapBefore = HeapMegabytes();
        ResetPeakMemory();
        const double residentBefore = PeakMemoryMegabytes();
        state.ResumeTiming();

        using Clock = std::chrono::steady_clock;
        Clock::time_point start = Clock::now();
        double startCpu = ThreadMilliseconds();
        eng::RoutineHandle build = board->ReadCommands(reply, "benchmark-token");
        frames = 0;
        bool done = false;
        while (!done) {
            done = !build.IsRunning();  // one more frame lays out what the last one made
            scene->Step(kFrameSeconds);
            const Clock::time_point end = Clock::now();
            const double endCpu = ThreadMilliseconds();
            longest = std::max(longest, std::chrono::duration<double, std::milli>(end - start).count());
            longestCpu = std::max(longestCpu, endCpu - startCpu);
            start = end;
            startCpu = endCpu;
            ++frames;
        }

        state.PauseTiming();
        held = HeapMegabytes() - heapBefore;
        peak = PeakMemoryMegabytes() - residentBefore;
        if (board->commands.Size() != static_cast<std::size_t>(count)) state.SkipWithError("the board is not complete");
        scene.reset();
        state.ResumeTiming();
    }
    state.counters["frames"] = frames;
    state.counters["longest_frame_ms"] = longest;
    state.counters["longest_frame_cpu_ms"] = longestCpu;
    state.counters["heap_held_mb"] = held;
    state.counters["peak_resident_mb"] = peak;
}
BENCHMARK(CommandRoomBuild)->Arg(5'000)->Arg(20'000)->Arg(100'000)->Arg(300'000)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
