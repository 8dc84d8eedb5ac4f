#pragma once
// Playing one sound out of a clip that holds several at fixed time ranges: stops the source if it
// plays, sets its pitch to the scene's time scale and its volume, starts it at `startTime` and
// schedules its end (endTime - startTime) seconds later on the audio clock. The end is counted on the
// audio clock whatever the pitch, so at a slowed pitch only the first part of the range is heard.

namespace eng {

class AudioSource;

void PlayClipInterval(AudioSource& source, float startTime, float endTime, float volume);

} // namespace eng
