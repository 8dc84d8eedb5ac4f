#include "app/VantrelApp.h"

#include "app/AudioRecordDump.h"
#include "app/ControlsLegend.h"
#include "app/DemoUser.h"
#include "app/FrameClock.h"
#include "app/HeadsetDisplay.h"
#include "app/ScreenTextPanel.h"
#include "app/AppTypes.h"
#include "client/PairCode.h"
#include "client/RoomStatus.h"
#include "modules/Modules.h"
#include "platform/audio/AudioSystem.h"
#include "platform/audio/null/NullAudioBackend.h"
#include "platform/audio/openal/OpenALAudioBackend.h"
#include "platform/desktop/Application.h"
#include "platform/desktop/DesktopInput.h"
#include "platform/desktop/ScriptedDesktopInput.h"
#include "platform/desktop/sdl/SdlDesktopInput.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/gl/GlBackends.h"
#include "platform/render/null/NullRenderBackend.h"
#include "platform/render/skinned/SkinnedMeshFeature.h"
#include "platform/render/ui/UiRenderFeature.h"
#include "platform/core/Log.h"
#include "platform/http/WebRequests.h"
#include "platform/reflect/ResourceStore.h"
#include "platform/reflect/SceneDump.h"
#include "platform/reflect/SceneLoader.h"
#include "platform/scene/Scene.h"
#include "platform/script/InputRecorder.h"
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
// While the headset's session does not run (the runtime not ready for it, the headset taken off),
// frames come this far apart instead of as fast as the loop can spin.
constexpr float kIdleSeconds = 0.1f;
// How long a run that is over waits for the runtime to end the headset's session.
constexpr std::chrono::seconds kSessionEndTimeout{3};
const char* const kTitle = "Vantrel VR";
// How long a window shows the one-line hint that F1 lists the controls, in seconds of game time.
constexpr double kHintSeconds = 6.0;
std::atomic<bool> stopSignal{false};

void OnStopSignal(int) { stopSignal = true; }

} // namespace

VantrelApp::VantrelApp(AppOptions options) : options_(std::move(options)) {}

VantrelApp::~VantrelApp() = default;

int VantrelApp::Run() {
    // The terminal shows what a person needs: the room's status, how to pair, errors; the log's
    // diagnostics reach its listeners, and the terminal too with --verbose.
    if (!options_.verbose) eng::Log::SetEchoLevel(eng::LogLevel::Error);
    std::signal(SIGINT, OnStopSignal);
    std::signal(SIGTERM, OnStopSignal);
    if (!Load()) return 1;
    RunFrames();
    EndHeadsetSession();
    if (!options_.recordFile.empty() && !WriteRecording()) return 1;
    if (!options_.dumpFile.empty() && !WriteDump()) return 1;
    facts_->NotifyQuitting();
    scene_.reset();  // components shut down and the settings store flushes
    renderSystem_.reset();
    return exitCode_;
}

