#pragma once
// Playing one sound out of a clip that holds several at fixed time ranges: stops the source if it
// plays, sets its pitch to the scene's time scale and its volume, starts it at `startTime` and
// schedules its end on the audio clock after the range has played through at that pitch, that is
// (endTime - startTime) / pitch seconds later, so a slowed sound is heard to the end of its range.
// While time stands still (a time scale of 0) the range cannot play: the source is only stopped.

namespace eng {

class AudioSource;

void PlayClipInterval(AudioSource& source, float startTime, float endTime, float volume);

} // namespace eng
