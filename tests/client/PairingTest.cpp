// Pairing end to end against the stand-in: the pair code on the label, polling in game time, the Pair
// click on the web page, the stored token, the board, and what a restart or a failure does.

#include "tests/client/ClientTest.h"

#include "client/PairCode.h"
#include "client/PopulateGrid.h"
#include "platform/http/WebRequests.h"
#include "platform/scene/Scene.h"
#include "platform/render/MeshRenderer.h"
#include "platform/settings/SettingsStore.h"
#include "platform/ui/Button.h"
#include "standin/StandinServer.h"

#include <algorithm>

namespace {

using standin::Fault;
using standin::RequestKind;

class PairingTest : public client_test::ClientTest {
protected:
    void SetUp() override {
        ClientTest::SetUp();
        StartStandin(kSmallAccount);
    }

    // Opens the room with no stored token and waits for the pair code on the label; returns the code.
    std::string OpenAndShowPairCode() {
        OpenScene();
        const std::string authored = PairingLabel();
        EXPECT_TRUE(StepUntil([&] { return PairingLabel() != authored; }, "the pair code"));
        return LoggedPairCode().value_or("(no code logged)");
    }

    // One poll interval of game time: exactly one more tick, whose lookup then completes.
    void PollOnce() {
        const int ticks = PollTicks();
        const int lookups = server_->GetRequestCount(RequestKind::Lookup);
        PassTime(4.75);
        EXPECT_EQ(PollTicks(), ticks) << "a tick came before 5 s of game time";
        PassTime(0.25);
        EXPECT_EQ(PollTicks(), ticks + 1);
        EXPECT_TRUE(StepUntil([&] { return server_->GetRequestCount(RequestKind::Lookup) > lookups; }, "the lookup"));
        EXPECT_TRUE(WaitForNetwork());
    }

