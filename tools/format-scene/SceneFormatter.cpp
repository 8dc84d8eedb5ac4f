/*
 * Rewrites JSON text in one fixed layout: known keys first in a set order, the others after them
 * in byte order, two spaces per level, and arrays of simple values on one line. Format parses the
 * text, guesses the root's role from its members and starts WriteValue, which calls itself through
 * WriteObject and WriteArray. The role travels down with the recursion and only affects key order,
 * never which values are written. The functions append to one output string and keep no state
 * between calls.
 */
#include "tools/format-scene/SceneFormatter.h"

#include "platform/json/JsonNode.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <vector>

namespace tools {
namespace {

using eng::JsonNode;

// What an object is, by where it stands in the file; it decides which keys lead.
enum class Role { Plain, Scene, GameObject, Transform, Component };

// The lists are static because callers get a reference. Plain yields the empty list, which leaves
// the keys in byte order.
const std::vector<std::string>& LeadingKeys(Role role) {
    static const std::vector<std::string> none;
    static const std::vector<std::string> scene{"name", "layers", "objects"};
    static const std::vector<std::string> object{"name",      "template",  "tag",        "layer",   "active",
                                                 "transform", "overrides", "components", "children"};
    static const std::vector<std::string> transform{"position", "rotation", "scale"};
    static const std::vector<std::string> component{"type", "enabled"};
    switch (role) {
    case Role::Scene: return scene;
    case Role::GameObject: return object;
    case Role::Transform: return transform;
    case Role::Component: return component;
    case Role::Plain: break;
    }
    return none;
}

// The role of the members of `key` inside an object of role `parent`, or of its array's elements.
Role ChildRole(Role parent, const std::string& key) {
    // The array and its elements share one role, since WriteArray passes its own on unchanged.
    if (parent == Role::Scene && key == "objects") return Role::GameObject;
    if (parent == Role::GameObject) {
        if (key == "children") return Role::GameObject;
        if (key == "components") return Role::Component;
        if (key == "transform") return Role::Transform;
    }
    // Plain is final: nothing below it gets another role. A "children" key inside a component's
    // own data is therefore ordered like any other.
    return Role::Plain;
}

// Returns each key of the object exactly once. For a game object with active, children, name and
// zeta the result is name, active, children, zeta. Leading keys the object lacks are skipped, not
// added.
std::vector<std::string> OrderedKeys(const JsonNode& object, Role role) {
    std::vector<std::string> keys = object.Keys();  // ascending byte order
    std::vector<std::string> ordered;
    for (const std::string& lead : LeadingKeys(role)) {
        if (std::find(keys.begin(), keys.end(), lead) != keys.end()) ordered.push_back(lead);
    }
    for (const std::string& key : keys) {
        if (std::find(ordered.begin(), ordered.end(), key) == ordered.end()) ordered.push_back(key);
    }
    return ordered;
}

void WriteString(std::string_view s, std::string& out) {
    out += '"';
    for (char c : s) {
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        case '\b': out += "\\b"; break;
        case '\f': out += "\\f"; break;
        default:
            if (static_cast<unsigned char>(c) < 0x20) {
                char escape[8];
                std::snprintf(escape, sizeof escape, "\\u%04x", static_cast<unsigned>(static_cast<unsigned char>(c)));
                out += escape;
            } else {
                out += c;  // UTF-8 passes through as it is
            }
        }
    }
    out += '"';
}

void WriteNumber(const JsonNode& number, std::string& out) {
    const double v = number.AsNumber();
    // Negative zero keeps its sign only as a fraction: the JSON reader takes "-0" for the integer 0.
    if (v == 0.0 && std::signbit(v)) {
        out += "-0.0";
        return;
    }
    // Large enough for both forms: a 64-bit integer takes at most 20 characters, the shortest text
    // of a double at most 24.
    char buffer[32];
    // Whole numbers exactly (beyond 2^53 a double would round them), the rest in the shortest text
    // that reads back to the same double.
    const std::optional<std::int64_t> whole = number.AsInteger();
    auto result = whole ? std::to_chars(buffer, buffer + sizeof buffer, *whole) : std::to_chars(buffer, buffer + sizeof buffer, v);
    // to_chars writes no terminating null, so the end it returns marks how much to append.
    out.append(buffer, result.ptr);
}

bool IsPlain(const JsonNode& v) { return !v.IsArray() && !v.IsObject(); }

// Declared ahead because arrays and objects write their members through it, while it calls both of
// them.
void WriteValue(const JsonNode& v, Role role, int depth, std::string& out);

void Indent(int depth, std::string& out) { out.append(static_cast<std::size_t>(depth) * 2, ' '); }

void WriteArray(const JsonNode& v, Role role, int depth, std::string& out) {
    std::vector<JsonNode> items = v.AsArray();
    if (items.empty()) {
        out += "[]";
        return;
    }
    // A single nested array or object puts every item on its own line: [[1, 2], [3, 4]] gets two
    // inner lines, each pair staying on one.
    bool oneLine = std::all_of(items.begin(), items.end(), IsPlain);
    out += oneLine ? "[" : "[\n";
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (!oneLine) Indent(depth + 1, out);
        WriteValue(items[i], role, depth + 1, out);
        if (i + 1 < items.size()) out += oneLine ? ", " : ",\n";
    }
    if (!oneLine) {
        out += '\n';
        Indent(depth, out);
    }
    out += ']';
}

// The caller has already written the indent or the key, so the opening brace goes where the text
// stands. `depth` is the level of the closing brace; members sit one deeper.
void WriteObject(const JsonNode& v, Role role, int depth, std::string& out) {
    std::vector<std::string> keys = OrderedKeys(v, role);
    if (keys.empty()) {
        out += "{}";
        return;
    }
    out += "{\n";
    for (std::size_t i = 0; i < keys.size(); ++i) {
        Indent(depth + 1, out);
        WriteString(keys[i], out);
        out += ": ";
        WriteValue(v[keys[i]], ChildRole(role, keys[i]), depth + 1, out);
        out += i + 1 < keys.size() ? ",\n" : "\n";
    }
    Indent(depth, out);
    out += '}';
}

void WriteValue(const JsonNode& v, Role role, int depth, std::string& out) {
    if (v.IsObject()) {
        WriteObject(v, role, depth, out);
    } else if (v.IsArray()) {
        WriteArray(v, role, depth, out);
    } else if (v.IsString()) {
        WriteString(v.AsString(), out);
    } else if (v.IsNumber()) {
        WriteNumber(v, out);
    } else if (v.IsBool()) {
        out += v.AsBool() ? "true" : "false";
    } else {
        out += "null";
    }
}

} // namespace

bool SceneFormatter::Format(std::string_view text, std::string& formatted, std::string& error) {
    eng::JsonParseResult parsed = JsonNode::ParseAuthored(text);
    if (!parsed.Ok()) {
        // On failure only `error` is set, and `formatted` keeps what it held. On success it is the
        // other way round.
        error = parsed.Error;
        return false;
    }
    const JsonNode& root = parsed.Root;
    // A scene file lists its objects; a template file is one object; anything else (a material) is plain.
    Role role = root["objects"].IsArray() ? Role::Scene : root["name"].IsString() ? Role::GameObject : Role::Plain;
    formatted.clear();
    WriteValue(root, role, 0, formatted);
    // The writers end without a line break, so the file's single closing newline is added here.
    formatted += '\n';
    return true;
}

} // namespace tools
