/*
 * Update chooses between slowing and resuming anew each frame, and both calls are guarded so that
 * repeating them changes nothing. SlowTime acts at once; ResumeTime waits until the audio source
 * is silent, then starts a routine that restores scale and step after a delay. _slowingTime stays
 * true until that routine ends. Scale and step live in the scene's shared clock, and both
 * directions work from originalFixedDelta, taken in Start.
 */
#include "player/TimeController.h"

#include "input/InputBridge.h"
#include "platform/audio/AudioFields.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Log.h"
#include "platform/core/Strings.h"
#include "platform/reflect/TypeBuilder.h"
#include "platform/scene/Scene.h"
#include "platform/xr/XRSystem.h"

namespace Orvo {
namespace {

constexpr double ResumeDelay = 0.35;  // game seconds between the speed-up sound and normal time
constexpr float PulseFrequency = 0.1f;
constexpr float PulseAmplitude = 0.2f;

} // namespace

void TimeController::Start() {
    if (SetFixedDelta) MatchStepToDisplay();
    // Read after MatchStepToDisplay, so that resuming restores the matched step and not the one it
    // replaced.
    originalFixedDelta = GetScene().GetClock().FixedDeltaTime;
    audioSource = GetComponent<eng::AudioSource>();
}

void TimeController::MatchStepToDisplay() {
    const eng::XRSystem* xr = GetScene().GetSystem<eng::XRSystem>();
    const float hertz = xr ? xr->GetDisplayRefreshRate() : 0.0f;
    eng::Clock& clock = GetScene().GetClock();
    // No headset, or a runtime that reports no rate, would make the step infinite.
    if (!(hertz > 0.0f)) {
        eng::Log::Warning("TimeController: the display reports no refresh rate; the physics step stays at " +
                          eng::Strings::FloatToString(clock.FixedDeltaTime) + " s");
        return;
    }
    // At scale 1 and 90 Hz the step is 1/90, about 0.0111 s.
    clock.FixedDeltaTime = clock.TimeScale / hertz;
}

void TimeController::Update() {
    const InputBridge* bridge = InputBridge::Instance();
    if ((YKeySlowsTime && bridge && bridge->YButton) || ForceTimeScale) {
        SlowTime();
    } else {
        ResumeTime();
    }
}

void TimeController::PlayWithPulse(const std::shared_ptr<const eng::AudioClip>& clip) {
    if (eng::AudioSource* source = audioSource.Get()) {
        source->Clip = clip;
        source->Play();
    }
    // The pulse lasts as long as the clip and does not depend on an audio source; without a clip
    // its length is 0.
    if (InputBridge* bridge = InputBridge::Instance()) {
        bridge->VibrateController(PulseFrequency, PulseAmplitude, clip ? clip->GetLength() : 0.0f, ControllerHand::Left);
    }
}

void TimeController::SlowTime() {
    if (_slowingTime) return;
    StopRoutine(resumeRoutine);
    PlayWithPulse(SlowTimeClip);
    eng::Clock& clock = GetScene().GetClock();
    clock.TimeScale = SlowTimeScale;
    // Scaling both keeps the physics steps per real second constant: at scale 0.5 a step of 0.02 s
    // becomes 0.01 s, still 50 steps a second.
    clock.FixedDeltaTime = originalFixedDelta * SlowTimeScale;
    _slowingTime = true;
}

void TimeController::ResumeTime() {
    const eng::AudioSource* source = audioSource.Get();
    const bool soundPlaying = source && source->IsPlaying();
    // Update calls this again each frame, so a resume put off by the slow-down sound happens once
    // that ends, and routineRunning keeps a second routine from starting during the wait.
    if (!_slowingTime || soundPlaying || routineRunning) return;
    resumeRoutine = StartRoutine(resumeTimeRoutine());
}

eng::Routine TimeController::resumeTimeRoutine() {
    routineRunning = true;
    PlayWithPulse(SpeedupTimeClip);
    // The wait runs in slowed time: at scale 0.5 it takes 0.7 real seconds.
    co_await eng::WaitForSeconds(ResumeDelay);
    eng::Clock& clock = GetScene().GetClock();
    clock.TimeScale = 1.0f;
    clock.FixedDeltaTime = originalFixedDelta;
    _slowingTime = false;
    routineRunning = false;
}

void TimeController::Reflect(eng::TypeBuilder<TimeController>& t) {
    using T = TimeController;
    t.Field("SlowTimeScale", &T::SlowTimeScale)
        .Field("YKeySlowsTime", &T::YKeySlowsTime)
        .Field("SlowTimeClip", &T::SlowTimeClip)
        .Field("SpeedupTimeClip", &T::SpeedupTimeClip)
        .Field("SetFixedDelta", &T::SetFixedDelta)
        .Field("ForceTimeScale", &T::ForceTimeScale)
        .State("_slowingTime", &T::_slowingTime)
        .State("routineRunning", &T::routineRunning)
        .State("originalFixedDelta", &T::originalFixedDelta)
        .Property("TimeSlowing", [](const T& c) { return c.TimeSlowing(); })
        .Property("TimeScale", [](const T& c) { return c.GetClock().TimeScale; });
}

} // namespace Orvo