    ::testing::AssertionResult WaitForBoard() {
        return StepUntil([this] { return Buttons().size() == kSmallAccountCommands; }, "the board's buttons");
    }
};

TEST_F(PairingTest, FirstStartPairsThroughThePageAndARestartGoesStraightToTheBoard) {
    const std::string code = OpenAndShowPairCode();
    EXPECT_EQ(PairingLabel(), PairCodeText(code));
    EXPECT_EQ(PairCodeShown(), code);  // the code alone, in large type, apart from the instructions
    EXPECT_EQ(server_->GetRequestCount(RequestKind::Pair), 1);
    EXPECT_EQ(PollTicks(), 0);

    // Polling every 5 s of game time, with the time since start in each tick's line.
    PollOnce();
    EXPECT_TRUE(log_.Contains("WaitAndPrint 5"));
    PollOnce();
    EXPECT_TRUE(log_.Contains("WaitAndPrint 10"));
    EXPECT_EQ(PairingLabel(), PairCodeText(code));

    // Paused game time: no tick, no lookup, however many frames pass.
    GetScene().GetClock().TimeScale = 0.0f;
    PassTime(30.0);
    EXPECT_EQ(PollTicks(), 2);
    EXPECT_EQ(GetWeb().GetClient().GetActiveCount(), 0u);
    EXPECT_EQ(server_->GetRequestCount(RequestKind::Lookup), 2);
    GetScene().GetClock().TimeScale = 1.0f;
    PollOnce();
    EXPECT_TRUE(log_.Contains("WaitAndPrint 15"));

    // The user enters the code on the page and clicks Pair; the next lookup brings the token.
    const std::string token = server_->ConfirmPairCode(code).value_or("");
    ASSERT_FALSE(token.empty());
    RememberSecret(token);
    PollOnce();
    ASSERT_TRUE(StepUntil([this] { return PairingLabel() == kPairedText; }, "the paired text"));
    EXPECT_EQ(PairCodeShown(), "");
    EXPECT_EQ(GetSettings().GetString("token"), token);
    ASSERT_TRUE(WaitForBoard());
    EXPECT_EQ(server_->GetRequestCount(RequestKind::List), 1);

    // Paired: the timer has stopped.
    EXPECT_FALSE(GetPairing().pollTimer.IsRunning());
    PassTime(20.0);
    EXPECT_EQ(PollTicks(), 4);
    EXPECT_EQ(server_->GetRequestCount(RequestKind::Lookup), 4);

    // A restart with the same settings file: no pairing, the board at once.
    CloseScene();
    OpenScene();
    GetScene().Step(0.0f);
    EXPECT_EQ(PairingLabel(), kPairedText);
    ASSERT_TRUE(WaitForBoard());
    EXPECT_EQ(server_->GetRequestCount(RequestKind::Pair), 1);
    EXPECT_EQ(server_->GetRequestCount(RequestKind::List), 2);
    PassTime(10.0);
    EXPECT_EQ(PollTicks(), 4);
}

TEST_F(PairingTest, AStoredEmptyTokenCountsAsNoToken) {
    EditSettings([](eng::SettingsStore& store) { store.SetString("token", ""); });
    const std::string code = OpenAndShowPairCode();
    EXPECT_EQ(PairingLabel(), PairCodeText(code));
    EXPECT_EQ(server_->GetRequestCount(RequestKind::Pair), 1);
    EXPECT_EQ(server_->GetRequestCount(RequestKind::List), 0);
}

TEST_F(PairingTest, AFailedPairCodeRequestLeavesTheAuthoredLabelAndIsSentAgainASecondLater) {
    struct Case {
        const char* name;
        Fault fault;
        const char* logged;  // the exact line, or nullptr for the transport's own words
    };
    const Case cases[] = {
        {"error status", Fault{.status = 503}, "HTTP error 503"},
        {"malformed body", Fault{.malformed = true}, nullptr},
        {"dropped connection", Fault{.drop = true}, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        server_->SetFault(RequestKind::Pair, c.fault);
        const int pairs = server_->GetRequestCount(RequestKind::Pair);
        const std::size_t mark = log_.Lines().size();
        OpenScene();
        const std::string authored = PairingLabel();
        ASSERT_TRUE(StepUntil([&] { return GetPairing().GetState() == PairingState::WaitingToRetry; }, "the failed request"));
        const std::vector<std::string> logged = LinesSince(mark);
        ASSERT_EQ(logged.size(), 1u);
        if (c.logged) {
            EXPECT_EQ(logged[0], c.logged);
        } else {
            EXPECT_FALSE(logged[0].empty());
        }
        EXPECT_EQ(PairingLabel(), authored);
        EXPECT_EQ(StatusLine(), "Can't reach Vantrel right now; trying again");

        // Nothing goes out for a second of game time, nor polls; then the request goes again and
        // brings the code.
        server_->ClearFaults();
        PassTimeWithService(0.75);
        EXPECT_EQ(server_->GetRequestCount(RequestKind::Pair), pairs + 1);
        EXPECT_FALSE(GetPairing().pollTimer.IsRunning());
        PassTimeWithService(0.25);
        EXPECT_EQ(server_->GetRequestCount(RequestKind::Pair), pairs + 2);
        ASSERT_EQ(LinesSince(mark).size(), 2u);
        EXPECT_EQ(PairingLabel(), PairCodeText(LinesSince(mark).back()));
        EXPECT_EQ(StatusLine(), "Pairing: enter the code shown in the room on the Vantrel site");
        EXPECT_EQ(server_->GetRequestCount(RequestKind::Lookup), 0);
        CloseScene();
    }
}

TEST_F(PairingTest, LookupFailuresAndEmptyTokensKeepPolling) {
    struct Case {
        const char* name;
        std::optional<Fault> fault;  // none: the stand-in's own answer, an empty token before pairing
        const char* logged;          // the exact error line, nullptr for the transport's own words
    };
    const Case cases[] = {
        {"error status", Fault{.status = 500}, "HTTP error 500"},
        {"malformed body", Fault{.malformed = true}, nullptr},
        {"dropped connection", Fault{.drop = true}, nullptr},
        {"empty token", std::nullopt, nullptr},
    };
    const std::string code = OpenAndShowPairCode();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.fault) server_->SetFault(RequestKind::Lookup, *c.fault);
        const std::size_t mark = log_.Lines().size();
        PollOnce();
        server_->ClearFaults();
        const std::vector<std::string> logged = LinesSince(mark);
        ASSERT_EQ(logged.size(), c.fault ? 2u : 1u);  // the tick, then the failure
        EXPECT_TRUE(logged[0].starts_with("WaitAndPrint "));
        if (c.logged) {
            EXPECT_EQ(logged[1], c.logged);
        } else if (c.fault) {
            EXPECT_FALSE(logged[1].empty());
        }
        EXPECT_TRUE(GetPairing().pollTimer.IsRunning());
        EXPECT_EQ(PairingLabel(), PairCodeText(code));
        EXPECT_EQ(server_->GetRequestCount(RequestKind::List), 0);
    }

