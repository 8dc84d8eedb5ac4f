#pragma once
// Slow motion: while the Y button is held (or ForceTimeScale is set) the game runs at SlowTimeScale
// with a slow-down sound and a haptic pulse; afterwards a speed-up sound plays and normal time returns
// 0.35 s of game time later. The physics step shrinks with the time scale so physics stays smooth.
// It sits on an object with an AudioSource.

#include "platform/audio/AudioClip.h"
#include "platform/scene/Component.h"

#include <memory>

namespace eng {
class AudioSource;
template <class T> class TypeBuilder;
}

namespace Orvo {

class TimeController : public eng::Component {
public:
    float SlowTimeScale = 0.5f;
    bool YKeySlowsTime = true;
    std::shared_ptr<const eng::AudioClip> SlowTimeClip;
    std::shared_ptr<const eng::AudioClip> SpeedupTimeClip;
    bool SetFixedDelta = false;  // at start, one physics step per display refresh at the current scale
    bool ForceTimeScale = false;  // keep time slowed whatever the input

    bool TimeSlowing() const { return _slowingTime; }

    void Start() override;
    void Update() override;

    void SlowTime();
    void ResumeTime();

    static void Reflect(eng::TypeBuilder<TimeController>& t);

private:
    void MatchStepToDisplay();
    void PlayWithPulse(const std::shared_ptr<const eng::AudioClip>& clip);
    eng::Routine resumeTimeRoutine();

    bool _slowingTime = false;
    bool routineRunning = false;
    float originalFixedDelta = 0.0f;
    eng::Ref<eng::AudioSource> audioSource;
    eng::RoutineHandle resumeRoutine;
};

} // namespace Orvo
