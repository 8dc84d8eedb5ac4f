#include "platform/core/Log.h"

#include <cstdio>

namespace eng {
namespace {

struct LogState {
    Log::Listeners listeners;
    bool echo = true;
};

LogState& State() {
    static LogState state;
    return state;
}

void Write(LogLevel level, std::string_view line) {
    LogState& state = State();
    if (state.echo) {
        std::fprintf(stderr, "%.*s\n", static_cast<int>(line.size()), line.data());
    }
    state.listeners.Invoke(level, line);
}

} // namespace

void Log::Info(std::string_view line) { Write(LogLevel::Info, line); }
void Log::Warning(std::string_view line) { Write(LogLevel::Warning, line); }

Log::Listeners::Token Log::AddListener(Listener listener) { return State().listeners.Add(std::move(listener)); }

void Log::RemoveListener(Listeners::Token token) { State().listeners.Remove(token); }

void Log::SetEchoToStderr(bool echo) { State().echo = echo; }

} // namespace eng
