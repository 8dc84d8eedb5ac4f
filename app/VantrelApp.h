#pragma once
// The vantrel-vr application: chooses the backends, loads the scene and runs the frame loop until
// the frame count is reached, the scene asks to quit, or the process is told to stop.

#include "app/AppOptions.h"
#include "client/RoomStatus.h"

#include <memory>

namespace eng {
class Application;
class XRBackend;
class OpenXRBackend;
class DesktopInput;
class NullAudioBackend;
class RenderSystem;
class Scene;
}
class HeadsetDisplay;
namespace eng {
class InputRecorder;
class InputScript;
}
class PairCode;
class ScreenTextPanel;

class VantrelApp {
public:
    explicit VantrelApp(AppOptions options);
    ~VantrelApp();

    // Returns the process's exit code.
    int Run();

private:
    bool Load();
    bool LoadScript();
    bool WriteRecording() const;
    bool AddRenderer();
    bool AddInputSystems();
    std::unique_ptr<eng::XRBackend> CreateOpenXR();
    void AddAudio();
    void RunFrames();
    void EndHeadsetSession();
    bool AfterFrame(long frame);
    void ShowStatus();
    void PrintPairHintWhenPairing();
    void ToggleLegend();
    void EndHintWhenDue();
    // Headless runs with a screenshot draw only the frame they write.
    bool DrawsOnlyScreenshots() const;
    bool DrawsFrame(long frame) const;
    bool TakeScreenshot() const;
    bool WriteDump() const;

    AppOptions options_;
    // The renderer outlives the scene: the headset's swapchains, which the scene's XR system holds,
    // are textures of the renderer's OpenGL context and go while it is still there.
    std::shared_ptr<eng::RenderSystem> renderSystem_;
    std::unique_ptr<HeadsetDisplay> headset_;  // the headset's eyes, when the OpenXR session draws
    std::unique_ptr<eng::Scene> scene_;
    eng::Application* facts_ = nullptr;  // quit requests, development mode
    eng::OpenXRBackend* openxr_ = nullptr;  // the headset's backend, when the run has one
    eng::RenderSystem* render_ = nullptr;
    ScreenTextPanel* overlay_ = nullptr;  // the status line; owned by render_
    ScreenTextPanel* legend_ = nullptr;   // the controls (F1) or the hint to them; owned by render_
    eng::DesktopInput* desktop_ = nullptr;
    std::unique_ptr<eng::InputScript> script_;  // the input script to play, until the player takes it
    eng::InputRecorder* recorder_ = nullptr;     // records the session, with --record
    const eng::NullAudioBackend* silentAudio_ = nullptr;  // the silent device, whose record a dump carries
    eng::Ref<RoomStatus> roomStatus_;    // the room's status line, for the title and overlay
    eng::Ref<PairCode> pairing_;         // the room's pairing, for the pairing hint
    bool pairingHinted_ = false;         // the hint was printed since pairing last started
    bool legendShown_ = false;           // the controls are listed (F1)
    bool hintShown_ = false;             // the first seconds' hint that F1 lists them
    bool windowed_ = false;
    std::string status_;
    int exitCode_ = 0;
};
