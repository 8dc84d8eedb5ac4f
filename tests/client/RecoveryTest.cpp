// The command room recovers by itself: a service that was down at start is reached once it is back
// (after delays that grow to 30 s, or at once on a click of the board), and a pair code that a
// restarted service no longer knows is replaced by a new one. Game time moves in exact quarter
// seconds; only the service's answers take wall-clock time.

#include "tests/client/ClientTest.h"

#include "client/PairCode.h"
#include "client/PopulateGrid.h"
#include "platform/render/MeshRenderer.h"
#include "platform/scene/Scene.h"
#include "platform/settings/SettingsStore.h"
#include "platform/ui/Button.h"
#include "standin/StandinServer.h"

#include <string>
#include <vector>

namespace {

using standin::RequestKind;

constexpr const char* kCannotReach = "Can't reach Vantrel right now; trying again";

class RecoveryTest : public client_test::ClientTest {
protected:
    // The room's state on disk: paired with a token of the stand-in, or not paired at all.
    void StoreToken(bool paired) {
        const std::string token = paired ? IssueAccountToken() : std::string();
        EditSettings([&](eng::SettingsStore& store) {
            if (paired) {
                store.SetString("token", token);
            } else {
                store.DeleteKey("token");
            }
        });
    }

    // Game time, from now, of each request the room sends while the service is down: each failure
    // logs exactly one line.
    std::vector<double> FailuresUntil(double seconds, std::size_t mark) {
        std::vector<double> times;
        std::size_t seen = 0;
        while (GameTime() < seconds) {
            PassTimeWithService(0.25);
            for (std::size_t now = LinesSince(mark).size(); seen < now; ++seen) times.push_back(GameTime());
        }
        return times;
    }

    void ClickTheBoard() { Find("BoardCanvas/Board").GetComponent<eng::Button>()->Click(); }
};

TEST_F(RecoveryTest, AServiceDownAtStartIsReachedWithin30SecondsOfItsReturnOrAtOnceOnAClickOfTheBoard) {
    struct Case {
        const char* name;
        bool paired;      // a token is stored: the board asks for the list; otherwise pairing asks for a code
        bool click;       // the board is clicked as the service comes back
        double appears;   // game time after the first failure at which the buttons or the code show
    };
    // Tries at 0, 1, 3, 7 and 15 s: the one at 15 s is the first after the service returns at 10 s.
    const Case cases[] = {
        {"the board of a paired room", true, false, 15.0},
        {"the pair code of a new room", false, false, 15.0},
        {"the board, clicked", true, true, 10.0},
        {"the pair code, the board clicked", false, true, 10.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StartStandin(kSmallAccount);
        StoreToken(c.paired);
        StopStandin();
        const std::size_t mark = log_.Lines().size();
        OpenScene();
        ASSERT_TRUE(PassTimeUntil([&] { return !LinesSince(mark).empty(); }, 1.0, "the first failure"));
        const double start = GameTime();

        ASSERT_TRUE(PassTimeUntil([&] { return GameTime() >= start + 10.0; }, 11.0, "the service's return"));
        EXPECT_EQ(StatusLine(), kCannotReach);
        EXPECT_EQ(LinesSince(mark).size(), 4u) << "tries at 0, 1, 3 and 7 s";
        EXPECT_TRUE(Buttons().empty());
        EXPECT_TRUE(Find("Chalkboard").GetComponent<eng::MeshRenderer>()->GetEnabled());

        RestartStandin();
        if (c.click) ClickTheBoard();
        const auto shown = [&] { return c.paired ? Buttons().size() == kSmallAccountCommands : PairingLabel().starts_with(kCodePrefix); };
        ASSERT_TRUE(PassTimeUntil(shown, 30.0, c.paired ? "the buttons" : "the pair code"));
        EXPECT_LE(GameTime() - start, 30.0);
        EXPECT_NEAR(GameTime() - start, c.appears, 0.25);
        EXPECT_EQ(StatusLine(), c.paired ? "Point at a command and pull the trigger to run it"
                                         : "Pairing: enter the code shown in the room on the Vantrel site");
        EXPECT_EQ(server_->GetRequestCount(c.paired ? RequestKind::List : RequestKind::Pair), 1);
        CloseScene();
    }
}

TEST_F(RecoveryTest, WhileTheServiceStaysDownEachTryWaitsTwiceAsLongAsTheLastUpTo30Seconds) {
    StartStandin(kSmallAccount);
    StoreToken(true);
    StopStandin();
    const std::size_t mark = log_.Lines().size();
    OpenScene();
    const std::vector<double> tries = FailuresUntil(130.0, mark);
    ASSERT_EQ(tries.size(), 9u);
    std::vector<double> waits;
    for (std::size_t i = 1; i < tries.size(); ++i) waits.push_back(tries[i] - tries[i - 1]);
    EXPECT_EQ(waits, (std::vector<double>{1, 2, 4, 8, 16, 30, 30, 30}));
    EXPECT_EQ(StatusLine(), kCannotReach);
    // A token the service never got to judge is kept.
    EXPECT_FALSE(GetSettings().GetString("token").empty());
}

TEST_F(RecoveryTest, ACodeThatARestartedServiceDoesNotKnowIsReplacedByANewOneThatPairs) {
    StartStandin(kSmallAccount);
    OpenScene();
    ASSERT_TRUE(StepUntil([&] { return PairingLabel().starts_with(kCodePrefix); }, "the first code"));
    const std::string first = PairCodeShown();
    ASSERT_FALSE(first.empty());
    PassTimeWithService(5.0);
    EXPECT_EQ(server_->GetRequestCount(RequestKind::Lookup), 1);

    // The service restarts while the user is on their way to the page: it forgets the attempt, and the
    // next lookup is refused. A new code takes the old one's place, and the status line says why.
    RestartStandin();
    const std::size_t mark = log_.Lines().size();
    ASSERT_TRUE(PassTimeUntil([&] { return !PairCodeShown().empty() && PairCodeShown() != first; }, 10.0, "a new code"));
    const std::string second = PairCodeShown();
    EXPECT_EQ(PairingLabel(), PairCodeText(second));
    EXPECT_EQ(StatusLine(), "Vantrel did not know that code; here is a new one");
    EXPECT_EQ(server_->GetRequestCount(RequestKind::Pair), 1);
    const std::vector<std::string> logged = LinesSince(mark);
    ASSERT_GE(logged.size(), 3u);
    EXPECT_EQ(logged[logged.size() - 3], "HTTP error 401");
    EXPECT_EQ(logged[logged.size() - 2], "Vantrel did not know the pair code; asking for a new one");
    EXPECT_EQ(logged.back(), second);

    // The old code pairs nothing; the new one pairs as the first would have.
    if (second != first) {
        EXPECT_FALSE(server_->ConfirmPairCode(first));
    }
    const std::string token = server_->ConfirmPairCode(second).value_or("");
    ASSERT_FALSE(token.empty());
    RememberSecret(token);
    ASSERT_TRUE(PassTimeUntil([&] { return Buttons().size() == kSmallAccountCommands; }, 6.0, "the board"));
    EXPECT_EQ(GetSettings().GetString("token"), token);
    EXPECT_EQ(server_->GetRequestCount(RequestKind::Pair), 1) << "one new code, however many lookups were refused";
}

} // namespace
