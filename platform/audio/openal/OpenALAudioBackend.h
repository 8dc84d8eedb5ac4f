#pragma once
// The audio device through OpenAL Soft.

#include "platform/audio/AudioBackend.h"

#include <memory>
#include <string>

namespace eng {

// Opens the default output device; nullptr with the reason in `error` when there is none.
std::unique_ptr<AudioBackend> CreateOpenALBackend(std::string& error);

} // namespace eng
