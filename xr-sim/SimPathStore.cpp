/*
 * Gives each distinct path text a number and turns numbers back into text, under a lock, and holds
 * the syntax rules for names and paths. Intern does not check syntax, so callers do that first.
 */
#include "xr-sim/SimPathStore.h"

#include <algorithm>

namespace xrsim {

XrPath SimPathStore::Intern(std::string_view text) {
    std::lock_guard lock(mutex_);
    if (const auto it = paths_.find(text); it != paths_.end()) return it->second;
    const std::string& stored = texts_.emplace_back(text);
    // The size after appending, so the first text gets 1 and 0 stays free for XR_NULL_PATH.
    const XrPath path = texts_.size();
    paths_.emplace(stored, path);
    return path;
}

const std::string* SimPathStore::Text(XrPath path) const {
    std::lock_guard lock(mutex_);
    if (path == XR_NULL_PATH || path > texts_.size()) return nullptr;
    return &texts_[path - 1];
}

bool IsWellFormedName(std::string_view name) {
    return !name.empty() && name != "." && name != ".." && std::all_of(name.begin(), name.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_' || c == '.';
    });
}

bool IsWellFormedPath(std::string_view text) {
    if (text.size() < 2 || text.size() >= XR_MAX_PATH_LENGTH || text.front() != '/') return false;
    // `<=` allows one more round after a trailing slash: "/user/" then yields an empty segment and
    // is refused.
    for (std::size_t start = 1; start <= text.size();) {
        const std::size_t end = std::min(text.find('/', start), text.size());
        if (!IsWellFormedName(text.substr(start, end - start))) return false;
        start = end + 1;
    }
    return true;
}

} // namespace xrsim
