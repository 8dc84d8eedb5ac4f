#pragma once
// Pairing attempts: each has a pair code of a few digits, which the user enters on the web page, and a
// long pair token, with which the headset asks whether the code has been entered. Pair tokens are kept as
// digests. Attempts are indexed by code and by token digest, live for a fixed time from their opening
// (paired or not), and at most a fixed number live at once, so that neither memory nor look-ups grow with
// the number of attempts ever opened. Kept in memory only: a restarted stand-in forgets open attempts.
// Not thread-safe: the server serialises calls.

#include "standin/StandinTypes.h"

#include <cstddef>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace standin {

class PairingBook {
public:
    using TimePoint = std::chrono::steady_clock::time_point;

    struct Attempt {
        std::string pairCode;
        std::string pairToken;
    };

    explicit PairingBook(PairingLimits limits = {});

    // A new attempt whose code is not the code of any other open attempt, or nothing when as many
    // attempts as the limits allow are alive. Never waits: a taken code is replaced by the next free one.
    std::optional<Attempt> Open(TimePoint now);

    // Whether an attempt that is neither paired nor expired has this code.
    bool IsOpen(std::string_view pairCode, TimePoint now);

    // Pairs the open attempt with this code to accountToken; its code is then used up. Returns false
    // (and changes nothing) when no open attempt has the code.
    bool Complete(std::string_view pairCode, const std::string& accountToken, TimePoint now);

    // Empty: no living attempt has this pair token. Otherwise the account token, or the empty text while
    // the attempt is not paired yet. A paired attempt keeps answering until it expires, since the
    // headset's lookups overlap.
    std::optional<std::string> Lookup(std::string_view pairToken, TimePoint now);

    // Attempts alive at the last call (open or paired).
    std::size_t GetCount() const { return byTokenDigest_.size(); }

private:
    struct Entry {
        std::string pairCode;      // empty once paired
        std::string accountToken;  // empty while open
    };

    void Expire(TimePoint now);
    std::string FreeCode() const;

    PairingLimits limits_;
    std::size_t codeCount_;  // how many distinct codes there are
    std::unordered_map<std::string, Entry> byTokenDigest_;
    std::unordered_map<std::string, std::string> openByCode_;  // code -> token digest
    struct Expiry {
        TimePoint at;
        std::string tokenDigest;
    };
    std::deque<Expiry> expiries_;  // in opening order, which is expiry order
};

} // namespace standin
