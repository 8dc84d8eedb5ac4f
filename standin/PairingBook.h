#pragma once
// Pairing attempts: each has a six-digit pair code, which the user enters on the web page, and a long
// pair token, with which the headset asks whether the code has been entered. Pair tokens are kept as
// digests and compared in constant time. Kept in memory only: a restarted stand-in forgets open
// attempts. Not thread-safe: the server serialises calls.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace standin {

class PairingBook {
public:
    struct Attempt {
        std::string pairCode;
        std::string pairToken;
    };

    // A new attempt whose code is not the code of any other open attempt.
    Attempt Open();

    // Whether an attempt that is not paired yet has this code.
    bool IsOpen(std::string_view pairCode) const;

    // Pairs the open attempt with this code to accountToken; its code is then used up. Returns false
    // (and changes nothing) when no open attempt has the code.
    bool Complete(std::string_view pairCode, const std::string& accountToken);

    // Empty: no attempt has this pair token. Otherwise the account token, or the empty text while the
    // attempt is not paired yet. A paired attempt keeps answering, since the headset's lookups overlap.
    std::optional<std::string> Lookup(std::string_view pairToken) const;

private:
    struct Entry {
        std::string pairCode;
        std::string pairTokenDigest;
        std::string accountToken;  // empty while open
    };

    std::vector<Entry> entries_;
};

} // namespace standin
