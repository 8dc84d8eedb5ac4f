#include "platform/json/JsonNode.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace {

using eng::JsonNode;

JsonNode ParseOrFail(std::string_view text) {
    eng::JsonParseResult result = JsonNode::Parse(text);
    EXPECT_TRUE(result.Ok()) << result.Error;
    return result.Root;
}

std::string Nested(int levels, const std::string& inner = "") {
    return std::string(levels, '[') + inner + std::string(levels, ']');
}

// ---- lenient reads --------------------------------------------------------------------------------

const char* const Document = R"({
    "name": "Ada", "count": 42, "ratio": -0.5, "huge": 1e100, "exact": 1.0, "on": true, "nothing": null,
    "list": [10, "x", {"k": "v"}],
    "object": {"inner": {"deep": "yes"}}
})";

struct LenientRead {
    const char* what;
    std::function<JsonNode(const JsonNode&)> path;
    bool missing;
    std::string text;
    std::size_t size;
};

class JsonLenientReadTest : public testing::TestWithParam<LenientRead> {};

TEST_P(JsonLenientReadTest, ReadsAsExpected) {
    const JsonNode root = ParseOrFail(Document);
    const LenientRead& read = GetParam();
    const JsonNode node = read.path(root);
    EXPECT_EQ(node.IsMissing(), read.missing);
    EXPECT_EQ(node.AsString(), read.text);
    EXPECT_EQ(node.Size(), read.size);
}

INSTANTIATE_TEST_SUITE_P(
    Reads, JsonLenientReadTest,
    testing::Values(
        LenientRead{"string member", [](const JsonNode& r) { return r["name"]; }, false, "Ada", 0},
        LenientRead{"integer reads as its text", [](const JsonNode& r) { return r["count"]; }, false, "42", 0},
        LenientRead{"fraction reads as its text", [](const JsonNode& r) { return r["ratio"]; }, false, "-0.5", 0},
        LenientRead{"large number", [](const JsonNode& r) { return r["huge"]; }, false, "1e+100", 0},
        LenientRead{"float stays a float", [](const JsonNode& r) { return r["exact"]; }, false, "1.0", 0},
        LenientRead{"boolean reads as its text", [](const JsonNode& r) { return r["on"]; }, false, "true", 0},
        LenientRead{"null is present but empty", [](const JsonNode& r) { return r["nothing"]; }, false, "", 0},
        LenientRead{"missing key", [](const JsonNode& r) { return r["absent"]; }, true, "", 0},
        LenientRead{"look-ups below a missing key",
                    [](const JsonNode& r) { return r["absent"]["deeper"][std::size_t{3}]; }, true, "", 0},
        LenientRead{"key lookup on null", [](const JsonNode& r) { return r["nothing"]["k"]; }, true, "", 0},
        LenientRead{"array element", [](const JsonNode& r) { return r["list"][1]; }, false, "x", 0},
        LenientRead{"member of an array element", [](const JsonNode& r) { return r["list"][2]["k"]; }, false, "v", 0},
        LenientRead{"index just past the end", [](const JsonNode& r) { return r["list"][3]; }, true, "", 0},
        LenientRead{"index wrapped from -1", [](const JsonNode& r) { return r["list"][static_cast<std::size_t>(-1)]; },
                    true, "", 0},
        LenientRead{"key lookup on an array", [](const JsonNode& r) { return r["list"]["k"]; }, true, "", 0},
        LenientRead{"index on an object", [](const JsonNode& r) { return r["object"][std::size_t{0}]; }, true, "", 0},
        LenientRead{"index on a string", [](const JsonNode& r) { return r["name"][std::size_t{0}]; }, true, "", 0},
        LenientRead{"key lookup on a string", [](const JsonNode& r) { return r["name"]["length"]; }, true, "", 0},
        LenientRead{"key lookup on a number", [](const JsonNode& r) { return r["count"]["x"]; }, true, "", 0},
        LenientRead{"string read of an object", [](const JsonNode& r) { return r["object"]; }, false, "", 1},
        LenientRead{"string read of an array", [](const JsonNode& r) { return r["list"]; }, false, "", 3},
        LenientRead{"nested object", [](const JsonNode& r) { return r["object"]["inner"]["deep"]; }, false, "yes", 0},
        LenientRead{"the missing node itself", [](const JsonNode&) { return JsonNode(); }, true, "", 0}),
    [](const testing::TestParamInfo<LenientRead>& info) {
        std::string name;
        for (const char* c = info.param.what; *c; ++c) name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
        return name;
    });

