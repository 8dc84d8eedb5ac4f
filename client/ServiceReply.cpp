/*
 * Picks single fields out of parsed reply bodies. ReadPair refuses a body it cannot use and leaves
 * `error` alone on success, while the other two assign `error` on every call and return whatever
 * the field lookup yields.
 */
#include "client/ServiceReply.h"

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

eng::JsonNode ServiceReply::ReadCommandRecords(std::string_view body, std::string& error) {
    eng::JsonParseResult reply = eng::JsonNode::Parse(body);
    error = reply.Error;
    return reply.Root["records"];
}
