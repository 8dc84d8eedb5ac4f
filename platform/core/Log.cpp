#include "platform/core/Log.h"

#include <cstdio>
#include <utility>
#include <vector>

namespace eng {
namespace {

struct LogState {
    std::vector<std::pair<int, Log::Listener>> listeners;
    int nextId = 1;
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
    // Copy first: a listener may add or remove listeners while it runs.
    auto listeners = state.listeners;
    for (auto& [id, listener] : listeners) listener(level, line);
}

} // namespace

void Log::Info(std::string_view line) { Write(LogLevel::Info, line); }
void Log::Warning(std::string_view line) { Write(LogLevel::Warning, line); }

int Log::AddListener(Listener listener) {
    LogState& state = State();
    int id = state.nextId++;
    state.listeners.emplace_back(id, std::move(listener));
    return id;
}

void Log::RemoveListener(int id) {
    auto& listeners = State().listeners;
    std::erase_if(listeners, [id](const auto& entry) { return entry.first == id; });
}

void Log::SetEchoToStderr(bool echo) { State().echo = echo; }

} // namespace eng
