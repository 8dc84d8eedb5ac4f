/*
 * Parses JSON text into a tree with nlohmann's event parser and gives out nodes that pair shared
 * ownership of a whole document with a pointer to one value in it. The public parse calls meet in
 * ParseText, which runs a TreeBuilder over the text and wraps the finished or partial tree in a
 * new document. Reads test a value's type before touching it, so a missing node or a wrong type
 * gives an empty result. Changes first make the node the sole holder of its own root, which keeps
 * the pointers inside other nodes valid.
 */
#include "platform/json/JsonNode.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <limits>
#include <new>

namespace eng {

using Json = nlohmann::json;

// Defined here so that the header can do with a forward declaration and an untyped pointer, which
// keeps nlohmann out of its includers.
struct JsonDocument {
    Json root;

    // The pointer must be non-null and come from a Json, since the cast checks nothing; callers
    // test value_ first.
    static const Json& Of(const void* value) { return *static_cast<const Json*>(value); }
    static JsonNode Make(Json value) {
        auto document = std::make_shared<JsonDocument>(JsonDocument{std::move(value)});
        // Taken before the call below: argument order is unspecified, so reading document there
        // could happen after it was moved from.
        const Json* root = &document->root;
        return JsonNode(std::move(document), root);
    }
    // The node's value, moved out when no other node can see it, else copied.
    static Json Take(JsonNode& node) {
        // A missing node has no value to copy, so it is stored as null.
        if (!node.value_) return Json(nullptr);
        // Both tests matter: a sole holder may still point at a child, and then only that subtree
        // is copied.
        if (node.document_.use_count() == 1 && node.value_ == &node.document_->root) {
            Json value = std::move(node.document_->root);
            node = JsonNode();
            return value;
        }
        return Of(node.value_);
    }
};

namespace {

// Builds the tree from the parser's events on a heap stack of open containers, and stops the parse as
// soon as the nesting goes deeper than allowed. (nlohmann's callback parser is avoided on purpose: it
// rescans a container's elements each time a child closes, which is quadratic on hostile input.)
//
// Streamed, the builder hands each finished element of the root object's array member `streamedKey`
// to a callback and takes it out of the tree again.
class TreeBuilder final : public nlohmann::json_sax<Json> {
public:
    using Streamed = std::function<void(const JsonNode&)>;

    TreeBuilder(std::string_view text, int maxDepth, bool refuseRepeatedMembers, std::string_view streamedKey, const Streamed* streamed)
        : text_(text), maxDepth_(maxDepth), refuseRepeatedMembers_(refuseRepeatedMembers), streamedKey_(streamedKey), streamed_(streamed) {}

    Json& Root() { return root_; }
    const std::string& Error() const { return error_; }

    bool null() override { return Add(Json(nullptr)); }
    bool boolean(bool value) override { return Add(Json(value)); }
    bool number_integer(number_integer_t value) override { return Add(Json(value)); }
    bool number_unsigned(number_unsigned_t value) override { return Add(Json(value)); }
    bool number_float(number_float_t value, const string_t&) override { return Add(Json(value)); }
    bool string(string_t& value) override { return Add(Json(std::move(value))); }
    bool binary(binary_t& value) override { return Add(Json::binary(std::move(value))); }

    bool start_object(std::size_t) override { return Open(Json::value_t::object); }
    bool start_array(std::size_t) override { return Open(Json::value_t::array); }
    bool end_object() override { return Close(); }
    bool end_array() override { return Close(); }

    bool key(string_t& name) override {
        // Recorded before the repeat check, so the path of a refused member ends with its name.
        openKeys_.back() = name;
        Json& object = *open_.back();
        // Must come before object[name] below, which inserts the name and would make every member
        // look repeated.
        if (refuseRepeatedMembers_ && object.contains(name)) {
            error_ = "malformed JSON: a member name appears twice in one object";
            return false;
        }
        // std::map assignment: a repeated key keeps its place and takes the later value.
        memberSlot_ = &object[name];
        return true;
    }

