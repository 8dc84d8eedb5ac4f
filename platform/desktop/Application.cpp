/*
 * Keeps the run's platform name and quit state, and calls the registered listeners on the first
 * NotifyQuitting only.
 */
#include "platform/desktop/Application.h"

#include <algorithm>

namespace eng {
namespace {
const char* BuildPlatformName() {
#if defined(__linux__)
    return "Linux";
#elif defined(_WIN32)
    return "Windows";
#elif defined(__APPLE__)
    return "macOS";
#else
    return "Unknown";
#endif
}
} // namespace

Application::Application(bool developmentMode) : developmentMode_(developmentMode), platformName_(BuildPlatformName()) {}

void Application::NotifyQuitting() {
    if (quitting_) return;
    quitting_ = true;
    // Iterates a copy, because a listener may add or remove listeners, which would invalidate
    // iterators into the member vector.
    auto listeners = quittingListeners_;
    for (auto& [id, listener] : listeners) {
        // Skips a listener that an earlier one removed during this loop; one added meanwhile is
        // not in the copy and is not called.
        const bool stillThere = std::any_of(quittingListeners_.begin(), quittingListeners_.end(),
                                            [id = id](const auto& entry) { return entry.first == id; });
        if (stillThere) listener();
    }
}

int Application::AddQuittingListener(std::function<void()> listener) {
    int id = nextListenerId_++;
    quittingListeners_.emplace_back(id, std::move(listener));
    return id;
}

void Application::RemoveQuittingListener(int id) {
    std::erase_if(quittingListeners_, [id](const auto& entry) { return entry.first == id; });
}

} // namespace eng
