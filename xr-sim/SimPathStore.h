#pragma once
// The instance's paths: each well-formed path string gets one XrPath, kept until the instance goes.
// Thread-safe; the text of a path stays where it is once made.

#include <openxr/openxr.h>

#include <deque>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>

namespace xrsim {

class SimPathStore {
public:
    // The path of `text`, made on first use. `text` must be well formed (IsWellFormedPath).
    XrPath Intern(std::string_view text);
    // The text of `path`, or null when no such path was made.
    const std::string* Text(XrPath path) const;

private:
    mutable std::mutex mutex_;
    std::deque<std::string> texts_;  // XrPath n is texts_[n - 1]
    std::unordered_map<std::string_view, XrPath> paths_;  // viewing texts_
};

// A path is absolute, its elements separated by single slashes, each made of lower-case letters,
// digits, '-', '_' and '.' but not "." or "..", with no slash at the end, shorter than
// XR_MAX_PATH_LENGTH.
bool IsWellFormedPath(std::string_view text);
// An action set's or action's name is one such element.
bool IsWellFormedName(std::string_view name);

} // namespace xrsim
