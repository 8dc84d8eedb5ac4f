#pragma once
// A read-only JSON tree with lenient reads. Every read is total: a missing key, an index out of range
// or a node of another type than asked for reads as an empty (missing) node, an empty string, zero or
// the given fallback. Nothing here throws to the caller.
//
// Nodes share the parsed document: copying a node is cheap, and a node stays valid as long as any copy
// of it (or of any other node of the same document) lives, even after the parse result is gone.

#include <nlohmann/json_fwd.hpp>

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace eng {

struct JsonParseResult;

class JsonNode {
public:
    // The deepest nesting of arrays and objects that Parse accepts unless told otherwise.
    static constexpr int DefaultMaxDepth = 128;

    // Parses a complete JSON text (RFC 8259, UTF-8, no comments, nothing after the value). Arrays and
    // objects nested deeper than maxDepth levels are refused ("[[1]]" is two levels). The parser keeps
    // no recursion on the call stack, so hostile input cannot exhaust it.
    static JsonParseResult Parse(std::string_view text, int maxDepth = DefaultMaxDepth);

    // A missing node: what every failed look-up returns.
    JsonNode() = default;

    bool IsMissing() const { return value_ == nullptr; }
    bool IsNull() const;    // present and JSON null
    bool IsObject() const;
    bool IsArray() const;
    bool IsString() const;
    bool IsNumber() const;
    bool IsBool() const;

    // The member named key of an object; missing for anything else or when there is no such member.
    // When a text repeats a key, the last occurrence wins.
    JsonNode operator[](std::string_view key) const;
    // The element at index of an array; missing for anything else or when index is out of range.
    JsonNode operator[](std::size_t index) const;

    // A string's value (UTF-8, exactly as decoded). Numbers and booleans read as their JSON text
    // ("42", "-0.5", "1e+100", "true"), so a field that is sometimes sent as a number still reads well.
    // Null, missing, arrays and objects read as "".
    std::string AsString() const;
    // A number's value; fallback for anything that is not a number.
    double AsNumber(double fallback = 0.0) const;
    // A boolean's value; fallback for anything that is not a boolean.
    bool AsBool(bool fallback = false) const;

    // Element count of an array, member count of an object, 0 for anything else.
    std::size_t Size() const;
    // The elements of an array in order; empty for anything else.
    std::vector<JsonNode> AsArray() const;
    // The member names of an object in ascending byte order; empty for anything else.
    std::vector<std::string> Keys() const;

private:
    using Document = std::shared_ptr<const nlohmann::json>;

    JsonNode(Document document, const nlohmann::json* value) : document_(std::move(document)), value_(value) {}
    JsonNode Child(const nlohmann::json* value) const { return JsonNode(document_, value); }

    Document document_;                     // keeps the whole tree alive
    const nlohmann::json* value_ = nullptr; // this node inside it; null when missing
};

// What Parse gives back: the tree, or a missing root and a reason. The reason names the position and
// the kind of fault but never quotes the input, so it can be logged even when the text carries secrets.
struct JsonParseResult {
    JsonNode Root;
    std::string Error;

    bool Ok() const { return Error.empty(); }
};

} // namespace eng