TEST(JsonNodeTest, TypeQueriesNameExactlyOneKind) {
    const JsonNode root = ParseOrFail(Document);
    struct Kind {
        const char* key;
        bool object, array, string, number, boolean, null;
    };
    for (const Kind& kind : std::vector<Kind>{{"object", true, false, false, false, false, false},
                                              {"list", false, true, false, false, false, false},
                                              {"name", false, false, true, false, false, false},
                                              {"ratio", false, false, false, true, false, false},
                                              {"on", false, false, false, false, true, false},
                                              {"nothing", false, false, false, false, false, true},
                                              {"absent", false, false, false, false, false, false}}) {
        const JsonNode node = root[kind.key];
        EXPECT_EQ(node.IsObject(), kind.object) << kind.key;
        EXPECT_EQ(node.IsArray(), kind.array) << kind.key;
        EXPECT_EQ(node.IsString(), kind.string) << kind.key;
        EXPECT_EQ(node.IsNumber(), kind.number) << kind.key;
        EXPECT_EQ(node.IsBool(), kind.boolean) << kind.key;
        EXPECT_EQ(node.IsNull(), kind.null) << kind.key;
    }
}

TEST(JsonNodeTest, NumbersAndBooleansFallBackWhenTheNodeIsOfAnotherKind) {
    const JsonNode root = ParseOrFail(Document);
    EXPECT_EQ(root["count"].AsNumber(), 42.0);
    EXPECT_EQ(root["ratio"].AsNumber(7.0), -0.5);
    EXPECT_EQ(root["name"].AsNumber(7.0), 7.0);
    EXPECT_EQ(root["absent"].AsNumber(), 0.0);
    EXPECT_TRUE(root["on"].AsBool());
    EXPECT_TRUE(root["count"].AsBool(true));
    EXPECT_FALSE(root["nothing"].AsBool());
    EXPECT_FALSE(ParseOrFail("false").AsBool(true));
}

TEST(JsonNodeTest, ArraysAndObjectsListTheirContents) {
    const JsonNode root = ParseOrFail(R"({"list": [3, "b", [1]], "object": {"zeta": 1, "alpha": 2, "mid": 3}})");

    const std::vector<JsonNode> elements = root["list"].AsArray();
    ASSERT_EQ(elements.size(), 3u);
    EXPECT_EQ(elements[0].AsString(), "3");
    EXPECT_EQ(elements[1].AsString(), "b");
    EXPECT_EQ(elements[2].Size(), 1u);

    EXPECT_EQ(root["object"].Keys(), (std::vector<std::string>{"alpha", "mid", "zeta"}));
    EXPECT_TRUE(root["object"].AsArray().empty());
    EXPECT_TRUE(root["list"].Keys().empty());
    EXPECT_TRUE(root["absent"].AsArray().empty());
}

TEST(JsonNodeTest, RepeatedKeyTakesTheLastValue) {
    EXPECT_EQ(ParseOrFail(R"({"a": 1, "a": 2})")["a"].AsString(), "2");
}

TEST(JsonNodeTest, AuthoredTextRefusesARepeatedMemberAndPointsAtIt) {
    const eng::JsonParseResult result =
        JsonNode::ParseAuthored(R"({"objects": [{"name": "A", "children": [], "s3cr3t": 1, "children": [1]}]})");
    EXPECT_FALSE(result.Ok());
    EXPECT_EQ(result.Error, "malformed JSON: a member name appears twice in one object");
    EXPECT_EQ(result.ErrorPath, (std::vector<std::string>{"objects", "0", "children"}));
    // The same name in different objects is no repetition.
    EXPECT_TRUE(JsonNode::ParseAuthored(R"({"a": {"name": 1}, "b": {"name": 2}, "name": 3})").Ok());
}

TEST(JsonNodeTest, NodesOutliveTheParseResult) {
    JsonNode kept;
    std::vector<JsonNode> elements;
    {
        eng::JsonParseResult result = JsonNode::Parse(R"({"a": {"b": "kept"}, "list": ["one", "two"]})");
        kept = result.Root["a"]["b"];
        elements = result.Root["list"].AsArray();
    }
    EXPECT_EQ(kept.AsString(), "kept");
    ASSERT_EQ(elements.size(), 2u);
    EXPECT_EQ(elements[1].AsString(), "two");
}

