// Input scripts through the parser, and a script that parses through the player: a few frames of a
// scene with simulated devices and scripted desktop input, as a headless run plays it.

#include "fuzz/FuzzEntries.h"
#include "platform/desktop/Application.h"
#include "platform/desktop/DesktopInput.h"
#include "platform/desktop/ScriptedDesktopInput.h"
#include "platform/scene/Scene.h"
#include "platform/script/InputScriptPlayer.h"
#include "platform/xr/XRSystem.h"
#include "platform/xr/simulated/SimulatedXRBackend.h"

#include <memory>
#include <string>

namespace fuzzing {
namespace {

constexpr int kFramesPlayed = 12;
constexpr float kFrameSeconds = 0.25f;

void Play(eng::InputScript script) {
    eng::Scene scene("fuzz");
    auto xr = std::make_unique<eng::SimulatedXRBackend>();
    auto desktop = std::make_unique<eng::ScriptedDesktopInput>();
    scene.AddSystem<eng::Application>();
    auto& player = scene.AddSystem<eng::InputScriptPlayer>(std::move(script), xr.get(), desktop.get());
    scene.AddSystem<eng::XRSystem>(std::move(xr));
    scene.AddSystem<eng::DesktopInput>(std::move(desktop));
    scene.CreateObject("Target");  // something for "aim" events to point at
    for (int frame = 0; frame < kFramesPlayed && !player.IsFinished(); ++frame) scene.Step(kFrameSeconds);
}

} // namespace

void ParseInputScriptInput(const std::uint8_t* data, std::size_t size) {
    std::string error;
    std::optional<eng::InputScript> script = eng::InputScript::Parse({reinterpret_cast<const char*>(data), size}, error);
    if (script) Play(std::move(*script));
}

} // namespace fuzzing