bool VantrelApp::Load() {
    eng::TypeRegistry& registry = eng::TypeRegistry::Global();
    RegisterModules(registry);
    RegisterAppTypes(registry);

    std::filesystem::path assets = options_.assetsDir.empty() ? eng::ResourceStore::DefaultAssetsRoot()
                                                              : std::filesystem::path(options_.assetsDir);
    scene_ = std::make_unique<eng::Scene>(options_.scene);
    eng::Scene& scene = *scene_;
    // A script recorded with the desktop emulator plays back with it.
    if (!LoadScript()) return false;
    facts_ = &scene.AddSystem<eng::Application>(options_.editor || (script_ && script_->DevelopmentMode));
    // The window (when there is one) first: it starts SDL, which the desktop input then reads.
    if (!AddRenderer() || !AddInputSystems()) return false;
    AddAudio();
    // The default file is the store's own; a file named with --settings is used only if it is a store.
    eng::SettingsStoreOptions settingsOptions;
    settingsOptions.OwnsPath = options_.settingsFile.empty();
    std::string settingsPath = settingsOptions.OwnsPath ? eng::SettingsStore::DefaultPath("vantrel-vr") : options_.settingsFile;
    auto& settings = scene.AddSystem(std::make_shared<eng::SettingsStore>(settingsPath, settingsOptions));
    if (settings.GetState() == eng::SettingsStore::State::Refused) {
        std::fprintf(stderr, "vantrel-vr: --settings: %s\n", settings.GetProblem().c_str());
        return false;
    }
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
    std::string loaded = "Loaded scene " + options_.scene + ": " + std::to_string(scene.ObjectCount()) + " objects (";
    const char* separator = "";
    for (const eng::Transform* root : scene.GetRoots()) {
        loaded += separator + root->GetGameObject().GetName();
        separator = ", ";
    }
    eng::Log::Info(loaded + ")");
    roomStatus_ = RoomStatus::Find(scene);
    pairing_ = scene.FindObjectOfType<PairCode>();
    if (windowed_) {
        legend_->SetText(ControlsLegend::Hint);
        hintShown_ = true;
    }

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
        xr = CreateOpenXR();
        if (!xr) return false;  // asked for a headset, there is none to run on
    } else {
        // Simulated devices: none until an input script makes some.
        auto backend = std::make_unique<eng::SimulatedXRBackend>();
        simulated = backend.get();
        xr = std::move(backend);
    }
    std::unique_ptr<eng::DesktopInputBackend> desktop;
    eng::ScriptedDesktopInput* scripted = nullptr;
    if (windowed_) {
        desktop = std::make_unique<eng::SdlDesktopInput>();
    } else {
        auto keys = std::make_unique<eng::ScriptedDesktopInput>();
        scripted = keys.get();
        desktop = std::move(keys);
    }
    // The script player polls first, so devices and keys it sets are read in the same frame.
    if (script_) {
        scene.AddSystem<eng::InputScriptPlayer>(std::move(*script_), simulated, scripted);
        script_.reset();
    }
    // Keys and mouse before the devices: the desktop emulator turns them into its controllers' input
    // and poses at the end of the desktop poll, and the XR system then places the hands from them.
    desktop_ = &scene.AddSystem<eng::DesktopInput>(std::move(desktop));
    auto& devices = scene.AddSystem<eng::XRSystem>(std::move(xr));
    // The recorder polls last, when the frame's keys, mouse and devices are all read.
    if (!options_.recordFile.empty()) recorder_ = &scene.AddSystem<eng::InputRecorder>(&devices, desktop_, facts_->IsDevelopmentMode());
    return true;
}

bool VantrelApp::LoadScript() {
    if (options_.scriptFile.empty()) return true;
    std::string error;
    auto script = eng::InputScript::Load(options_.scriptFile, error);
    if (!script) {
        std::fprintf(stderr, "vantrel-vr: %s\n", error.c_str());
        return false;
    }
    script_ = std::make_unique<eng::InputScript>(std::move(*script));
    return true;
}

bool VantrelApp::WriteRecording() const {
    std::string error;
    if (recorder_->Write(options_.recordFile, error)) return true;
    std::fprintf(stderr, "vantrel-vr: %s\n", error.c_str());
    return false;
}

// The headset's session draws with the renderer's OpenGL context when it has one (the window's GLX
// context, or the offscreen EGL one); without, it runs headless and shows nothing.
std::unique_ptr<eng::XRBackend> VantrelApp::CreateOpenXR() {
    std::string error;
    auto backend = eng::OpenXRBackend::Create(error, HeadsetDisplay::BindingFor(render_->GetBackend()));
    if (!backend) {
        std::fprintf(stderr, "vantrel-vr: --xr openxr: %s.\n", error.c_str());
        return nullptr;
    }
    openxr_ = backend.get();
    if (backend->HasDisplay()) {
        headset_ = std::make_unique<HeadsetDisplay>(*backend);
        render_->SetStereoDisplay(headset_.get());
    }
    return backend;
}

void VantrelApp::AddAudio() {
    // A window run plays sound; a headless one records it on the silent device. VR_AUDIO=null (or
    // --audio null) keeps a window run silent too.
    std::string choice = options_.audio;
    if (const char* env = std::getenv("VR_AUDIO"); choice.empty() && env && *env) choice = env;
    if (choice.empty()) choice = windowed_ ? "openal" : "null";
    std::unique_ptr<eng::AudioBackend> backend;
    if (choice == "openal") {
        std::string error;
        backend = eng::CreateOpenALBackend(error);
        if (!backend) eng::Log::Info("No sound: " + error + "; running silently.");
    }
    if (!backend) {
        auto silent = std::make_unique<eng::NullAudioBackend>();
        silentAudio_ = silent.get();
        backend = std::move(silent);
    }
    scene_->AddSystem<eng::AudioSystem>(std::move(backend));
}

