// The pairing book and the guess limiter on their own, on a clock the test moves.

#include "standin/GuessLimiter.h"
#include "standin/PairingBook.h"

#include <gtest/gtest.h>

#include <set>

namespace {

using standin::GuessLimiter;
using standin::PairingBook;
using std::chrono::seconds;

// Checks how long pairing codes stay usable and how fast wrong guesses are given back. Each test
// builds its own book or limiter with small limits, so that the edges are reached in a few calls,
// and passes the time in as T0 plus an offset. Nothing sleeps: expiry and refill are shown by
// asking again with a later time.
const PairingBook::TimePoint T0{std::chrono::hours(1)};

// With one-digit codes the whole code space can be filled: every code is handed out once, then the book
// refuses at once rather than searching for a free code.
TEST(PairingBookTest, FillsTheWholeCodeSpaceThenRefuses) {
    PairingBook book({.codeDigits = 1, .capacity = 1000, .lifetime = seconds(60)});
    std::set<std::string> codes;
    for (int i = 0; i < 10; ++i) {
        const std::optional<PairingBook::Attempt> attempt = book.Open(T0);
        ASSERT_TRUE(attempt);
        codes.insert(attempt->pairCode);
    }
    EXPECT_EQ(codes.size(), 10u);
    EXPECT_FALSE(book.Open(T0));
    EXPECT_FALSE(book.Open(T0 + seconds(59)));
    // The ten attempts opened at T0 all expire at exactly 60 s, so this call drops them and the
    // count below is 1, not 11.
    ASSERT_TRUE(book.Open(T0 + seconds(60))) << "expired attempts make room";
    EXPECT_EQ(book.GetCount(), 1u);
}

TEST(PairingBookTest, PairedAttemptsFreeTheirCodeButKeepAnsweringUntilTheyExpire) {
    PairingBook book({.codeDigits = 1, .capacity = 2, .lifetime = seconds(60)});
    const PairingBook::Attempt first = *book.Open(T0);
    const PairingBook::Attempt second = *book.Open(T0 + seconds(30));
    EXPECT_FALSE(book.Open(T0 + seconds(30))) << "the capacity counts paired and open attempts";

    EXPECT_TRUE(book.Complete(first.pairCode, "account-token", T0 + seconds(1)));
    EXPECT_FALSE(book.IsOpen(first.pairCode, T0 + seconds(1)));
    EXPECT_FALSE(book.Complete(first.pairCode, "other", T0 + seconds(1)));
    EXPECT_EQ(book.Lookup(first.pairToken, T0 + seconds(59)), "account-token");
    // An empty string means the attempt is known but not paired yet; nullopt means the pair token
    // is unknown or expired.
    EXPECT_EQ(book.Lookup(second.pairToken, T0 + seconds(59)), "");
    EXPECT_EQ(book.Lookup("not a pair token", T0), std::nullopt);

    EXPECT_EQ(book.Lookup(first.pairToken, T0 + seconds(60)), std::nullopt);
    // The second attempt opened 30 s later, so its 60 s run to T0 + 90: it still answers at 89 and
    // is gone at 90.
    EXPECT_EQ(book.Lookup(second.pairToken, T0 + seconds(89)), "");
    EXPECT_FALSE(book.IsOpen(second.pairCode, T0 + seconds(90)));
    EXPECT_FALSE(book.Complete(second.pairCode, "late", T0 + seconds(90)));
    EXPECT_EQ(book.GetCount(), 0u);
}

TEST(PairingBookTest, CodesHaveTheirDigitsAndTokensAreLong) {
    PairingBook book;
    const PairingBook::Attempt attempt = *book.Open(T0);
    EXPECT_EQ(attempt.pairCode.size(), 6u);
    EXPECT_EQ(attempt.pairCode.find_first_not_of("0123456789"), std::string::npos);
    EXPECT_EQ(attempt.pairToken.size(), 64u);
    EXPECT_THROW(PairingBook({.codeDigits = 0}), std::invalid_argument);
    EXPECT_THROW(PairingBook({.codeDigits = 10}), std::invalid_argument);
}

TEST(GuessLimiterTest, LimitsEachClientAndAllTogether) {
    // Two guesses per 60 s give a client one back every 30 s; three overall give one back every 20
    // s.
    GuessLimiter limiter({.perClient = 2, .overall = 3, .window = seconds(60)});
    for (int i = 0; i < 2; ++i) {
        EXPECT_FALSE(limiter.Refusal("a", T0));
        limiter.RecordWrong("a", T0);
    }
    EXPECT_EQ(limiter.Refusal("a", T0), seconds(30)) << "one guess back every 30 s";
    EXPECT_FALSE(limiter.Refusal("b", T0)) << "another client has its own allowance";
    limiter.RecordWrong("b", T0);
    EXPECT_EQ(limiter.Refusal("b", T0), seconds(20)) << "the overall allowance is used up";
    EXPECT_EQ(limiter.Refusal("c", T0), seconds(20));

    // At 20 s one overall guess has come back, which is enough for c, while a still waits 30 - 20
    // = 10 s on its own limit.
    EXPECT_FALSE(limiter.Refusal("c", T0 + seconds(20)));
    EXPECT_EQ(limiter.Refusal("a", T0 + seconds(20)), seconds(10));
    EXPECT_FALSE(limiter.Refusal("a", T0 + seconds(30)));
    EXPECT_FALSE(limiter.Refusal("a", T0 + seconds(3600)));
}

TEST(GuessLimiterTest, ManyClientsStayBoundedByTheOverallLimit) {
    GuessLimiter limiter({.perClient = 1000, .overall = 5, .window = seconds(60)});
    int accepted = 0;
    for (int i = 0; i < 5000; ++i) {
        const std::string client = "127.0." + std::to_string(i / 250) + "." + std::to_string(i % 250);
        const PairingBook::TimePoint now = T0 + std::chrono::milliseconds(i);
        if (limiter.Refusal(client, now)) continue;
        ++accepted;
        limiter.RecordWrong(client, now);
    }
    // Five guesses per 60 s come back at one per 12 s, so none returns within these 5 s.
    EXPECT_LE(accepted, 5 + 1) << "5000 guesses over 5 s from 5000 addresses";
}

} // namespace
