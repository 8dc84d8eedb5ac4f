#pragma once
// Limits wrong pair codes, per client (its address) and over all clients together, so that the code
// space cannot be searched. Each limit is a bucket of guesses that refills evenly over its window: a
// person who mistypes a code a few times never notices it, while a guessing script is held to the
// refill rate. Not thread-safe: the server serialises calls.

#include "standin/StandinTypes.h"

#include <chrono>
#include <optional>
#include <string>
#include <unordered_map>

namespace standin {

class GuessLimiter {
public:
    using TimePoint = std::chrono::steady_clock::time_point;

    explicit GuessLimiter(GuessLimits limits = {});

    // Empty while client may guess; otherwise how long until it may again (at least a second).
    std::optional<std::chrono::seconds> Refusal(const std::string& client, TimePoint now);

    // Counts a wrong code from client against its own and the overall limit.
    void RecordWrong(const std::string& client, TimePoint now);

private:
    struct Bucket {
        double guesses;  // guesses left
        TimePoint at;    // when guesses was last brought up to date
    };

    void Refill(Bucket& bucket, int capacity, TimePoint now) const;
    std::optional<std::chrono::seconds> WaitFor(const Bucket& bucket, int capacity) const;
    void ForgetFullBuckets(TimePoint now);

    GuessLimits limits_;
    Bucket overall_;
    std::unordered_map<std::string, Bucket> clients_;
};

} // namespace standin