bool VantrelApp::AddRenderer() {
    // A window when there is a display to open it on; headless runs render offscreen only when a
    // screenshot is asked for, and otherwise record their frames without drawing them.
    const bool display = std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY");
    std::string error;
    std::unique_ptr<eng::RenderBackend> backend;
    if (!options_.headless && display) {
        backend = eng::CreateWindowBackend(kTitle, options_.width ? options_.width : 1280, options_.height ? options_.height : 720, error);
        if (!backend) std::fprintf(stderr, "vantrel-vr: cannot open a window (%s); running headless.\n", error.c_str());
    }
    windowed_ = backend != nullptr;
    const int width = options_.width ? options_.width : 1832;
    const int height = options_.height ? options_.height : 1920;
    if (!backend && !options_.screenshotFile.empty()) {
        backend = eng::CreateOffscreenBackend(width, height, error);
        if (!backend) {
            std::fprintf(stderr, "vantrel-vr: cannot render offscreen for the screenshot: %s\n", error.c_str());
            return false;
        }
    }
    if (!backend && options_.xr == "openxr") {
        // The headset draws with an OpenGL context even when no window shows it.
        backend = eng::CreateOffscreenBackend(width, height, error);
        if (!backend) eng::Log::Info("No offscreen OpenGL for the headset (" + error + "); its session shows nothing.");
    }
    if (!backend) backend = eng::CreateNullBackend(width, height);
    renderSystem_ = std::make_shared<eng::RenderSystem>(std::move(backend));
    render_ = &scene_->AddSystem(renderSystem_);
    render_->AddFeature(std::make_unique<eng::SkinnedMeshFeature>());
    render_->AddFeature(std::make_unique<eng::UiRenderFeature>());
    auto overlay = std::make_unique<ScreenTextPanel>(ScreenTextPanel::Corner::UpperLeft);
    overlay_ = overlay.get();
    render_->AddFeature(std::move(overlay));
    auto legend = std::make_unique<ScreenTextPanel>(ScreenTextPanel::Corner::LowerLeft);
    legend_ = legend.get();
    render_->AddFeature(std::move(legend));
    return true;
}

void VantrelApp::ShowStatus() {
    // The window title, the overlay and the terminal say what the room's status line says.
    const RoomStatus* room = roomStatus_.Get();
    const std::string& status = room ? room->GetMessage() : std::string();
    if (status == status_) return;
    status_ = status;
    if (!status_.empty()) {
        std::printf("%s\n", eng::Log::Printable(status_).c_str());
        std::fflush(stdout);
    }
    overlay_->SetText(status_);
    if (auto* window = render_->GetWindow()) window->SetTitle(status_.empty() ? kTitle : std::string(kTitle) + " - " + status_);
}

// Once each time the room starts waiting for its pair code to be entered (never while paired).
void VantrelApp::PrintPairHintWhenPairing() {
    const PairCode* pairing = pairing_.Get();
    const bool waiting = pairing && pairing->GetState() == PairingState::Polling;
    if (waiting && !pairingHinted_ && !options_.pairHint.empty()) {
        std::printf("%s\n", options_.pairHint.c_str());
        std::fflush(stdout);
    }
    pairingHinted_ = waiting;
}

// A headset is drawn every frame.
bool VantrelApp::DrawsOnlyScreenshots() const { return !windowed_ && !headset_ && !options_.screenshotFile.empty(); }

bool VantrelApp::DrawsFrame(long frame) const {
    return !DrawsOnlyScreenshots() || (options_.screenshotAt && frame + 1 == *options_.screenshotAt);
}

// F1 shows the controls that act in the room as it is now, and hides them again; the first press
// also ends the hint.
void VantrelApp::ToggleLegend() {
    legendShown_ = !legendShown_;
    hintShown_ = false;
    legend_->SetText(legendShown_ ? ControlsLegend::Text(ControlsLegend::For(*scene_)) : std::string());
}

void VantrelApp::EndHintWhenDue() {
    if (!hintShown_ || scene_->GetClock().Time < kHintSeconds) return;
    hintShown_ = false;
    legend_->SetText("");
}

bool VantrelApp::TakeScreenshot() const {
    std::string error;
    if (render_->SaveScreenshot(options_.screenshotFile, error)) return true;
    std::fprintf(stderr, "vantrel-vr: cannot write the screenshot %s: %s\n", options_.screenshotFile.c_str(), error.c_str());
    return false;
}

