// JSON texts through the engine's reader: every read of every node, then the written text, which must
// read back to the same tree.

#include "fuzz/FuzzEntries.h"
#include "platform/json/JsonNode.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace fuzzing {
namespace {

// Reads a node every way the engine does. Parse bounds the nesting, so this recursion is bounded too.
void ReadEveryWay(const eng::JsonNode& node) {
    (void)node.AsString();
    (void)node.AsNumber();
    (void)node.AsInteger();
    (void)node.AsBool();
    (void)node[node.Size()];  // one past the end reads as missing
    (void)node[""];
    for (const eng::JsonNode& element : node.AsArray()) ReadEveryWay(element);
    for (const auto& [key, member] : node.Members()) {
        if (!node[key].IsSameNode(member)) {
            std::fprintf(stderr, "a member read by its key is not the member listed\n");
            std::abort();
        }
        ReadEveryWay(member);
    }
}

} // namespace

void ReadJsonInput(const std::uint8_t* data, std::size_t size) {
    const eng::JsonParseResult parsed = eng::JsonNode::Parse({reinterpret_cast<const char*>(data), size});
    if (!parsed.Ok()) {
        ReadEveryWay(parsed.Partial);
        (void)parsed.Partial.Dump();
        return;
    }
    ReadEveryWay(parsed.Root);
    const std::string written = parsed.Root.Dump();
    const eng::JsonParseResult again = eng::JsonNode::Parse(written);
    if (!again.Ok() || again.Root.Dump() != written) {
        std::fprintf(stderr, "the written text does not read back to the same tree: %s\n", again.Error.c_str());
        std::abort();
    }
    (void)parsed.Root.Dump(2);
}

} // namespace fuzzing
