#pragma once
// The engine's JSON value: a tree with lenient reads, and a small set of builders for values the
// engine writes (dumps, defaults). Every read is total: a missing key, an index out of range or a node
// of another type than asked for reads as an empty (missing) node, an empty string, zero or the given
// fallback. Nothing here throws to the caller.
//
// Nodes share their document: copying a node is cheap, and a node stays valid as long as any copy of
// it (or of any other node of the same document) lives, even after the parse result is gone. Changing
// a node (Set, Append) first gives it a document of its own when it shares one, so a change is never
// seen through another node.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace eng {

struct JsonParseResult;
struct JsonDocument;

class JsonNode {
public:
    // The deepest nesting of arrays and objects that Parse accepts unless told otherwise.
    static constexpr int DefaultMaxDepth = 128;

    // Parses a complete JSON text (RFC 8259, UTF-8, no comments, nothing after the value). Arrays and
    // objects nested deeper than maxDepth levels are refused ("[[1]]" is two levels). The parser keeps
    // no recursion on the call stack, so hostile input cannot exhaust it.
    // A member name repeated in one object takes the later value.
    static JsonParseResult Parse(std::string_view text, int maxDepth = DefaultMaxDepth);
    // Parses a file people write (a scene, a template, an input script): as Parse, but a member name
    // repeated in one object is refused, since the first value would be lost without a word.
    static JsonParseResult ParseAuthored(std::string_view text);
    // Parses as Parse, but hands each element of the array that is the root object's member named
    // arrayKey to `element` as soon as it has been read, and keeps none of them (the result holds
    // that member as an empty array): a long list costs the memory of one element, not of a tree.
    // A repeated arrayKey hands over the elements of each array. Elements handed over before a
    // fault in the text are not taken back: the caller drops them when the result is not Ok.
    static JsonParseResult ParseElements(std::string_view text, std::string_view arrayKey,
                                         const std::function<void(const JsonNode&)>& element, int maxDepth = DefaultMaxDepth);

    // A missing node: what every failed look-up returns.
    JsonNode() = default;

    // Values to build with. A missing node given to Set or Append is stored as null.
    static JsonNode Null();
    static JsonNode Bool(bool value);
    static JsonNode Number(double value);
    static JsonNode Integer(std::int64_t value);
    static JsonNode String(std::string value);
    static JsonNode Array();
    static JsonNode Object();

    // Adds an element to an array (a node that is not an array becomes an empty one first).
    JsonNode& Append(JsonNode value);
    // Sets the member named key of an object (a node that is not an object becomes an empty one first).
    JsonNode& Set(std::string_view key, JsonNode value);

    // The node as JSON text: compact for indent < 0, else pretty with that many spaces per level.
    // Bytes that are not UTF-8 are written as U+FFFD. A missing node writes as "null".
    std::string Dump(int indent = -1) const;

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
    // A whole number's exact value (1, -7, 2.0, 1e3), when it fits a 64-bit signed integer; nothing
    // for fractions, numbers out of that range and anything that is not a number.
    std::optional<std::int64_t> AsInteger() const;
    // A boolean's value; fallback for anything that is not a boolean.
    bool AsBool(bool fallback = false) const;

    // Element count of an array, member count of an object, 0 for anything else.
    std::size_t Size() const;
    // The elements of an array in order; empty for anything else.
    std::vector<JsonNode> AsArray() const;
    // The member names of an object in ascending byte order; empty for anything else.
    std::vector<std::string> Keys() const;
    // The members of an object in ascending byte order of their names; empty for anything else.
    std::vector<std::pair<std::string, JsonNode>> Members() const;

    // Both are the very same node of the same document (not merely equal values).
    bool IsSameNode(const JsonNode& other) const { return value_ == other.value_ && value_ != nullptr; }

private:
    friend struct JsonDocument;

    static JsonParseResult ParseText(std::string_view text, int maxDepth, bool refuseRepeatedMembers,
                                     std::string_view streamedKey = {}, const std::function<void(const JsonNode&)>* streamed = nullptr);

    JsonNode(std::shared_ptr<JsonDocument> document, const void* value) : document_(std::move(document)), value_(value) {}
    JsonNode Child(const void* value) const { return JsonNode(document_, value); }
    // Makes this node the root of a document no other node shares, for changing it.
    void Own();

    std::shared_ptr<JsonDocument> document_; // keeps the whole tree alive
    const void* value_ = nullptr;            // this node inside it; null when missing
};

// What Parse gives back: the tree, or a missing root and a reason. The reason names the position and
// the kind of fault but never quotes the input, so it can be logged even when the text carries secrets.
struct JsonParseResult {
    JsonNode Root;
    std::string Error;
    // Where a failed parse stopped, as member names and element indexes from the root down (e.g.
    // {"objects", "0", "transform", "position", "0"}), and the part of the tree read until then. Unlike
    // Error these carry text from the input: show them only where the input is no secret.
    std::vector<std::string> ErrorPath;
    JsonNode Partial;

    bool Ok() const { return Error.empty(); }
};

} // namespace eng
