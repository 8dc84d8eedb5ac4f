#include "standin/PairingBook.h"

#include "standin/Secrets.h"

#include <algorithm>

namespace standin {

namespace {
constexpr std::size_t PairCodeDigits = 6;
constexpr std::size_t PairTokenBytes = 32;

// The attempt that is not paired yet and has this code, in a const or a mutable list.
template <class Entries>
auto FindOpen(Entries& entries, std::string_view pairCode) {
    return std::find_if(entries.begin(), entries.end(), [&](const auto& entry) {
        return entry.accountToken.empty() && entry.pairCode == pairCode;
    });
}

} // namespace

PairingBook::Attempt PairingBook::Open() {
    Attempt attempt{RandomDigits(PairCodeDigits), RandomHex(PairTokenBytes)};
    while (IsOpen(attempt.pairCode)) attempt.pairCode = RandomDigits(PairCodeDigits);
    entries_.push_back({attempt.pairCode, SecretDigest(attempt.pairToken), {}});
    return attempt;
}

bool PairingBook::IsOpen(std::string_view pairCode) const {
    return FindOpen(entries_, pairCode) != entries_.end();
}

bool PairingBook::Complete(std::string_view pairCode, const std::string& accountToken) {
    const auto entry = FindOpen(entries_, pairCode);
    if (entry == entries_.end() || accountToken.empty()) return false;
    entry->accountToken = accountToken;
    return true;
}

std::optional<std::string> PairingBook::Lookup(std::string_view pairToken) const {
    const std::string digest = SecretDigest(pairToken);
    std::optional<std::string> found;
    for (const Entry& entry : entries_) {
        if (EqualInConstantTime(entry.pairTokenDigest, digest)) found = entry.accountToken;
    }
    return found;
}

} // namespace standin
