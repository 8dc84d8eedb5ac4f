#include "platform/json/JsonNode.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <new>

namespace eng {
namespace {

using Json = nlohmann::json;

// Builds the tree from the parser's events on a heap stack of open containers, and stops the parse as
// soon as the nesting goes deeper than allowed. (nlohmann's callback parser is avoided on purpose: it
// rescans a container's elements each time a child closes, which is quadratic on hostile input.)
class TreeBuilder final : public nlohmann::json_sax<Json> {
public:
    TreeBuilder(std::string_view text, int maxDepth) : text_(text), maxDepth_(maxDepth) {}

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
        // std::map assignment: a repeated key keeps its place and takes the later value.
        memberSlot_ = &(*open_.back())[name];
        return true;
    }

    bool parse_error(std::size_t position, const std::string&, const Json::exception& fault) override {
        // The parser's own message quotes the offending input; the reason given out must not.
        const bool numberTooLarge = fault.id == 406;
        if (position > text_.size() && !numberTooLarge) {
            error_ = "malformed JSON: the text ends too early";
        } else {
            error_ = "malformed JSON at " + Where(position);
            if (numberTooLarge) error_ += ": number out of range";
        }
        return false;
    }

private:
    bool Add(Json value) {
        Place(std::move(value));
        return true;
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

    bool Open(Json::value_t type) {
        if (static_cast<long long>(open_.size()) >= maxDepth_) {
            error_ = "JSON nested deeper than " + std::to_string(maxDepth_) + " levels";
            return false;
        }
        open_.push_back(Place(Json(type)));
        return true;
    }

    bool Close() {
        open_.pop_back();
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
    Json root_;
    std::vector<Json*> open_;   // the containers being filled, outermost first
    Json* memberSlot_ = nullptr;
    std::string error_;
};

} // namespace

JsonParseResult JsonNode::Parse(std::string_view text, int maxDepth) {
    JsonParseResult result;
    try {
        TreeBuilder builder(text, maxDepth);
        if (Json::sax_parse(text, &builder)) {
            auto document = std::make_shared<const Json>(std::move(builder.Root()));
            const Json* root = document.get();
            result.Root = JsonNode(std::move(document), root);
        } else {
            result.Error = builder.Error();
        }
    } catch (const std::bad_alloc&) {
        result.Error = "JSON text too large to hold in memory";
    }
    return result;
}

bool JsonNode::IsNull() const { return value_ && value_->is_null(); }
bool JsonNode::IsObject() const { return value_ && value_->is_object(); }
bool JsonNode::IsArray() const { return value_ && value_->is_array(); }
bool JsonNode::IsString() const { return value_ && value_->is_string(); }
bool JsonNode::IsNumber() const { return value_ && value_->is_number(); }
bool JsonNode::IsBool() const { return value_ && value_->is_boolean(); }

JsonNode JsonNode::operator[](std::string_view key) const {
    if (!IsObject()) return {};
    const auto& members = value_->get_ref<const Json::object_t&>();
    const auto found = members.find(key);
    return found == members.end() ? JsonNode() : Child(&found->second);
}

JsonNode JsonNode::operator[](std::size_t index) const {
    if (!IsArray()) return {};
    const auto& elements = value_->get_ref<const Json::array_t&>();
    return index < elements.size() ? Child(&elements[index]) : JsonNode();
}

std::string JsonNode::AsString() const {
    if (IsString()) return value_->get_ref<const std::string&>();
    if (IsNumber() || IsBool()) return value_->dump();
    return {};
}

double JsonNode::AsNumber(double fallback) const { return IsNumber() ? value_->get<double>() : fallback; }

bool JsonNode::AsBool(bool fallback) const { return IsBool() ? value_->get<bool>() : fallback; }

std::size_t JsonNode::Size() const { return IsArray() || IsObject() ? value_->size() : 0; }

std::vector<JsonNode> JsonNode::AsArray() const {
    std::vector<JsonNode> elements;
    if (!IsArray()) return elements;
    elements.reserve(value_->size());
    for (const Json& element : *value_) elements.push_back(Child(&element));
    return elements;
}

std::vector<std::string> JsonNode::Keys() const {
    std::vector<std::string> names;
    if (!IsObject()) return names;
    names.reserve(value_->size());
    for (const auto& member : value_->items()) names.push_back(member.key());
    return names;
}

} // namespace eng
