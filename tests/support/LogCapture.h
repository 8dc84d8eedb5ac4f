#pragma once
// Records every engine log line while it lives, for assertions on what was (and was not) logged.

#include "platform/core/Log.h"

#include <string>
#include <vector>

namespace testing_support {

class LogCapture {
public:
    struct Line {
        eng::LogLevel level;
        std::string text;
    };

    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<Line>& Lines() const { return lines_; }
    bool Contains(const std::string& text) const;      // some line equals text
    bool AnyContains(const std::string& part) const;   // some line has part as a substring
    int Count(const std::string& text) const;          // lines equal to text
    void Clear() { lines_.clear(); }

private:
    std::vector<Line> lines_;
    eng::Log::Listeners::Token listenerId_;
};

} // namespace testing_support
