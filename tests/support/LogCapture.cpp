/*
 * Registers a listener on the engine log for the object's lifetime and copies each line it
 * receives, since a string_view does not own its text. The listener holds this, so it must be
 * removed before the object goes.
 */
#include "tests/support/LogCapture.h"

#include <algorithm>

namespace testing_support {

LogCapture::LogCapture()
    : listenerId_(eng::Log::AddListener([this](eng::LogLevel level, std::string_view text) {
          lines_.push_back({level, std::string(text)});
      })) {}

LogCapture::~LogCapture() { eng::Log::RemoveListener(listenerId_); }

bool LogCapture::Contains(const std::string& text) const { return Count(text) > 0; }

bool LogCapture::AnyContains(const std::string& part) const {
    return std::any_of(lines_.begin(), lines_.end(),
                       [&](const Line& line) { return line.text.find(part) != std::string::npos; });
}

// Compares whole lines, case included; a line that merely contains the text counts only for
// AnyContains.
int LogCapture::Count(const std::string& text) const {
    return static_cast<int>(
        std::count_if(lines_.begin(), lines_.end(), [&](const Line& line) { return line.text == text; }));
}

} // namespace testing_support