    // Polling goes on to the end: pairing now still completes.
    RememberSecret(server_->ConfirmPairCode(code).value_or(""));
    PollOnce();
    ASSERT_TRUE(StepUntil([this] { return PairingLabel() == kPairedText; }, "the paired text"));
    EXPECT_TRUE(WaitForBoard());
}

TEST_F(PairingTest, OverlappingLookupsThatBothBringTheTokenStartTheBoardOnce) {
    const std::string code = OpenAndShowPairCode();
    // Lookups wait at the stand-in, so the second tick's lookup overlaps the first's.
    server_->SetFault(RequestKind::Lookup, Fault{.delayMs = 60'000});
    for (int lookups = 1; lookups <= 2; ++lookups) {
        PassTime(5.0);
        ASSERT_TRUE(StepUntil([&] { return server_->GetRequestCount(RequestKind::Lookup) == lookups; }, "a waiting lookup"));
    }
    RememberSecret(server_->ConfirmPairCode(code).value_or(""));
    server_->ClearFault(RequestKind::Lookup);  // both answer now, each with the token

    ASSERT_TRUE(WaitForNetwork());
    EXPECT_EQ(PairingLabel(), kPairedText);
    EXPECT_EQ(Buttons().size(), kSmallAccountCommands);
    EXPECT_EQ(server_->GetRequestCount(RequestKind::List), 1);
}

TEST_F(PairingTest, ARejectedTokenIsForgottenAndTheRoomPairsAgainInTheSameRun) {
    struct Case {
        const char* name;
        bool onRun;  // the 401 answers a run; otherwise the command list
    };
    for (const Case& c : {Case{"the command list", false}, Case{"a run", true}}) {
        SCOPED_TRACE(c.name);
        StartStandin(kSmallAccount);
        const std::string stale = IssueAccountToken();
        EditSettings([&](eng::SettingsStore& store) { store.SetString("token", stale); });
        // The service withdraws the token before the list is asked for, or once the board stands.
        if (!c.onRun) {
            ASSERT_TRUE(server_->RevokeToken(stale));
        }
        OpenScene();
        ASSERT_TRUE(StepUntil([&] { return PairingLabel() == kPairedText; }, "the stored token"));
        const int pairs = server_->GetRequestCount(RequestKind::Pair);
        std::size_t mark = log_.Lines().size();
        if (c.onRun) {
            ASSERT_TRUE(WaitForBoard());
            EXPECT_EQ(StatusLine(), "Point at a command and pull the trigger to run it");
            ASSERT_TRUE(server_->RevokeToken(stale));
            mark = log_.Lines().size();
            // Two runs in flight with the token: both are rejected, pairing starts once.
            Buttons()[0]->GetComponent<eng::Button>()->Click();
            Buttons()[1]->GetComponent<eng::Button>()->Click();
        }
        ASSERT_TRUE(StepUntil([&] { return PairingLabel().starts_with(kCodePrefix); }, "a new pair code"));
        ASSERT_TRUE(WaitForNetwork());

        // The rejected request logs its error, then the one line about pairing again, then the new
        // code. (The second run's reply may come after its button is gone, and then nobody logs it.)
        std::vector<std::string> logged = LinesSince(mark);
        ASSERT_GE(logged.size(), 3u);
        const std::string code = logged.back();
        logged.pop_back();
        EXPECT_EQ(logged[0], "HTTP error 401");
        EXPECT_EQ(std::count(logged.begin(), logged.end(), "Vantrel did not accept the stored token; pairing again"), 1);
        EXPECT_EQ(std::count(logged.begin(), logged.end(), "HTTP error 401"), static_cast<long>(logged.size()) - 1)
            << testing::PrintToString(logged);
        EXPECT_EQ(PairingLabel(), PairCodeText(code));
        EXPECT_EQ(GetSettings().GetString("token"), "");
        EXPECT_EQ(StatusLine(), "Vantrel has forgotten this headset; pair it again with the new code");
        EXPECT_EQ(server_->GetRequestCount(RequestKind::Pair), pairs + 1);
        // The buttons that carried the token are gone, and the chalkboard is back in its place.
        EXPECT_TRUE(Buttons().empty());
        EXPECT_TRUE(Find("Chalkboard").GetComponent<eng::MeshRenderer>()->GetEnabled());
        EXPECT_NE(Find("Chalkboard").GetTransform().GetPosition(), eng::Vec3(-100.0f, -100.0f, -100.0f));

        // Pairing again completes as the first pairing does, and the board comes back once.
        const std::string fresh = server_->ConfirmPairCode(code).value_or("");
        ASSERT_FALSE(fresh.empty());
        RememberSecret(fresh);
        PollOnce();
        ASSERT_TRUE(WaitForBoard());
        EXPECT_EQ(GetSettings().GetString("token"), fresh);
        EXPECT_EQ(StatusLine(), "Point at a command and pull the trigger to run it");
        Buttons()[0]->GetComponent<eng::Button>()->Click();
        ASSERT_TRUE(WaitForNetwork());
        EXPECT_EQ(server_->GetRuns().size(), 1u);
        CloseScene();
    }
}

TEST_F(PairingTest, TheStatusLineFollowsPairing) {
    OpenScene();
    EXPECT_EQ(StatusLine(), "Connecting to Vantrel...");
    ASSERT_TRUE(StepUntil([&] { return PairingLabel().starts_with(kCodePrefix); }, "the pair code"));
    EXPECT_EQ(StatusLine(), "Pairing: enter the code shown in the room on the Vantrel site");

    // A lookup that fails says so; the next one that reaches the service takes it back.
    server_->SetFault(RequestKind::Lookup, Fault{.status = 502});
    PollOnce();
    EXPECT_EQ(StatusLine(), "Can't reach Vantrel right now; trying again");
    server_->ClearFaults();
    PollOnce();
    EXPECT_EQ(StatusLine(), "Pairing: enter the code shown in the room on the Vantrel site");

    RememberSecret(server_->ConfirmPairCode(*LoggedPairCode()).value_or(""));
    PollOnce();
    ASSERT_TRUE(WaitForBoard());
    EXPECT_EQ(StatusLine(), "Point at a command and pull the trigger to run it");
    CloseScene();

    // A pair request that fails says the room keeps trying.
    EditSettings([](eng::SettingsStore& store) { store.DeleteKey("token"); });
    OpenScene();
    GetWeb().GetClient().AddFault({.UrlContains = "/pair", .CurlCode = 7});
    ASSERT_TRUE(StepUntil([&] { return GetPairing().GetState() == PairingState::WaitingToRetry; }, "the failed pair request"));
    EXPECT_EQ(StatusLine(), "Can't reach Vantrel right now; trying again");
}

} // namespace