// ---- malformed text -------------------------------------------------------------------------------

class JsonMalformedTest : public testing::TestWithParam<std::string> {};

TEST_P(JsonMalformedTest, GivesAMissingRootAndAReason) {
    const eng::JsonParseResult result = JsonNode::Parse(GetParam());
    EXPECT_FALSE(result.Ok());
    EXPECT_FALSE(result.Error.empty());
    EXPECT_TRUE(result.Root.IsMissing());
    EXPECT_EQ(result.Root["a"].AsString(), "");
}

INSTANTIATE_TEST_SUITE_P(Texts, JsonMalformedTest,
                         testing::Values("", "   ", "{", "[1,]", "[1 2]", R"({"a" 1})", "{'a': 1}", R"({"a": 1,})",
                                         "[1] x", "tru", "nul", R"("unterminated)", R"("bad \q escape")", "01",
                                         "NaN", "-", "1.", "// comment\n1", "\"\xff\"", "\"\xc3\"",
                                         R"("\ud800")", "\"line\nbreak\"", "1e400", "{\"a\":}", "]"));

TEST(JsonMalformedTest, ReasonGivesThePositionButNeverQuotesTheInput) {
    struct Case {
        std::string text;
        std::string reason;
    };
    for (const Case& c : std::vector<Case>{
             {"[1,\n  s3cr3t]", "malformed JSON at line 2, column 3"},
             {R"({"token": "s3cr3t)", "malformed JSON: the text ends too early"},
             {"{\"token\": \"s3cr3t\x01\"}", "malformed JSON at line 1, column 18"},
             {"[1e999999]", "malformed JSON at line 1, column 9: number out of range"},
             {"[1] s3cr3t", "malformed JSON at line 1, column 5"},
         }) {
        EXPECT_EQ(JsonNode::Parse(c.text).Error, c.reason) << c.text;
    }
}

// ---- nesting limit --------------------------------------------------------------------------------

struct DepthCase {
    std::string text;
    int maxDepth;
    bool ok;
};

void PrintTo(const DepthCase& c, std::ostream* out) {
    *out << c.text.size() << " bytes starting " << c.text.substr(0, 12) << ", limit " << c.maxDepth;
}

class JsonDepthTest : public testing::TestWithParam<DepthCase> {};

TEST_P(JsonDepthTest, RefusesNestingDeeperThanTheLimit) {
    const DepthCase& c = GetParam();
    const eng::JsonParseResult result = JsonNode::Parse(c.text, c.maxDepth);
    EXPECT_EQ(result.Ok(), c.ok) << result.Error;
    EXPECT_EQ(result.Root.IsMissing(), !c.ok);
    if (!c.ok) {
        EXPECT_EQ(result.Error, "JSON nested deeper than " + std::to_string(c.maxDepth) + " levels");
    }
}

INSTANTIATE_TEST_SUITE_P(
    Limits, JsonDepthTest,
    testing::Values(DepthCase{Nested(128, "1"), JsonNode::DefaultMaxDepth, true},
                    DepthCase{Nested(129, "1"), JsonNode::DefaultMaxDepth, false},
                    DepthCase{R"({"a": {"b": [1]}})", 3, true},
                    DepthCase{R"({"a": {"b": [[]]}})", 3, false},
                    DepthCase{R"([{}, [], {"a": []}])", 3, true},
                    DepthCase{"\"scalar\"", 0, true},
                    DepthCase{"[]", 0, false},
                    DepthCase{std::string(100000, '['), JsonNode::DefaultMaxDepth, false},
                    DepthCase{Nested(100000), 100000, true}));

TEST(JsonDepthTest, HostileNestingOfAnyShapeIsRefusedWithoutExhaustingTheStack) {
    std::string objects;
    for (int i = 0; i < 100000; ++i) objects += R"({"a":)";
    EXPECT_EQ(JsonNode::Parse(objects).Error, "JSON nested deeper than 128 levels");

    // Deep trees within a raised limit are built and torn down without recursion as well.
    const eng::JsonParseResult deep = JsonNode::Parse(Nested(100000, "\"bottom\""), 100000);
    ASSERT_TRUE(deep.Ok()) << deep.Error;
    JsonNode node = deep.Root;
    for (int i = 0; i < 100000; ++i) node = node[std::size_t{0}];
    EXPECT_EQ(node.AsString(), "bottom");
}