    // Member names and element indexes from the root to where the parser is.
    std::vector<std::string> Path() const {
        // An array's size already counts an element that is still open, hence the minus one for
        // every container but the innermost. With two elements done and a third open, 3 - 1 gives
        // "2"; if the fault comes before the third is placed, the size itself gives "2". Elements
        // handed over have left the array, so their count is added back.
        std::vector<std::string> path;
        for (std::size_t i = 0; i < open_.size(); ++i) {
            const std::size_t handedOver = open_[i] == streamedArray_ ? handedOver_ : 0;
            path.push_back(open_[i]->is_array() ? std::to_string(handedOver + open_[i]->size() - (i + 1 < open_.size() ? 1 : 0))
                                                : openKeys_[i]);
        }
        return path;
    }

    bool parse_error(std::size_t position, const std::string&, const Json::exception& fault) override {
        // The parser's own message quotes the offending input; the reason given out must not.
        const bool numberTooLarge = fault.id == 406;
        // The parser also counts its read of the end of input, so a position beyond the text means
        // that the text ran out.
        if (position > text_.size() && !numberTooLarge) {
            error_ = "malformed JSON: the text ends too early";
        } else {
            error_ = "malformed JSON at " + Where(position);
            if (numberTooLarge) error_ += ": number out of range";
        }
        return false;
    }

private:
    // Takes scalars, which are complete at once; containers go through Open and are handed over
    // only when Close has finished them.
    bool Add(Json value) {
        Place(std::move(value));
        if (!open_.empty() && open_.back() == streamedArray_) HandOver();
        return true;
    }

    // The streamed array's element just finished goes to the callback and out of the tree.
    void HandOver() {
        // The element gets a document of its own, so the callback may keep the node after the
        // array has dropped it.
        JsonNode element = JsonDocument::Make(std::move(streamedArray_->back()));
        streamedArray_->get_ref<Json::array_t&>().pop_back();
        ++handedOver_;
        (*streamed_)(element);
    }

    // Puts a finished value where the parser is: the root, the next array element or the pending member.
    Json* Place(Json value) {
        if (open_.empty()) {
            root_ = std::move(value);
            return &root_;
        }
        Json& container = *open_.back();
        if (container.is_array()) {
            container.push_back(std::move(value));
            return &container.back();
        }
        *memberSlot_ = std::move(value);
        return memberSlot_;
    }

    // The depth check runs before anything is placed. With maxDepth 1, "[[1]]" opens the outer
    // array and is refused at the inner one, with path "0". A limit of 0 still lets a lone scalar
    // through.
    bool Open(Json::value_t type) {
        if (static_cast<long long>(open_.size()) >= maxDepth_) {
            error_ = "JSON nested deeper than " + std::to_string(maxDepth_) + " levels";
            return false;
        }
        // The empty container enters the tree before its children are read, so a failed parse
        // leaves what was read so far in the partial tree.
        Json* opened = Place(Json(type));
        // Matches only a direct member of the root object; an array of the same name deeper down
        // is built as usual. A repeated key passes here again and restarts the count.
        if (streamed_ && type == Json::value_t::array && open_.size() == 1 && open_[0]->is_object() && openKeys_[0] == streamedKey_) {
            streamedArray_ = opened;
            handedOver_ = 0;
        }
        open_.push_back(opened);
        openKeys_.emplace_back();
        return true;
    }

    bool Close() {
        if (open_.back() == streamedArray_) streamedArray_ = nullptr;
        open_.pop_back();
        openKeys_.pop_back();
        // After the pop, back() is the parent; if that is the streamed array, the container just
        // closed was one of its elements and is now complete.
        if (!open_.empty() && open_.back() == streamedArray_) HandOver();
        return true;
    }

    // "line L, column C" of a 1-based character position, counted in bytes.
    std::string Where(std::size_t position) const {
        const std::string_view before = text_.substr(0, position == 0 ? 0 : position - 1);
        const std::size_t lastBreak = before.rfind('\n');
        const auto line = 1 + std::count(before.begin(), before.end(), '\n');
        const std::size_t column = lastBreak == std::string_view::npos ? before.size() + 1 : before.size() - lastBreak;
        return "line " + std::to_string(line) + ", column " + std::to_string(column);
    }

