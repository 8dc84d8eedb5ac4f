#include "app/VantrelApp.h"

#include "app/DemoUser.h"
#include "client/ClientTypes.h"
#include "input/InputTypes.h"
#include "ui/VRUITypes.h"
#include "platform/desktop/Application.h"
#include "platform/desktop/DesktopInput.h"
#include "platform/desktop/ScriptedDesktopInput.h"
#include "platform/core/Log.h"
#include "platform/http/WebRequests.h"
#include "platform/reflect/ResourceStore.h"
#include "platform/reflect/SceneDump.h"
#include "platform/reflect/SceneLoader.h"
#include "platform/scene/Scene.h"
#include "platform/script/InputScriptPlayer.h"
#include "platform/settings/SettingsStore.h"
#include "platform/xr/XRSystem.h"
#include "platform/xr/openxr/OpenXRBackend.h"
#include "platform/xr/simulated/SimulatedXRBackend.h"

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <fstream>
#include <thread>

namespace {

constexpr float kFrameSeconds = 1.0f / 72.0f;
std::atomic<bool> stopSignal{false};

void OnStopSignal(int) { stopSignal = true; }

} // namespace

VantrelApp::VantrelApp(AppOptions options) : options_(std::move(options)) {}

VantrelApp::~VantrelApp() = default;

int VantrelApp::Run() {
    std::signal(SIGINT, OnStopSignal);
    std::signal(SIGTERM, OnStopSignal);
    if (!Load()) return 1;
    RunFrames();
    if (!options_.dumpFile.empty() && !WriteDump()) return 1;
    facts_->NotifyQuitting();
    scene_.reset();  // components shut down and the settings store flushes
    return exitCode_;
}

bool VantrelApp::Load() {
    eng::TypeRegistry& registry = eng::TypeRegistry::Global();
    RegisterClientTypes(registry);
    Orvo::RegisterInputTypes(registry);
    Orvo::RegisterVRUITypes(registry);
    registry.Register<DemoUser>("DemoUser");

    std::filesystem::path assets = options_.assetsDir.empty() ? eng::ResourceStore::DefaultAssetsRoot()
                                                              : std::filesystem::path(options_.assetsDir);
    scene_ = std::make_unique<eng::Scene>(options_.scene);
    eng::Scene& scene = *scene_;
    facts_ = &scene.AddSystem<eng::Application>(options_.editor);
    if (!AddInputSystems()) return false;
    std::string settingsPath = options_.settingsFile.empty() ? eng::SettingsStore::DefaultPath("vantrel-vr") : options_.settingsFile;
    scene.AddSystem(std::make_shared<eng::SettingsStore>(settingsPath));
    eng::HttpClientOptions http;
    http.ExtraCaFile = options_.caFile;
    scene.AddSystem<eng::WebRequests>(http);
    auto& resources = scene.AddSystem(std::make_shared<eng::ResourceStore>(assets));

    try {
        std::vector<eng::SceneOverride> overrides;
        for (const std::string& text : options_.overrides) overrides.push_back(eng::SceneOverride::Parse(text));
        eng::SceneLoader(registry, &resources).LoadFile(scene, assets / "scenes" / (options_.scene + ".json"), overrides);
    } catch (const eng::SceneFileError& e) {
        std::fprintf(stderr, "vantrel-vr: %s\n", e.what());
        return false;
    }
    std::printf("Loaded scene %s: %zu objects (", options_.scene.c_str(), scene.ObjectCount());
    const char* separator = "";
    for (const eng::Transform* root : scene.GetRoots()) {
        std::printf("%s%s", separator, root->GetGameObject().GetName().c_str());
        separator = ", ";
    }
    std::printf(")\n");
    std::fflush(stdout);

    if (options_.demoUser) {
        auto& user = scene.CreateObject("DemoUser").AddComponent<DemoUser>();
        user.OnFinished = [this](bool succeeded) {
            exitCode_ = succeeded ? 0 : 1;
            facts_->RequestQuit();
        };
    }
    return true;
}

bool VantrelApp::AddInputSystems() {
    eng::Scene& scene = *scene_;
    std::unique_ptr<eng::XRBackend> xr;
    eng::SimulatedXRBackend* simulated = nullptr;
    if (options_.xr == "openxr") {
        std::string error;
        xr = eng::CreateOpenXRBackend(error);
        if (!xr) std::fprintf(stderr, "vantrel-vr: %s; running with no XR devices.\n", error.c_str());
    }
    if (!xr) {
        // Simulated devices: none until an input script makes some.
        auto backend = std::make_unique<eng::SimulatedXRBackend>();
        simulated = backend.get();
        xr = std::move(backend);
    }
    auto desktop = std::make_unique<eng::ScriptedDesktopInput>();
    eng::ScriptedDesktopInput* scripted = desktop.get();
    // The script player polls first, so devices and keys it sets are read in the same frame.
    if (!options_.scriptFile.empty()) {
        std::string error;
        auto script = eng::InputScript::Load(options_.scriptFile, error);
        if (!script) {
            std::fprintf(stderr, "vantrel-vr: %s\n", error.c_str());
            return false;
        }
        scene.AddSystem<eng::InputScriptPlayer>(std::move(*script), simulated, scripted);
    }
    scene.AddSystem<eng::XRSystem>(std::move(xr));
    scene.AddSystem<eng::DesktopInput>(std::move(desktop));
    return true;
}

void VantrelApp::RunFrames() {
    using Clock = std::chrono::steady_clock;
    auto next = Clock::now();
    for (long frame = 0; !facts_->IsQuitRequested() && !stopSignal; ++frame) {
        if (options_.frames && frame >= *options_.frames) break;
        scene_->Step(kFrameSeconds);
        if (options_.realtime) {
            next += std::chrono::duration_cast<Clock::duration>(std::chrono::duration<float>(kFrameSeconds));
            std::this_thread::sleep_until(next);
        }
    }
    if (options_.demoUser && !facts_->IsQuitRequested()) {
        std::printf("[user] Stopped before the tour was over.\n");
        exitCode_ = 1;
    }
}

bool VantrelApp::WriteDump() const {
    std::ofstream out(options_.dumpFile);
    out << eng::DumpScene(*scene_, eng::TypeRegistry::Global()).dump(1) << "\n";
    if (!out) {
        std::fprintf(stderr, "vantrel-vr: cannot write %s\n", options_.dumpFile.c_str());
        return false;
    }
    return true;
}