// ---- UTF-8 ----------------------------------------------------------------------------------------

struct Utf8Case {
    std::string json;
    std::string value;
};

class JsonUtf8Test : public testing::TestWithParam<Utf8Case> {};

TEST_P(JsonUtf8Test, StringsKeepTheirExactBytes) {
    const JsonNode root = ParseOrFail(R"({"value": )" + GetParam().json + "}");
    EXPECT_EQ(root["value"].AsString(), GetParam().value);
}

INSTANTIATE_TEST_SUITE_P(
    Strings, JsonUtf8Test,
    testing::Values(Utf8Case{"\"h\xc3\xa9llo w\xc3\xb6rld\"", "h\xc3\xa9llo w\xc3\xb6rld"},
                    Utf8Case{"\"\xe6\x97\xa5\xe6\x9c\xac\xe8\xaa\x9e \xe2\x80\x94 \xf0\x9f\x8e\x89\"",
                             "\xe6\x97\xa5\xe6\x9c\xac\xe8\xaa\x9e \xe2\x80\x94 \xf0\x9f\x8e\x89"},
                    Utf8Case{R"("\u00e9")", "\xc3\xa9"},
                    Utf8Case{R"("\ud83c\udf89")", "\xf0\x9f\x8e\x89"},
                    Utf8Case{R"("tab\tquote\"slash\\\/")", "tab\tquote\"slash\\/"},
                    Utf8Case{R"("nul\u0000inside")", std::string("nul\0inside", 10)}));

TEST(JsonUtf8Test, KeysMatchByExactBytes) {
    const JsonNode root = ParseOrFail("{\"\xd0\xba\xd0\xbb\xd1\x8e\xd1\x87\": \"\xd0\xb4\xd0\xb0\", \"e\xcc\x81\": 1}");
    EXPECT_EQ(root["\xd0\xba\xd0\xbb\xd1\x8e\xd1\x87"].AsString(), "\xd0\xb4\xd0\xb0");
    EXPECT_EQ(root["e\xcc\x81"].AsString(), "1");
    EXPECT_TRUE(root["\xc3\xa9"].IsMissing()) << "no Unicode normalisation: U+00E9 is not e + U+0301";
}

// ---- whole numbers --------------------------------------------------------------------------------

TEST(JsonNodeTest, AsIntegerGivesExactWholeNumbersAndNothingThatWouldOverflow) {
    struct Case {
        const char* text;
        std::optional<std::int64_t> expected;
    };
    const Case cases[] = {
        {"7", 7},
        {"-7", -7},
        {"2.0", 2},
        {"1e3", 1000},
        {"9223372036854775807", INT64_MAX},
        {"-9223372036854775808", INT64_MIN},
        {"9223372036854775808", std::nullopt},   // one past the largest: read as unsigned by the parser
        {"18446744073709551615", std::nullopt},
        {"9.3e18", std::nullopt},                // a float beyond the range
        {"1e300", std::nullopt},
        {"-1e300", std::nullopt},
        {"0.5", std::nullopt},
        {"\"5\"", std::nullopt},
        {"true", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ParseOrFail(c.text).AsInteger(), c.expected);
    }
}

// ---- building and writing --------------------------------------------------------------------------

TEST(JsonNodeTest, BuiltValuesWriteAsJsonAndReadBack) {
    JsonNode list = JsonNode::Array();
    list.Append(JsonNode::Integer(1)).Append(JsonNode::Number(0.5)).Append(JsonNode::String("a\"b")).Append(JsonNode());
    JsonNode root = JsonNode::Object();
    root.Set("list", list).Set("on", JsonNode::Bool(true)).Set("none", JsonNode::Null()).Set("on", JsonNode::Bool(false));
    EXPECT_EQ(root.Dump(), R"({"list":[1,0.5,"a\"b",null],"none":null,"on":false})");
    EXPECT_EQ(ParseOrFail(root.Dump(2))["list"][2].AsString(), "a\"b");
    EXPECT_EQ(JsonNode().Dump(), "null");
    EXPECT_EQ(JsonNode::String("bad \xff byte").Dump(), "\"bad \xef\xbf\xbd byte\"");  // never throws on bad UTF-8
}

