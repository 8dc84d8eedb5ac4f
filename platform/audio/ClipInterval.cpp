/*
 * Sets the source up before Play and schedules the end after it, because the end applies to the
 * sound then playing.
 */
#include "platform/audio/ClipInterval.h"

#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/scene/Scene.h"

namespace eng {

void PlayClipInterval(AudioSource& source, float startTime, float endTime, float volume) {
    if (source.IsPlaying()) source.Stop();
    const float pitch = source.GetClock().TimeScale;
    if (pitch <= 0.0f) return;
    source.Pitch = pitch;
    source.Volume = volume;
    source.SetTime(startTime);
    source.Play();
    if (auto* audio = source.GetScene().GetSystem<AudioSystem>()) {
        // A 2 s range at pitch 0.5 ends 4 s from now.
        source.SetScheduledEndTime(audio->GetDspTime() + static_cast<double>((endTime - startTime) / pitch));
    }
}

} // namespace eng
