/*
 * Keeps one bucket of guesses for all clients together and one for each client that has guessed
 * wrong, refilled from the time passed in rather than by a timer. Refusal only asks and never
 * spends a guess; RecordWrong spends one from both buckets. A client without a bucket of its own
 * is held back by the overall limit alone.
 */
#include "standin/GuessLimiter.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace standin {

namespace {
// Past this many remembered clients, those whose bucket has refilled are forgotten: they are as good
// as new, so the map holds only clients that guessed wrong lately.
constexpr std::size_t ClientsBeforePruning = 1024;
} // namespace

// The overall bucket starts full, with the minimum time as a mark for "not used yet".
GuessLimiter::GuessLimiter(GuessLimits limits)
    : limits_(limits), overall_{static_cast<double>(limits.overall), TimePoint::min()} {
    if (limits_.perClient < 1 || limits_.overall < 1 || limits_.window <= std::chrono::seconds::zero()) {
        throw std::invalid_argument("guess limits need at least one guess and a window");
    }
}

std::optional<std::chrono::seconds> GuessLimiter::Refusal(const std::string& client, TimePoint now) {
    Refill(overall_, limits_.overall, now);
    std::optional<std::chrono::seconds> own;
    if (const auto known = clients_.find(client); known != clients_.end()) {
        Refill(known->second, limits_.perClient, now);
        own = WaitFor(known->second, limits_.perClient);
    }
    const std::optional<std::chrono::seconds> all = WaitFor(overall_, limits_.overall);
    // Both buckets must hold a guess, so the longer wait counts: 5 s and 20 s give 20 s.
    if (own && all) return std::max(*own, *all);
    return own ? own : all;
}

void GuessLimiter::RecordWrong(const std::string& client, TimePoint now) {
    Refill(overall_, limits_.overall, now);
    Bucket& own = clients_.try_emplace(client, Bucket{static_cast<double>(limits_.perClient), now}).first->second;
    Refill(own, limits_.perClient, now);
    // Stops at zero, so wrong codes recorded against an empty bucket build up no debt that would
    // lengthen the wait.
    own.guesses = std::max(0.0, own.guesses - 1);
    overall_.guesses = std::max(0.0, overall_.guesses - 1);
    if (clients_.size() > ClientsBeforePruning) ForgetFullBuckets(now);
}

void GuessLimiter::Refill(Bucket& bucket, int capacity, TimePoint now) const {
    if (now <= bucket.at) return;
    // The first use only sets the time, because subtracting the minimum time from now could
    // overflow.
    if (bucket.at != TimePoint::min()) {
        const double elapsed = std::chrono::duration<double>(now - bucket.at).count();
        const double window = std::chrono::duration<double>(limits_.window).count();
        // With a capacity of 5 and a window of 60 s, 12 s bring back one guess, and a full bucket
        // gains nothing.
        bucket.guesses = std::min(static_cast<double>(capacity), bucket.guesses + elapsed * capacity / window);
    }
    bucket.at = now;
}

std::optional<std::chrono::seconds> GuessLimiter::WaitFor(const Bucket& bucket, int capacity) const {
    if (bucket.guesses >= 1) return std::nullopt;
    const double window = std::chrono::duration<double>(limits_.window).count();
    // Time until the bucket reaches one whole guess: with 0.25 left, a capacity of 5 and a 60 s
    // window, 0.75 * 60 / 5 = 9 s.
    const double seconds = (1 - bucket.guesses) * window / capacity;
    // Rounded up, less a hair, so that the refill's rounding error does not add a whole second.
    return std::chrono::seconds(std::max<long long>(1, static_cast<long long>(std::ceil(seconds - 1e-6))));
}

void GuessLimiter::ForgetFullBuckets(TimePoint now) {
    for (auto entry = clients_.begin(); entry != clients_.end();) {
        Refill(entry->second, limits_.perClient, now);
        // Continues from the iterator that erase returns, since the erased one is no longer valid.
        entry = entry->second.guesses >= limits_.perClient ? clients_.erase(entry) : std::next(entry);
    }
}

} // namespace standin