// After each frame: the status, Escape and the window's close button, the headset's session ending
// (the runtime ended it, or it was lost), and a screenshot due now.
bool VantrelApp::AfterFrame(long frame) {
    ShowStatus();
    PrintPairHintWhenPairing();
    if (openxr_ && openxr_->GetSessionEnd() != eng::OpenXRBackend::SessionEnd::None) {
        if (openxr_->GetSessionEnd() == eng::OpenXRBackend::SessionEnd::Lost) {
            std::fprintf(stderr, "vantrel-vr: the headset's OpenXR session was lost; quitting.\n");
            exitCode_ = 1;
        } else {
            eng::Log::Info("The OpenXR runtime ended the session; quitting.");
        }
        facts_->RequestQuit();
    }
    if (windowed_ && (desktop_->GetKeyDown(eng::KeyCode::Escape) || render_->GetWindow()->IsCloseRequested())) {
        facts_->RequestQuit();
    }
    if (windowed_ && desktop_->GetKeyDown(eng::KeyCode::F1)) ToggleLegend();
    EndHintWhenDue();
    if (!options_.screenshotFile.empty() && options_.screenshotAt && frame + 1 == *options_.screenshotAt) {
        return TakeScreenshot();
    }
    return true;
}

// The run is over: a headset's session that still runs is asked to end, and the runtime's events are
// followed (the backend ends the session once the runtime has stopped it) until it has ended, or
// kSessionEndTimeout has passed. The scene takes no more steps.
void VantrelApp::EndHeadsetSession() {
    using Clock = FrameClock::Clock;
    if (!openxr_ || !openxr_->RequestExit()) return;
    const auto deadline = Clock::now() + kSessionEndTimeout;
    std::vector<eng::XRDeviceEvent> unheard;  // for a scene that is done
    while (openxr_->GetSessionEnd() == eng::OpenXRBackend::SessionEnd::None && Clock::now() < deadline) {
        openxr_->Poll(unheard);
        // Frames pace the polls while the session runs; between its end and the last event, a short wait.
        if (!openxr_->IsSessionRunning()) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

// Headless frames last exactly one display period: the headset's (as its runtime predicts it), or
// kFrameSeconds; a window's frames last what they take on the wall clock, except while recording:
// then they last one period too, so that the recording plays back headless frame for frame (game
// time falls behind the wall clock only when the machine cannot keep up). Frames are paced to the
// wall clock with --realtime and in a window, at most one every kFrameSeconds, unless a headset's
// runtime paces them itself; while its session does not run they come kIdleSeconds apart.
void VantrelApp::RunFrames() {
    using Clock = FrameClock::Clock;
    auto headsetPeriod = [this] {
        return openxr_ && openxr_->GetFramePeriod() > 0.0f ? openxr_->GetFramePeriod() : kFrameSeconds;
    };
    FrameClock clock(headsetPeriod());
    auto next = Clock::now();
    float step = headsetPeriod();
    bool reachedFrameLimit = false;
    for (long frame = 0; !facts_->IsQuitRequested() && !stopSignal; ++frame) {
        if (options_.frames && frame >= *options_.frames) {
            reachedFrameLimit = true;
            break;
        }
        render_->SetDrawing(DrawsFrame(frame));
        scene_->Step(windowed_ && !recorder_ ? clock.Tick(Clock::now()) : step);
        if (!AfterFrame(frame)) {
            exitCode_ = 1;
            return;
        }
        step = headsetPeriod();
        if (openxr_ && !openxr_->IsSessionRunning()) {
            step = kIdleSeconds;
            std::this_thread::sleep_for(std::chrono::duration<float>(kIdleSeconds));
        } else if ((options_.realtime || windowed_) && !openxr_) {
            next += std::chrono::duration_cast<Clock::duration>(std::chrono::duration<float>(kFrameSeconds));
            std::this_thread::sleep_until(next);
        }
    }
    if (!options_.screenshotFile.empty() && !options_.screenshotAt) {
        if (DrawsOnlyScreenshots()) {
            // The frames ran undrawn: draw the last one's scene once, for the screenshot.
            render_->SetDrawing(true);
            render_->Render(*scene_);
        }
        if (!TakeScreenshot()) exitCode_ = 1;
    }
    // The tour ends the run by itself; a run that stops first failed it, unless it ran the frames
    // it was asked for.
    if (options_.demoUser && !facts_->IsQuitRequested()) {
        if (reachedFrameLimit) {
            std::printf("[user] The run reached its %ld frames before the tour was over.\n", *options_.frames);
        } else {
            std::printf("[user] Stopped before the tour was over.\n");
            exitCode_ = 1;
        }
    }
}

bool VantrelApp::WriteDump() const {
    std::ofstream out(options_.dumpFile);
    eng::JsonNode dump = eng::DumpScene(*scene_, eng::TypeRegistry::Global());
    if (silentAudio_) dump.Set("audio", DumpAudioRecord(*silentAudio_));
    out << dump.Dump(1) << "\n";
    if (!out) {
        std::fprintf(stderr, "vantrel-vr: cannot write %s\n", options_.dumpFile.c_str());
        return false;
    }
    return true;
}
