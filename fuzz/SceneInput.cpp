/*
 * Cuts one fuzz input into scene text, overrides and named templates in a single pass over its
 * lines. Template markers redirect the plain lines that follow; override lines leave the
 * destination as it was.
 */
#include "fuzz/SceneInput.h"

#include <algorithm>

namespace fuzzing {
namespace {

constexpr std::string_view kSetMarker = "--set ";
constexpr std::string_view kTemplateMarker = "--template ";

bool IsFileName(std::string_view name) {
    // Without dots or slashes, the name cannot lead out of the folder its file is written to.
    return !name.empty() && name.size() <= 64 && std::all_of(name.begin(), name.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
    });
}

} // namespace

SceneInput SceneInput::Split(std::string_view text) {
    SceneInput input;
    std::string* body = &input.scene;  // where lines that are not markers go
    std::string dropped;               // the body of a template whose name is not a file name
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        const std::string_view line = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        if (line.starts_with(kSetMarker)) {
            input.overrides.emplace_back(line.substr(kSetMarker.size()));
        } else if (line.starts_with(kTemplateMarker)) {
            const std::string_view name = line.substr(kTemplateMarker.size());
            if (IsFileName(name)) {
                input.templates.emplace_back(std::string(name), std::string());
                // Taken anew after each emplace_back, because growing the vector may move the
                // strings and leave an older pointer dangling.
                body = &input.templates.back().second;
            } else {
                body = &dropped;
            }
        } else {
            body->append(line);
            // A last line without a line break gets none added, so the bodies keep the input's
            // exact bytes.
            if (end != std::string_view::npos) body->push_back('\n');
        }
    }
    return input;
}

} // namespace fuzzing