    std::string_view text_;
    int maxDepth_;
    bool refuseRepeatedMembers_;
    Json root_;
    // These pointers stay valid because only the innermost container grows: an array can
    // reallocate its elements only when none of them is open.
    std::vector<Json*> open_;   // the containers being filled, outermost first
    std::vector<std::string> openKeys_;  // the member being read in each open object
    // Set by key() and used by the very next value, so nested objects may overwrite it freely.
    Json* memberSlot_ = nullptr;
    std::string error_;
    std::string_view streamedKey_;
    const Streamed* streamed_;
    Json* streamedArray_ = nullptr;  // the streamed array while it is being read
    std::size_t handedOver_ = 0;     // its elements handed over so far
};

const Json& Value(const void* value) { return JsonDocument::Of(value); }

} // namespace

JsonParseResult JsonNode::Parse(std::string_view text, int maxDepth) { return ParseText(text, maxDepth, false); }

JsonParseResult JsonNode::ParseAuthored(std::string_view text) { return ParseText(text, DefaultMaxDepth, true); }

// Without a root object or an array under arrayKey the callback is not called, and the parse goes
// on as usual.
JsonParseResult JsonNode::ParseElements(std::string_view text, std::string_view arrayKey,
                                        const std::function<void(const JsonNode&)>& element, int maxDepth) {
    return ParseText(text, maxDepth, false, arrayKey, &element);
}

JsonParseResult JsonNode::ParseText(std::string_view text, int maxDepth, bool refuseRepeatedMembers, std::string_view streamedKey,
                                    const std::function<void(const JsonNode&)>* streamed) {
    JsonParseResult result;
    try {
        TreeBuilder builder(text, maxDepth, refuseRepeatedMembers, streamedKey, streamed);
        // False means that an event handler returned false or the parser reported a fault. Ok()
        // looks only at Error, so whatever stops the parse has to set the builder's error text
        // first.
        if (Json::sax_parse(text, &builder)) {
            result.Root = JsonDocument::Make(std::move(builder.Root()));
        } else {
            result.Error = builder.Error();
            // Has to run before the root is moved out below, because Path reads the open
            // containers through pointers that start at the root.
            result.ErrorPath = builder.Path();
            result.Partial = JsonDocument::Make(std::move(builder.Root()));
        }
    } catch (const std::bad_alloc&) {
        // Starts afresh, so that no half-filled path or tree goes out with this error.
        result = JsonParseResult{};
        result.Error = "JSON text too large to hold in memory";
    }
    return result;
}

JsonNode JsonNode::Null() { return JsonDocument::Make(Json(nullptr)); }
JsonNode JsonNode::Bool(bool value) { return JsonDocument::Make(Json(value)); }
// NaN and infinity are kept as numbers but dump as null, since JSON has no form for them.
JsonNode JsonNode::Number(double value) { return JsonDocument::Make(Json(value)); }
JsonNode JsonNode::Integer(std::int64_t value) { return JsonDocument::Make(Json(value)); }
JsonNode JsonNode::String(std::string value) { return JsonDocument::Make(Json(std::move(value))); }
JsonNode JsonNode::Array() { return JsonDocument::Make(Json::array()); }
JsonNode JsonNode::Object() { return JsonDocument::Make(Json::object()); }

// A sole holder of a root is left as it is, so a chain of Set calls copies nothing. A child node
// is cut loose instead: changing the result of a look-up does not change the tree it came from,
// and it has to be Set back there.
void JsonNode::Own() {
    if (value_ && document_.use_count() == 1 && value_ == &document_->root) return;
    *this = JsonDocument::Make(value_ ? Value(value_) : Json(nullptr));
}

JsonNode& JsonNode::Append(JsonNode value) {
    // Own comes before Take, which makes a.Append(a) work: the argument shares the document, so
    // this node moves to a copy, and the old tree, now held by the argument alone, is moved in as
    // the element.
    Own();
    Json& self = document_->root;
    if (!self.is_array()) self = Json::array();
    self.push_back(JsonDocument::Take(value));
    return *this;
}

JsonNode& JsonNode::Set(std::string_view key, JsonNode value) {
    Own();
    Json& self = document_->root;
    if (!self.is_object()) self = Json::object();
    self[std::string(key)] = JsonDocument::Take(value);
    return *this;
}

std::string JsonNode::Dump(int indent) const {
    if (!value_) return "null";
    // With nlohmann's default handler, invalid UTF-8 would throw; strings given to String are not
    // checked beforehand.
    return Value(value_).dump(indent, ' ', false, Json::error_handler_t::replace);
}

// False for a missing node, as are the type tests below, so a true answer also proves that value_
// may be read.
bool JsonNode::IsNull() const { return value_ && Value(value_).is_null(); }
bool JsonNode::IsObject() const { return value_ && Value(value_).is_object(); }
bool JsonNode::IsArray() const { return value_ && Value(value_).is_array(); }
bool JsonNode::IsString() const { return value_ && Value(value_).is_string(); }
bool JsonNode::IsNumber() const { return value_ && Value(value_).is_number(); }
bool JsonNode::IsBool() const { return value_ && Value(value_).is_boolean(); }

JsonNode JsonNode::operator[](std::string_view key) const {
    if (!IsObject()) return {};
    const auto& members = Value(value_).get_ref<const Json::object_t&>();
    // Unlike operator[] on a map, find adds no member, so a look-up leaves the shared tree as it
    // was.
    const auto found = members.find(key);
    return found == members.end() ? JsonNode() : Child(&found->second);
}

JsonNode JsonNode::operator[](std::size_t index) const {
    if (!IsArray()) return {};
    const auto& elements = Value(value_).get_ref<const Json::array_t&>();
    return index < elements.size() ? Child(&elements[index]) : JsonNode();
}

std::string JsonNode::AsString() const {
    if (IsString()) return Value(value_).get_ref<const std::string&>();
    if (IsNumber() || IsBool()) return Value(value_).dump();
    return {};
}

// Integers beyond 2^53 may be rounded: 9007199254740993 reads as 9007199254740992. AsInteger keeps
// them exact.
double JsonNode::AsNumber(double fallback) const { return IsNumber() ? Value(value_).get<double>() : fallback; }

std::optional<std::int64_t> JsonNode::AsInteger() const {
    if (!IsNumber()) return std::nullopt;
    const Json& number = Value(value_);
    // Tested first because is_number_integer is also true for unsigned values, and one above the
    // signed maximum, such as 9223372036854775808, would come out wrong there.
    if (number.is_number_unsigned()) {
        const auto value = number.get<std::uint64_t>();
        if (value > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) return std::nullopt;
        return static_cast<std::int64_t>(value);
    }
    if (number.is_number_integer()) return number.get<std::int64_t>();
    // Floats end here: 1e3 gives 1000, 2.5 gives nothing. The range test is written negated so
    // that NaN, which fails both comparisons, is refused too.
    const double value = number.get<double>();
    // 2^63 is exact as a double; anything from there up does not fit.
    if (!(value >= -9223372036854775808.0 && value < 9223372036854775808.0) || std::floor(value) != value) return std::nullopt;
    return static_cast<std::int64_t>(value);
}

bool JsonNode::AsBool(bool fallback) const { return IsBool() ? Value(value_).get<bool>() : fallback; }

// The type test is needed because nlohmann reports size 1 for a scalar.
std::size_t JsonNode::Size() const { return IsArray() || IsObject() ? Value(value_).size() : 0; }

std::vector<JsonNode> JsonNode::AsArray() const {
    std::vector<JsonNode> elements;
    if (!IsArray()) return elements;
    elements.reserve(Value(value_).size());
    // Each element shares the document, so keeping a single one keeps the whole tree in memory.
    for (const Json& element : Value(value_)) elements.push_back(Child(&element));
    return elements;
}

std::vector<std::string> JsonNode::Keys() const {
    std::vector<std::string> names;
    if (!IsObject()) return names;
    names.reserve(Value(value_).size());
    for (const auto& member : Value(value_).items()) names.push_back(member.key());
    return names;
}

std::vector<std::pair<std::string, JsonNode>> JsonNode::Members() const {
    std::vector<std::pair<std::string, JsonNode>> members;
    if (!IsObject()) return members;
    members.reserve(Value(value_).size());
    for (const auto& [name, value] : Value(value_).get_ref<const Json::object_t&>()) members.emplace_back(name, Child(&value));
    return members;
}

} // namespace eng
