#include "client/ServiceReply.h"

#include "platform/json/JsonNode.h"

std::optional<PairReply> ServiceReply::ReadPair(std::string_view body, std::string& error) {
    eng::JsonParseResult reply = eng::JsonNode::Parse(body);
    if (!reply.Ok() || !reply.Root.IsObject()) {
        // A body such as `[1]` parses without error, so the parser has no reason to pass on and
        // one is given here.
        error = reply.Ok() ? "the pair reply is not a JSON object" : reply.Error;
        return std::nullopt;
    }
    return PairReply {reply.Root["pairCode"].AsString(), reply.Root["pairToken"].AsString()};
}

std::string ServiceReply::ReadLookupToken(std::string_view body, std::string& error) {
    eng::JsonParseResult reply = eng::JsonNode::Parse(body);
    error = reply.Error;
    return reply.Root["token"].AsString();
}

std::vector<CommandOrder::Entry> ServiceReply::ReadCommandRecords(std::string_view body, std::string& error) {
    std::vector<CommandOrder::Entry> records;
    const eng::JsonParseResult reply = eng::JsonNode::ParseElements(body, "records", [&records](const eng::JsonNode& record) {
        records.push_back({record["computer"]["name"].AsString(), record["name"].AsString()});
    });
    error = reply.Error;
    if (!reply.Ok()) records.clear();  // a fault further on: the reply is unreadable as a whole
    return records;
}