TEST(JsonNodeTest, ChangingANodeIsNeverSeenThroughAnotherNode) {
    const JsonNode parsed = ParseOrFail(R"({"inner": {"k": 1}})");
    JsonNode inner = parsed["inner"];
    inner.Set("k", JsonNode::Integer(2));
    EXPECT_EQ(inner["k"].AsNumber(), 2);
    EXPECT_EQ(parsed["inner"]["k"].AsNumber(), 1);

    JsonNode a = JsonNode::Array();
    JsonNode b = a;
    a.Append(JsonNode::Integer(1));
    EXPECT_EQ(a.Size(), 1u);
    EXPECT_EQ(b.Size(), 0u);

    // A child appended is a copy: changing the child afterwards leaves the parent alone.
    JsonNode child = JsonNode::Object();
    JsonNode parent = JsonNode::Array();
    parent.Append(child);
    child.Set("x", JsonNode::Integer(1));
    EXPECT_EQ(parent[0].Size(), 0u);
}

TEST(JsonNodeTest, IsSameNodeComparesIdentityNotValue) {
    const JsonNode root = ParseOrFail(R"([{"a": 1}, {"a": 1}])");
    EXPECT_TRUE(root[0].IsSameNode(root[0]));
    EXPECT_FALSE(root[0].IsSameNode(root[1]));
    EXPECT_FALSE(JsonNode().IsSameNode(JsonNode()));
}

// ---- where a parse stopped ----------------------------------------------------------------------------

TEST(JsonMalformedTest, ErrorPathAndPartialTreeShowWhereTheParseStopped) {
    struct Case {
        const char* text;
        std::vector<std::string> path;
    };
    const Case cases[] = {
        {R"({"objects": [{"name": "A", "transform": {"position": [1e400]}}]})", {"objects", "0", "transform", "position", "0"}},
        {R"({"a": [1, 2, {"b": [3, x]}]})", {"a", "2", "b", "1"}},
        {R"([[1], [2], 1e999])", {"2"}},
        {"1e999", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const eng::JsonParseResult result = JsonNode::Parse(c.text);
        EXPECT_FALSE(result.Ok());
        EXPECT_EQ(result.ErrorPath, c.path);
    }
    const eng::JsonParseResult result = JsonNode::Parse(R"({"objects": [{"name": "A", "x": [1e400]}]})");
    EXPECT_EQ(result.Partial["objects"][0]["name"].AsString(), "A");
    EXPECT_TRUE(result.Root.IsMissing());
}

// ---- streamed elements --------------------------------------------------------------------------------

TEST(JsonStreamedTest, EachElementOfTheRootArrayIsHandedOverInOrderAndNoneIsKept) {
    struct Case {
        const char* text;
        std::vector<std::string> handed;  // each element, as JSON
        bool ok;
    };
    const Case cases[] = {
        {R"({"before": 1, "records": [{"name": "a", "tags": [1, {"x": 2}]}, "b", 3, [4], null], "after": {"records": [9]}})",
         {R"({"name":"a","tags":[1,{"x":2}]})", R"("b")", "3", "[4]", "null"}, true},
        {R"({"records": []})", {}, true},
        {R"({"records": {"name": "not an array"}})", {}, true},
        {R"([{"records": [1]}])", {}, true},
        {R"({"records": [1], "records": [2]})", {"1", "2"}, true},
        {R"({"records": [{"a": 1}, {"b": x}]})", {R"({"a":1})"}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::vector<std::string> handed;
        const eng::JsonParseResult result = JsonNode::ParseElements(c.text, "records", [&](const JsonNode& e) { handed.push_back(e.Dump()); });
        EXPECT_EQ(handed, c.handed);
        EXPECT_EQ(result.Ok(), c.ok);
        if (c.ok && result.Root["records"].IsArray()) {
            EXPECT_EQ(result.Root["records"].Size(), 0u) << "nothing kept";
        }
    }
    // Elsewhere in the tree everything stays, and a fault inside the list still says where it is.
    const eng::JsonParseResult kept = JsonNode::ParseElements(R"({"after": {"records": [9]}, "records": [1]})", "records", [](const JsonNode&) {});
    EXPECT_EQ(kept.Root["after"]["records"][0].AsNumber(), 9);
    const eng::JsonParseResult stopped = JsonNode::ParseElements(R"({"records": [1, 2, [3, x]]})", "records", [](const JsonNode&) {});
    EXPECT_EQ(stopped.ErrorPath, (std::vector<std::string>{"records", "2", "1"}));
}

} // namespace
