#pragma once
// Playing one sound out of a clip that holds several at fixed time ranges: stops the source if it
// plays, sets its pitch to the scene's time scale and its volume, starts it at `startTime` and
// schedules its end on the audio clock when the range has played through at that pitch,
// (endTime - startTime) / pitch seconds later, so a slowed sound is heard whole. With time stopped
// (a pitch of 0) nothing can be heard and nothing plays.

namespace eng {

class AudioSource;

void PlayClipInterval(AudioSource& source, float startTime, float endTime, float volume);

} // namespace eng
