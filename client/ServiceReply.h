#pragma once
// What the client reads from the Vantrel service's reply bodies: the pair code and pair token of the
// pair reply, the account token of a pair lookup, the records of the command list. Each reads the
// body exactly as it came over the wire and never throws; a body that is not JSON gives the parser's
// reason, which names the position but never quotes the body (replies carry tokens).

#include "client/CommandOrder.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct PairReply {
    std::string pairCode;   // what the user enters on the service's web site
    std::string pairToken;  // identifies this pairing attempt in the lookups
};

class ServiceReply {
public:
    // The pair reply's fields, or nothing with the reason in `error` when the body is not a JSON object.
    static std::optional<PairReply> ReadPair(std::string_view body, std::string& error);
    // The lookup reply's "token": empty until the user has paired. Empty too, with the reason in
    // `error`, when the body is not JSON.
    static std::string ReadLookupToken(std::string_view body, std::string& error);
    // The command list reply's "records" as computer and command names, in reply order (none when
    // absent), read as the body is parsed: a long list never stands in memory as a tree. A body that
    // is not JSON reads as one without records and sets `error`.
    static std::vector<CommandOrder::Entry> ReadCommandRecords(std::string_view body, std::string& error);
};
