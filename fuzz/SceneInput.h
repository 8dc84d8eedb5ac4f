#pragma once
// How one fuzz input carries a scene file with the command line's overrides and the templates the
// scene may name. The text up to the first marker line is the scene file; then, in any order:
//
//   --set Room/Board/PopulateGrid.vantrelUrl=https://x     one override, the rest of the line
//   --template CommandButton                               the template file that follows, up to
//   {"name": "CommandButton", ...}                         the next marker line
//
// A marker never cuts a valid scene file: JSON has no raw line breaks inside strings, and "--" cannot
// start a line outside them.

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace fuzzing {

struct SceneInput {
    std::string scene;
    std::vector<std::string> overrides;
    // Template name and file text. Only names of letters, digits, '-' and '_' are kept (a file name
    // in the scratch folder), others are dropped.
    std::vector<std::pair<std::string, std::string>> templates;

    static SceneInput Split(std::string_view text);
};

} // namespace fuzzing
