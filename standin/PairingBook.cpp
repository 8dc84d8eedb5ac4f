#include "standin/PairingBook.h"

#include "standin/Secrets.h"

#include <algorithm>
#include <stdexcept>

namespace standin {

namespace {

constexpr std::size_t PairTokenBytes = 32;
constexpr std::size_t MaxCodeDigits = 9;  // 10^9 codes still fit the arithmetic below

std::size_t CodeCount(std::size_t digits) {
    std::size_t count = 1;
    for (std::size_t i = 0; i < digits; ++i) count *= 10;
    return count;
}

// number as a code of exactly digits digits, leading zeros kept.
std::string CodeText(std::size_t number, std::size_t digits) {
    std::string text(digits, '0');
    for (std::size_t i = digits; i > 0; --i, number /= 10) text[i - 1] = static_cast<char>('0' + number % 10);
    return text;
}

} // namespace

PairingBook::PairingBook(PairingLimits limits) : limits_(limits) {
    if (limits_.codeDigits == 0 || limits_.codeDigits > MaxCodeDigits) {
        throw std::invalid_argument("pair codes have 1 to 9 digits");
    }
    codeCount_ = CodeCount(limits_.codeDigits);
    // Every living attempt may still hold its code, so there can never be more than there are codes.
    limits_.capacity = std::min(limits_.capacity, codeCount_);
}

std::optional<PairingBook::Attempt> PairingBook::Open(TimePoint now) {
    Expire(now);
    if (byTokenDigest_.size() >= limits_.capacity) return std::nullopt;

    Attempt attempt{FreeCode(), RandomHex(PairTokenBytes)};
    std::string digest = SecretDigest(attempt.pairToken);
    openByCode_.emplace(attempt.pairCode, digest);
    byTokenDigest_.emplace(digest, Entry{attempt.pairCode, {}});
    expiries_.push_back({now + limits_.lifetime, std::move(digest)});
    return attempt;
}

bool PairingBook::IsOpen(std::string_view pairCode, TimePoint now) {
    Expire(now);
    return openByCode_.contains(std::string(pairCode));
}

bool PairingBook::Complete(std::string_view pairCode, const std::string& accountToken, TimePoint now) {
    Expire(now);
    const auto open = openByCode_.find(std::string(pairCode));
    if (open == openByCode_.end() || accountToken.empty()) return false;
    Entry& entry = byTokenDigest_.at(open->second);
    entry.pairCode.clear();
    entry.accountToken = accountToken;
    openByCode_.erase(open);
    return true;
}

std::optional<std::string> PairingBook::Lookup(std::string_view pairToken, TimePoint now) {
    Expire(now);
    // Found by the digest of what was sent, so the time taken tells nothing about any stored pair token.
    const auto entry = byTokenDigest_.find(SecretDigest(pairToken));
    if (entry == byTokenDigest_.end()) return std::nullopt;
    return entry->second.accountToken;
}

void PairingBook::Expire(TimePoint now) {
    while (!expiries_.empty() && expiries_.front().at <= now) {
        const auto entry = byTokenDigest_.find(expiries_.front().tokenDigest);
        if (!entry->second.pairCode.empty()) openByCode_.erase(entry->second.pairCode);
        byTokenDigest_.erase(entry);
        expiries_.pop_front();
    }
}

// A random code; when it is taken, the next free one after it (wrapping). Fewer attempts are open than
// there are codes, so the walk ends, and it is short while the book is far from full.
std::string PairingBook::FreeCode() const {
    std::size_t number = std::stoul(RandomDigits(limits_.codeDigits));
    std::string code = CodeText(number, limits_.codeDigits);
    while (openByCode_.contains(code)) {
        number = (number + 1) % codeCount_;
        code = CodeText(number, limits_.codeDigits);
    }
    return code;
}

} // namespace standin
