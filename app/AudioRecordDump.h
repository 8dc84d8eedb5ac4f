#pragma once
// What the silent audio device played, for a headless run's scene dump: the audio clock, the listener
// and every voice started, in order, with its clip, start, scheduled and actual end, and how it was
// set (pitch, volume, spatial blend, loop, position). Times and settings are rounded to a millionth,
// so the same run writes the same text.

#include "platform/json/JsonNode.h"

namespace eng {
class NullAudioBackend;
}

eng::JsonNode DumpAudioRecord(const eng::NullAudioBackend& device);
