// How a scene fuzz input splits into the scene file, the overrides and the templates.

#include "fuzz/SceneInput.h"

#include <gtest/gtest.h>

namespace {

using fuzzing::SceneInput;
using Templates = std::vector<std::pair<std::string, std::string>>;

// A marker counts only at the very start of a line, so one inside a JSON string or after a space
// stays scene text.
TEST(SceneInputTest, SplitsAtMarkerLinesOnly) {
    struct Case {
        const char* what;
        std::string text;
        std::string scene;
        // An override loses its marker and its line break, while inner spaces stay, as in "A/B.d=x
        // y". Scene and template text keep their line breaks exactly as given, so template A holds
        // "1\n" and the unterminated B just "2".
        std::vector<std::string> overrides;
        Templates templates;
    };
    const Case cases[] = {
        {"a scene alone", "{\"a\": 1}\n", "{\"a\": 1}\n", {}, {}},
        {"no final line break", "{}", "{}", {}, {}},
        {"overrides after the scene", "{}\n--set A/B.c=1\n--set A/B.d=x y\n", "{}\n", {"A/B.c=1", "A/B.d=x y"}, {}},
        {"a template runs to the next marker", "{}\n--template T\n{\"name\":\"T\"}\n--set A/B.c=1\n", "{}\n",
         {"A/B.c=1"}, {{"T", "{\"name\":\"T\"}\n"}}},
        {"two templates", "{}\n--template A\n1\n--template B\n2", "{}\n", {}, {{"A", "1\n"}, {"B", "2"}}},
        {"a template name that is no plain file name is dropped with its text",
         "{}\n--template ../x\nlost\n--template ok\nkept\n", "{}\n", {}, {{"ok", "kept\n"}}},
        {"markers only at the start of a line", "{\"s\": \"--set x\"}\n --set y\n", "{\"s\": \"--set x\"}\n --set y\n", {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const SceneInput input = SceneInput::Split(c.text);
        EXPECT_EQ(input.scene, c.scene);
        EXPECT_EQ(input.overrides, c.overrides);
        // Compared as ordered lists of name and text, so the order in the input matters too.
        EXPECT_EQ(input.templates, c.templates);
    }
}

} // namespace
