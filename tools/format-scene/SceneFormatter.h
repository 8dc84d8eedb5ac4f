#pragma once
// The one layout of scene, template and material files, so that a person can read and diff them:
// two-space indentation; an array of plain values (numbers, strings, booleans, null) on one line, as in
// "position": [0, 1.5, 3.5]; every other array and every object one entry a line; numbers in their
// shortest form that reads back to the same value. Keys come in a fixed order: a scene's "name",
// "layers", "objects"; an object's "name", "template", "tag", "layer", "active", "transform",
// "overrides", "components", "children"; a transform's "position", "rotation", "scale"; a component's
// "type" and "enabled" first. Every other key, component fields included, in ascending byte order.
// Formatting never changes what a file loads: only whitespace, key order and number spelling change.

#include <string>
#include <string_view>

namespace tools {

class SceneFormatter {
public:
    // The formatted text of a JSON document, ending in a newline. On a text that is not JSON, returns
    // false with the parser's reason in `error`.
    static bool Format(std::string_view text, std::string& formatted, std::string& error);
};

} // namespace tools
