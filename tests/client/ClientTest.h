#pragma once
// The shared fixture of the client's tests: a real stand-in of the service over HTTPS on loopback,
// serving an account file the test writes, a real settings file, and the real command room loaded
// against the stand-in. Game time moves only when a test says so; waiting for the network steps
// frames of zero seconds. Every test ends with a scan of the log for tokens.

#include "tests/support/CommandRoomRig.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace eng {
class GameObject;
class Scene;
class SettingsStore;
class WebRequests;
} // namespace eng

namespace standin {
class StandinServer;
struct TlsFiles;
} // namespace standin

class PairCode;
class PopulateGrid;

namespace client_test {

class ClientTest : public ::testing::Test {
protected:
    static constexpr const char* kCodePrefix = "This is your Vantrel pair code: ";
    static constexpr const char* kPairedText = "You have a token.";
    // Two computers, three commands.
    static constexpr const char* kSmallAccount = R"({
  "user": {"name": "Ada Lovelace"},
  "computers": [
    {"name": "Workstation", "commands": ["Shutdown", "Lock screen"]},
    {"name": "attic-server", "commands": ["Restart"]}
  ]
})";
    static constexpr std::size_t kSmallAccountCommands = 3;

    ClientTest();
    ~ClientTest() override;

    // Certificates are made once per suite: every stand-in of the suite serves the same ones.
    static void SetUpTestSuite();
    static void TearDownTestSuite();
    void SetUp() override;
    void TearDown() override;

    // Starts a fresh stand-in (new state folder) serving this account JSON; stops the previous one.
    void StartStandin(const std::string& accountJson);
    // Stops the stand-in: the service is unreachable (its port refuses connections) until
    // RestartStandin starts it anew on the same port and state folder, serving this account JSON if
    // one is given. As a restarted service does, it knows the tokens it issued and forgets the pairing
    // attempts that were open.
    void StopStandin();
    void RestartStandin(const std::string& accountJson = {});
    // Pairs as another device would (the pair request, then the web page's Pair button) and returns the
    // account token; the token is remembered for the log scan.
    std::string IssueAccountToken();
    // Opens the test's settings file while no scene holds it, lets change edit it, and flushes.
    void EditSettings(const std::function<void(eng::SettingsStore&)>& change);

    // Loads the command room against the stand-in, with the test's settings file.
    void OpenScene();
    // Destroys the scene; its settings store writes what is pending.
    void CloseScene();

    // Steps zero-second frames (game time stands still) until done holds, pausing a millisecond between
    // frames for the stand-in; fails after 10000 frames.
    ::testing::AssertionResult StepUntil(const std::function<bool()>& done, const std::string& what);
    // Steps until no request is in flight.
    ::testing::AssertionResult WaitForNetwork();
    // Runs frames of a quarter second for exactly this many seconds: game time moves as much at a
    // TimeScale of 1, and not at all at 0.
    void PassTime(double seconds);
    // The same, letting the requests each frame sends complete before the next frame.
    void PassTimeWithService(double seconds);
    // Quarter-second frames as PassTimeWithService runs them, until done holds; fails once `most`
    // seconds of game time have passed without it.
    ::testing::AssertionResult PassTimeUntil(const std::function<bool()>& done, double most, const std::string& what);
    // Game time since the scene started.
    double GameTime() const;

    eng::Scene& GetScene() const;
    eng::SettingsStore& GetSettings() const;
    eng::WebRequests& GetWeb() const;
    PairCode& GetPairing() const;
    PopulateGrid& GetBoard() const;
    eng::GameObject& Find(const std::string& path) const;
    std::string PairingLabel() const;
    std::string PairCodeShown() const;  // the large pair-code label
    // What the room's status line shows.
    std::string StatusLine() const;
    // The board's buttons in child order.
    std::vector<eng::GameObject*> Buttons() const;
    static std::string ButtonLabel(const eng::GameObject& button);

    // What the pairing text says for this pair code.
    std::string PairCodeText(const std::string& code) const;
    // The pair code the client logged (the only line of six digits).
    std::optional<std::string> LoggedPairCode() const;
    // The client's log lines that appeared since mark (an earlier Lines().size()).
    std::vector<std::string> LinesSince(std::size_t mark) const;
    // How many "WaitAndPrint" lines were logged.
    int PollTicks() const;

    // A text the log must never show.
    void RememberSecret(const std::string& secret) {
        if (!secret.empty()) secrets_.push_back(secret);
    }

    testing_support::TempDir dir_;
    testing_support::LogCapture log_;
    std::string settingsPath_;
    std::unique_ptr<standin::StandinServer> server_;
    std::unique_ptr<testing_support::CommandRoomRig> room_;

private:
    static standin::TlsFiles* tls_;
    static testing_support::TempDir* certificates_;

    std::vector<std::string> secrets_;
    std::optional<std::string> savedLcAll_;
    int standinCount_ = 0;
    std::string standinName_;  // names the account file and state folder of the stand-in serving now
};

} // namespace client_test
