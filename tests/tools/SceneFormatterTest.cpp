#include "tools/format-scene/SceneFormatter.h"

#include <gtest/gtest.h>

#include <string>

using tools::SceneFormatter;

namespace {

std::string Formatted(const std::string& text) {
    std::string out;
    std::string error;
    EXPECT_TRUE(SceneFormatter::Format(text, out, error)) << error;
    return out;
}

} // namespace

TEST(SceneFormatter, WritesATemplateInTheReadableLayout) {
    // Keys scrambled, everything on one line, numbers spelled long: the formatter puts the object's
    // keys in their fixed order, the component's type first, vectors on one line.
    const std::string input =
        R"({"children":[{"name":"Tip","components":[]}],"components":[{"Size":2.50,"type":"Probe","Tags":["a","b"],)"
        R"("Target":{"template":"Other"}}],"transform":{"scale":[1.0,1.0,1.0],"position":[0,1.5e0,-3]},)"
        R"("active":false,"name":"Rig","template":"Base","overrides":{"Camera/Camera.FieldOfView":70}})";
    const std::string expected = R"({
  "name": "Rig",
  "template": "Base",
  "active": false,
  "transform": {
    "position": [0, 1.5, -3],
    "scale": [1, 1, 1]
  },
  "overrides": {
    "Camera/Camera.FieldOfView": 70
  },
  "components": [
    {
      "type": "Probe",
      "Size": 2.5,
      "Tags": ["a", "b"],
      "Target": {
        "template": "Other"
      }
    }
  ],
  "children": [
    {
      "name": "Tip",
      "components": []
    }
  ]
}
)";
    EXPECT_EQ(Formatted(input), expected);
    EXPECT_EQ(Formatted(expected), expected) << "formatting is idempotent";
}

TEST(SceneFormatter, SceneKeysLeadAndNestedListsStayOneEntryALine) {
    const std::string input = R"({"objects":[{"name":"A"}],"layers":{"9":"Hands","8":"Grabbable"},"name":"room",)"
                              R"("extra":[[1,2],[3]]})";
    EXPECT_EQ(Formatted(input), R"({
  "name": "room",
  "layers": {
    "8": "Grabbable",
    "9": "Hands"
  },
  "objects": [
    {
      "name": "A"
    }
  ],
  "extra": [
    [1, 2],
    [3]
  ]
}
)");
}

TEST(SceneFormatter, ValuesKeepWhatTheyRead) {
    // Each value, alone in a list, and the spelling the formatter gives it.
    struct Case {
        const char* in;
        const char* out;
    };
    const Case cases[] = {
        {"0.1", "0.1"},                         // shortest form, not 0.10000000000000001
        {"1.0", "1"},                           // a whole number reads the same as an integer
        {"-0.0", "-0.0"},                       // "-0" would read back as the integer zero
        {"0.30000000000000004", "0.30000000000000004"},
        {"1e-7", "1e-07"},
        {"123456789", "123456789"},
        {"9007199254740993", "9007199254740993"},  // 2^53 + 1: a double would make it ...992
        {"1e3", "1000"},
        {"\"tab\\tquote\\\"back\\\\slash\"", "\"tab\\tquote\\\"back\\\\slash\""},
        {"\"\\u0001\"", "\"\\u0001\""},
        {"\"caf\\u00e9 \xe2\x9c\x93\"", "\"caf\xc3\xa9 \xe2\x9c\x93\""},  // escapes become UTF-8, UTF-8 stays
        {"null", "null"},
        {"true", "true"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Formatted(std::string("[") + c.in + "]"), std::string("[") + c.out + "]\n") << c.in;
    }
}

TEST(SceneFormatter, RefusesTextThatIsNotJson) {
    std::string out;
    std::string error;
    EXPECT_FALSE(SceneFormatter::Format(R"({"name": "A",})", out, error));
    EXPECT_FALSE(error.empty());
}
