// What the stand-in starts from: the account file and the command line.

#include "standin/Account.h"
#include "standin/StandinOptions.h"

#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>

namespace {

TEST(AccountTest, ReadsTheShippedSample) {
    // ASSERT_NE leaves the test at once when the variable is unset, since building a std::string
    // from a null pointer is undefined behaviour.
    const char* assets = std::getenv("VR_ASSETS");
    ASSERT_NE(assets, nullptr);
    const standin::Account account = standin::Account::Load(std::string(assets) + "/standin/sample-account.json");
    EXPECT_EQ(account.GetUserName(), "Ada Lovelace");
    EXPECT_TRUE(account.HasCommand("media & games PC", "Pause & mute"));
    EXPECT_TRUE(account.HasCommand("attic-server", "Restart"));
    // Computer names are matched by exact case, so "Attic-server" finds nothing although
    // "attic-server" was found just above.
    EXPECT_FALSE(account.HasCommand("Attic-server", "Restart"));
    EXPECT_FALSE(account.HasCommand("attic-server", "Shutdown"));
}

// Each text breaks the account format and is paired with a fragment of the message Load must
// throw. Messages count computers from one: the sole entry, at index 0, is reported as "computer
// 1".
TEST(AccountTest, RefusesFilesThatAreNotAnAccount) {
    testing_support::TempDir dir;
    const std::pair<const char*, const char*> cases[] = {
        {"{\"user\": {\"name\": \"A\"}, \"computers\": [", "not valid JSON"},
        {"[]", "has no \"user\""},
        {"{\"user\": {\"name\": 7}, \"computers\": []}", "user name is not a string"},
        {"{\"user\": {\"name\": \"A\"}}", "has no \"computers\""},
        {"{\"user\": {\"name\": \"A\"}, \"computers\": {}}", "computers is not an array"},
        {"{\"user\": {\"name\": \"A\"}, \"computers\": [{\"name\": \"PC\"}]}", "computer 1 has no \"commands\""},
        {"{\"user\": {\"name\": \"A\"}, \"computers\": [{\"name\": \"PC\", \"commands\": [\"Go\", null]}]}",
         "computer 1 command is not a string"},
    };
    for (const auto& [text, reason] : cases) {
        // The temporary stream is closed at the end of this statement, so the text is written out
        // before Load opens the file. Opening it again truncates it, which lets the cases share
        // one name.
        std::ofstream(dir.File("account.json")) << text;
        try {
            standin::Account::Load(dir.File("account.json"));
            ADD_FAILURE() << "accepted " << text;
        } catch (const std::runtime_error& error) {
            EXPECT_NE(std::string(error.what()).find(reason), std::string::npos) << error.what();
        }
    }
    EXPECT_THROW(standin::Account::Load(dir.File("missing.json")), std::runtime_error);
}

// Each row gives an environment, the arguments and the two paths that must result. XDG_STATE_HOME
// wins over HOME when absolute; the value "relative" is passed over and the directory falls back
// to the one under /h. The last row gives both paths, so an empty environment is enough.
TEST(StandinOptionsTest, DefaultsComeFromTheEnvironment) {
    const struct {
        std::map<std::string, std::string> environment;
        std::vector<std::string> arguments;
        std::string dataPath;
        std::string stateDir;
    } cases[] = {
        {{{"VR_ASSETS", "/a"}, {"HOME", "/h"}}, {}, "/a/standin/sample-account.json", "/h/.local/state/vantrel-standin"},
        {{{"VR_ASSETS", "/a"}, {"HOME", "/h"}, {"XDG_STATE_HOME", "/s"}}, {}, "/a/standin/sample-account.json",
         "/s/vantrel-standin"},
        {{{"HOME", "/h"}, {"XDG_STATE_HOME", "relative"}}, {"--data", "d.json"}, "d.json",
         "/h/.local/state/vantrel-standin"},
        {{}, {"--data", "d.json", "--state", "st"}, "d.json", "st"},
    };
    for (const auto& entry : cases) {
        // Answers like getenv, with null for an unset name. The returned pointer belongs to a
        // string in the row's map, which outlives the parse because entry is a reference to the
        // row.
        const auto lookup = [&](const char* name) -> const char* {
            const auto found = entry.environment.find(name);
            return found != entry.environment.end() ? found->second.c_str() : nullptr;
        };
        const standin::StandinConfig config = standin::ParseStandinOptions(entry.arguments, lookup).config;
        EXPECT_EQ(config.dataPath, entry.dataPath);
        EXPECT_EQ(config.stateDir, entry.stateDir);
    }
    const auto empty = [](const char*) -> const char* { return nullptr; };
    // With nothing in the environment neither path has a default, so leaving out --data or --state
    // must be refused.
    EXPECT_THROW(standin::ParseStandinOptions({"--state", "st"}, empty), std::invalid_argument);
    EXPECT_THROW(standin::ParseStandinOptions({"--data", "d.json"}, empty), std::invalid_argument);
}

TEST(StandinOptionsTest, ReadsPortAndCertificateFiles) {
    const auto empty = [](const char*) -> const char* { return nullptr; };
    const standin::StandinConfig config =
        standin::ParseStandinOptions({"--data", "d", "--state", "s", "--port", "8443", "--cert", "c.pem", "--key",
                                      "k.pem", "--ca", "ca.pem"},
                                     empty)
            .config;
    EXPECT_EQ(config.port, 8443);
    // This has to stop the test when tls is empty, because the next lines dereference it.
    ASSERT_TRUE(config.tls);
    EXPECT_EQ(config.tls->certPath, "c.pem");
    EXPECT_EQ(config.tls->keyPath, "k.pem");
    EXPECT_EQ(config.tls->caCertPath, "ca.pem");
    // 65536 is one past the largest 16-bit port, "80x" has text after its number, and the last
    // case gives a certificate and key without --ca.
    for (const std::vector<std::string>& bad : std::vector<std::vector<std::string>>{
             {"--port", "-1"}, {"--port", "65536"}, {"--port", "80x"}, {"--cert", "c", "--key", "k"}}) {
        // The required paths are supplied, so a throw can be put down to the bad option alone.
        std::vector<std::string> arguments = {"--data", "d", "--state", "s"};
        arguments.insert(arguments.end(), bad.begin(), bad.end());
        EXPECT_THROW(standin::ParseStandinOptions(arguments, empty), std::invalid_argument) << bad[1];
    }
    EXPECT_TRUE(standin::ParseStandinOptions({"--help"}, empty).help);
}

} // namespace
