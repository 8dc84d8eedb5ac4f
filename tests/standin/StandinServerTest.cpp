/*
 * Runs a StandinServer inside the test process and talks to it over real HTTPS on the loopback
 * address. The fixture writes a small account file, starts a server on a temporary state folder
 * and gives the tests a client that holds the page's session. Most tests follow the path of the
 * headset: open an attempt, confirm its code, look up the account token, then list or run commands
 * with it. The server reads its time from a clock the fixture moves, so expiry and guess limits
 * need no waiting, while handshake time-outs run in real time. Tests that need other limits
 * restart the server with a changed configuration.
 */
#include "standin/StandinServer.h"

#include "tests/standin/StandinTestClient.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <atomic>
#include <fstream>
#include <functional>
#include <mutex>
#include <future>
#include <sstream>
#include <thread>

namespace {

using standin::Fault;
using standin::RequestKind;
using standin::StandinServer;
using standin_test::EncodeQuery;
using standin_test::StandinTestClient;

// Names that break naive handling: HTML and URL specials, UTF-8, a lower-case computer.
constexpr const char* TestAccount = R"({
  "user": {"name": "Ada <b>\"Lovelace\"</b> & Co"},
  "computers": [
    {"name": "Workstation", "commands": ["Shutdown", "Lock screen"]},
    {"name": "media & games PC", "commands": ["Pause & mute", "Volume +", "50% = half #1"]},
    {"name": "Küchen-PC", "commands": ["Lüfter an", "<script>alert(1)</script>"]},
    {"name": "attic-server", "commands": ["Restart"]}
  ]
})";

// The temporary stream is closed at the end of the statement, so the file is complete before a
// server reads it.
void WriteFile(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

std::string ReadFile(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// Gives each test its own state folder, event list, clock and running server. Only the
// certificates are shared, because making them again for every test would add nothing to what is
// tested.
class StandinServerTest : public ::testing::Test {
protected:
    // Certificates are made once: every server of the suite serves the same ones.
    static void SetUpTestSuite() {
        // Held by pointer so that the folder is removed when the suite ends rather than at program
        // exit. The function runs once for each suite built on this fixture, the fault suite
        // included, and makes a new folder each time.
        certificates_ = new testing_support::TempDir;
        tls_ = standin::MakeLoopbackCertificates(certificates_->File("tls"));
    }
    static void TearDownTestSuite() {
        delete certificates_;
        certificates_ = nullptr;
    }

    void SetUp() override {
        // The account file has to exist first, since Restart starts a server that is configured to
        // read it.
        WriteFile(dir_.File("account.json"), TestAccount);
        Restart();
    }

    // A server of its own in stateDir, its configuration changed by adjust first.
    std::unique_ptr<StandinServer> StartServer(const std::string& stateDir,
                                               const std::function<void(standin::StandinConfig&)>& adjust = {}) {
        standin::StandinConfig config;
        config.dataPath = dir_.File("account.json");
        config.stateDir = stateDir;
        config.tls = tls_;
        // The server may report events from its own threads while the test reads them, so both
        // sides take the mutex.
        config.onEvent = [this](const std::string& line) {
            std::lock_guard lock(eventsMutex_);
            events_.push_back(line);
        };
        // The server's time is a fixed start plus the seconds added by AdvanceClock, so it stands
        // still until a test moves it.
        config.clock = [this] { return ClockStart + std::chrono::seconds(clockSeconds_.load()); };
        // Applied last, so that a test can override any of the settings above, and before the
        // server exists, since it is built from the finished configuration.
        if (adjust) adjust(config);
        auto server = std::make_unique<StandinServer>(config);
        server->Start();
        return server;
    }

    // Replaces the suite's server (and its client, which holds the new page session).
    void Restart(const std::function<void(standin::StandinConfig&)>& adjust = {}) {
        // The old server must be gone before the new one starts. A plain assignment would start
        // the new one first, while the old one still held the port and used the same state folder.
        server_.reset();
        server_ = StartServer(dir_.File("state"), adjust);
        client_ = std::make_unique<StandinTestClient>(server_->GetPort(), server_->GetCaPath(), server_->GetSession());
    }

    // A bare client of the server, trusting its CA, that sends only the headers each request is given.
    std::unique_ptr<httplib::SSLClient> Browser() {
        auto client = std::make_unique<httplib::SSLClient>("127.0.0.1", server_->GetPort());
        client->set_ca_cert_path(server_->GetCaPath().c_str());
        client->enable_server_certificate_verification(true);
        return client;
    }

    // A client without the page's session: any other process on the machine.
    StandinTestClient Outsider() { return StandinTestClient(server_->GetPort(), server_->GetCaPath()); }

    // Moves only the clock given to the server. Several calls add up: 19 s and then 1 s make 20 s.
    void AdvanceClock(std::chrono::seconds by) { clockSeconds_ += by.count(); }

    // Returns a copy, so the caller can go through it while the server is still adding events.
    std::vector<std::string> Events() {
        std::lock_guard lock(eventsMutex_);
        return events_;
    }

    // Each value is encoded by itself, so an "&", "+" or "%" in a name stays part of the name
    // instead of splitting or changing the query.
    std::string RunPath(const std::string& computer, const std::string& trigger, const std::string& token) {
        return "/api/run/triggerSave?computer=" + EncodeQuery(computer) + "&trigger=" + EncodeQuery(trigger) +
               "&token=" + EncodeQuery(token);
    }

    static testing_support::TempDir* certificates_;
    static standin::TlsFiles tls_;
    static constexpr std::chrono::steady_clock::time_point ClockStart{std::chrono::hours(1000)};
    testing_support::TempDir dir_;
    // Atomic because server threads read it through the clock while the test thread adds to it.
    std::atomic<long long> clockSeconds_{0};
    std::mutex eventsMutex_;
    std::vector<std::string> events_;
    // Declared after the folder, the clock, the mutex and the events, so it is destroyed before
    // them. Its callbacks use them until it has stopped.
    std::unique_ptr<StandinServer> server_;
    std::unique_ptr<StandinTestClient> client_;
};

testing_support::TempDir* StandinServerTest::certificates_ = nullptr;
standin::TlsFiles StandinServerTest::tls_;

TEST_F(StandinServerTest, PairingHandsOutTheAccountTokenOnceTheCodeIsConfirmed) {
    const nlohmann::json attempt = client_->GetJson("/pair");
    const std::string code = attempt.value("pairCode", "");
    const std::string pairToken = attempt.value("pairToken", "");
    EXPECT_TRUE(code.size() == 6 && code.find_first_not_of("0123456789") == std::string::npos) << code;
    EXPECT_GE(pairToken.size(), 32u);
    // Opening another attempt must not hand out the same pair token again.
    EXPECT_NE(client_->GetJson("/pair").value("pairToken", ""), pairToken);

    const std::string lookup = "/pair/lookup?token=" + pairToken;
    // Before the code is confirmed, a lookup succeeds with an empty token. That tells the headset
    // to keep asking, unlike the 401 for an unknown pair token.
    EXPECT_EQ(client_->GetJson(lookup), nlohmann::json({{"token", ""}}));
    EXPECT_EQ(client_->GetJson("/pair/confirm?code=" + code),
              nlohmann::json({{"paired", true}, {"user", "Ada <b>\"Lovelace\"</b> & Co"}}));
    const std::string token = client_->GetJson(lookup).value("token", "");
    EXPECT_GE(token.size(), 32u);
    EXPECT_EQ(client_->GetJson(lookup).value("token", ""), token) << "overlapping lookups all get the token";

    EXPECT_EQ(client_->GetJson("/pair/confirm?code=" + code, 404), nlohmann::json({{"error", "unknown pair code"}}))
        << "a code pairs once";
    // The direct call follows the same rule as the route: a code that has been used is refused.
    EXPECT_FALSE(server_->ConfirmPairCode(code));

    // Adds a run to the log, so that the search below covers an event caused by a request that
    // carried the account token.
    client_->GetJson(RunPath("Workstation", "Shutdown", token));
    const std::vector<std::string> events = Events();
    for (const std::string& event : events) {
        EXPECT_EQ(event.find(token), std::string::npos) << event;
        EXPECT_EQ(event.find(pairToken), std::string::npos) << event;
    }
    // With no events at all the loop above would pass without having checked anything.
    EXPECT_FALSE(events.empty());
}

TEST_F(StandinServerTest, ListsEveryCommandInFileOrder) {
    const std::string token = client_->PairAndLookUp();
    const nlohmann::json list = client_->GetJson("/api/command/list?token=" + token);
    std::vector<std::pair<std::string, std::string>> records;
    for (const nlohmann::json& record : list.at("records")) {
        records.emplace_back(record.at("computer").at("name"), record.at("name"));
    }
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"Workstation", "Shutdown"},           {"Workstation", "Lock screen"},
        {"media & games PC", "Pause & mute"},  {"media & games PC", "Volume +"},
        {"media & games PC", "50% = half #1"}, {"Küchen-PC", "Lüfter an"},
        {"Küchen-PC", "<script>alert(1)</script>"}, {"attic-server", "Restart"},
    };
    // Comparing the whole lists catches a missing, repeated or reordered command as well as a
    // wrong name.
    EXPECT_EQ(records, expected);
}

TEST_F(StandinServerTest, RunsArriveWithTheirExactNames) {
    const std::string token = client_->PairAndLookUp();
    // The names hold characters that mean something in a query: an unencoded "+" would arrive as a
    // space, and "&" would end the value.
    const std::vector<std::pair<std::string, std::string>> runs = {
        {"media & games PC", "Pause & mute"}, {"media & games PC", "Volume +"},
        {"media & games PC", "50% = half #1"}, {"Küchen-PC", "Lüfter an"}, {"attic-server", "Restart"},
    };
    for (const auto& [computer, trigger] : runs) {
        const nlohmann::json reply = client_->GetJson(RunPath(computer, trigger, token));
        EXPECT_EQ(reply.value("status", ""), "ok");
        EXPECT_EQ(reply.value("computer", ""), computer);
        EXPECT_EQ(reply.value("trigger", ""), trigger);
    }

    const std::vector<standin::RunRecord> recorded = server_->GetRuns();
    const nlohmann::json admin = client_->GetJson("/admin/runs");
    // The sizes are asserted before the loop, because it indexes all three lists with the same i.
    ASSERT_EQ(recorded.size(), runs.size());
    ASSERT_EQ(admin.size(), runs.size());
    for (std::size_t i = 0; i < runs.size(); ++i) {
        EXPECT_EQ(recorded[i].computer, runs[i].first);
        EXPECT_EQ(recorded[i].trigger, runs[i].second);
        EXPECT_EQ(admin[i].value("computer", ""), runs[i].first);
        EXPECT_EQ(admin[i].value("trigger", ""), runs[i].second);
        // The route must give the same moment as the stored record, written by the same formatting
        // function.
        EXPECT_EQ(admin[i].value("time", ""), standin::FormatUtcTime(recorded[i].time));
    }
}

TEST_F(StandinServerTest, RefusesUnknownTokensAndCommands) {
    const std::string token = client_->PairAndLookUp();
    // As long as a real token, so the refusal cannot rest on the length alone.
    const std::string wrong = std::string(token.size(), '0');
    // An unknown token gives 401, and a valid token with an unknown command gives 404.
    // "workstation" differs only in case, and "Restart" exists but on another computer. In the
    // unencoded path the "&" cuts the computer name to "media ", yet the token still arrives, so
    // that answer is 404 and not 401.
    const struct {
        std::string path;
        int status;
    } cases[] = {
        {"/pair/lookup?token=" + wrong, 401},
        {"/pair/lookup", 401},
        {"/pair/lookup?token=" + token, 401},  // an account token is no pair token
        {"/api/command/list?token=" + wrong, 401},
        {"/api/command/list?token=", 401},
        {"/api/command/list?token=" + token.substr(1), 401},
        {RunPath("Workstation", "Shutdown", wrong), 401},
        {"/api/run/triggerSave?computer=Workstation&trigger=Shutdown", 401},
        {RunPath("workstation", "Shutdown", token), 404},
        {RunPath("Workstation", "Restart", token), 404},
        {RunPath("media", "Pause & mute", token), 404},
        {"/api/run/triggerSave?computer=media & games PC&trigger=Pause & mute&token=" + token, 404},
        {"/no/such/path", 404},
    };
    for (const auto& [path, status] : cases) {
        const nlohmann::json body = client_->GetJson(path, status);
        EXPECT_TRUE(body.contains("error")) << path << ": " << body;
    }
    EXPECT_TRUE(server_->GetRuns().empty()) << "refused runs are not recorded";
}

TEST_F(StandinServerTest, PageShowsTheAccountAndTheRunsEscaped) {
    const std::string token = client_->PairAndLookUp();
    // The run puts the script-like name into the page's list of runs, in addition to the account's
    // own list of commands.
    client_->GetJson(RunPath("Küchen-PC", "<script>alert(1)</script>", token));

    const httplib::Result page = client_->Get("/");
    ASSERT_TRUE(page);
    EXPECT_EQ(page->status, 200);
    EXPECT_EQ(page->get_header_value("Content-Type"), "text/html; charset=utf-8");
    EXPECT_NE(page->get_header_value("Content-Security-Policy").find("default-src 'none'"), std::string::npos);
    // The script text is searched together with its closing </td>, which ties it to a table cell
    // and not just to any place on the page.
    for (const char* shown : {"<summary>Ada &lt;b&gt;&quot;Lovelace&quot;&lt;/b&gt; &amp; Co</summary>",
                              "media &amp; games PC", "Küchen-PC", "&lt;script&gt;alert(1)&lt;/script&gt;</td>",
                              "<form method=\"post\" action=\"/pair/confirm\">"}) {
        EXPECT_NE(page->body.find(shown), std::string::npos) << shown;
    }
    // These must not occur anywhere, so the page's own markup cannot use <b> or <script> either
    // without failing this test.
    for (const char* raw : {"<b>", "<script>", "media & games"}) {
        EXPECT_EQ(page->body.find(raw), std::string::npos) << raw;
    }
}

TEST_F(StandinServerTest, PagePairButtonPairsTheCodeEntered) {
    const nlohmann::json attempt = client_->GetJson("/pair");
    const std::string lookup = "/pair/lookup?token=" + attempt.value("pairToken", "");

    // Seven characters with a letter can never equal a six-digit code, so this is wrong whatever
    // code was handed out.
    const httplib::Result wrong = client_->PostForm("/pair/confirm", "code=000000x");
    ASSERT_TRUE(wrong);
    EXPECT_EQ(wrong->status, 404);
    EXPECT_NE(wrong->body.find("Unknown pair code"), std::string::npos);
    // The default "x" separates a missing token from an empty one; only the empty one means the
    // attempt is still open.
    EXPECT_EQ(client_->GetJson(lookup).value("token", "x"), "");

    const std::string code = attempt.value("pairCode", "");
    // In a form a "+" stands for a space, so 123456 is sent as "123 456". The code must be
    // accepted when it is typed in two groups.
    const httplib::Result paired = client_->PostForm("/pair/confirm", "code=" + code.substr(0, 3) + "+" + code.substr(3));
    ASSERT_TRUE(paired);
    EXPECT_EQ(paired->status, 200);
    EXPECT_NE(paired->body.find("Paired."), std::string::npos);
    const std::string token = client_->GetJson(lookup).value("token", "");
    EXPECT_FALSE(token.empty());
    // The page confirms the pairing but does not show the account token, which only the lookup
    // hands out.
    EXPECT_EQ(paired->body.find(token), std::string::npos);
}

// One parameter of the fault suite: a request kind together with the fault to set on it.
struct FaultCase {
    const char* name;
    RequestKind kind;
    const char* query;  // for /admin/fault, after kind=
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name in failure
// messages instead of the raw bytes of the struct.
void PrintTo(const FaultCase& fault, std::ostream* out) {
    *out << fault.name;
}

// Adds a paired account token and the fault parameter to the server fixture, so that each case
// starts with a fresh server that has no fault set.
class StandinFaultTest : public StandinServerTest, public ::testing::WithParamInterface<FaultCase> {
protected:
    // A valid request of the kind, so that only the fault makes it fail.
    std::string ValidPath(RequestKind kind) {
        switch (kind) {
        case RequestKind::Pair: return "/pair";
        // Opens a new attempt on every call, so building this path sends a Pair request of its
        // own.
        case RequestKind::Lookup: return "/pair/lookup?token=" + client_->GetJson("/pair").value("pairToken", "");
        case RequestKind::List: return "/api/command/list?token=" + token_;
        case RequestKind::Run: return RunPath("media & games PC", "Pause & mute", token_);
        }
        // Reached only by a value that is none of the kinds above.
        return "";
    }

    void SetUp() override {
        // The base set-up creates client_, which the pairing on the next line needs. Pairing
        // happens here, before any fault can spoil it.
        StandinServerTest::SetUp();
        token_ = client_->PairAndLookUp();
    }

    std::string token_;
};

TEST_P(StandinFaultTest, FaultReplacesTheAnswerUntilCleared) {
    const FaultCase& fault = GetParam();
    const std::string kind(standin::RequestKindName(fault.kind));
    // Built before the fault is set, so that only the request under test meets it.
    const std::string path = ValidPath(fault.kind);
    client_->GetJson("/admin/fault?kind=" + kind + "&" + fault.query);
    // Read after the path is built and just before the request, to show that a faulted request is
    // still counted.
    const int countBefore = server_->GetRequestCount(fault.kind);
    const httplib::Result result = client_->Get(path);
    const std::string query = fault.query;

    if (query == "drop=1") {
        EXPECT_FALSE(result) << "status " << result->status;
        // An HTTP client reports an error for an empty answer and for a broken one alike. The raw
        // exchange shows which it was, since it returns the bytes received.
        const std::string request = "GET " + path + " HTTP/1.1\r\nHost: localhost\r\nConnection: close\r\n\r\n";
        EXPECT_EQ(standin_test::RawTlsExchange(server_->GetPort(), server_->GetCaPath(), request), "")
            << "not a byte of an answer";
    } else {
        ASSERT_TRUE(result) << httplib::to_string(result.error());
        // With exceptions turned off, text that is not JSON gives a discarded value instead of a
        // throw.
        const nlohmann::json body = nlohmann::json::parse(result->body, nullptr, false);
        if (query == "malformed=1") {
            // A malformed answer keeps status 200, so a client can notice it only by parsing the
            // body.
            EXPECT_EQ(result->status, 200);
            EXPECT_TRUE(body.is_discarded()) << result->body;
        } else {
            EXPECT_EQ(result->status, 503);
            EXPECT_TRUE(body.contains("error")) << result->body;
        }
    }
    EXPECT_GT(server_->GetRequestCount(fault.kind), countBefore);
    // Checked before the fault is cleared, because the valid request further down does record a
    // run when the kind is Run.
    EXPECT_TRUE(server_->GetRuns().empty()) << "a faulted run has no effect";

    EXPECT_EQ(client_->GetJson("/admin/fault?kind=" + kind + "&clear=1"),
              nlohmann::json({{"kind", kind}, {"cleared", true}}));
    // The path is built anew and must now be answered normally, which shows that clearing took
    // effect.
    client_->GetJson(ValidPath(fault.kind));
    // Also proves that the raw helper can receive an answer, without which the empty result of the
    // drop cases would mean little.
    const std::string raw = standin_test::RawTlsExchange(server_->GetPort(), server_->GetCaPath(),
                                                         "GET /pair HTTP/1.1\r\nHost: localhost\r\nConnection: close\r\n\r\n");
    EXPECT_EQ(raw.rfind("HTTP/1.1 200 OK\r\n", 0), 0u) << raw;
}

// Four request kinds times three faults make twelve cases. The names become part of the test
// names, so they must be unique and hold only letters, digits and underscores.
const FaultCase FaultCases[] = {
    {"PairStatus", RequestKind::Pair, "status=503"},          {"PairMalformed", RequestKind::Pair, "malformed=1"},
    {"PairDrop", RequestKind::Pair, "drop=1"},                {"LookupStatus", RequestKind::Lookup, "status=503"},
    {"LookupMalformed", RequestKind::Lookup, "malformed=1"},  {"LookupDrop", RequestKind::Lookup, "drop=1"},
    {"ListStatus", RequestKind::List, "status=503"},          {"ListMalformed", RequestKind::List, "malformed=1"},
    {"ListDrop", RequestKind::List, "drop=1"},                {"RunStatus", RequestKind::Run, "status=503"},
    {"RunMalformed", RequestKind::Run, "malformed=1"},        {"RunDrop", RequestKind::Run, "drop=1"},
};
INSTANTIATE_TEST_SUITE_P(EveryKind, StandinFaultTest, ::testing::ValuesIn(FaultCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(StandinServerTest, AdminFaultRejectsBadSettings) {
    // An unknown and a missing kind, a status that is no error, one that is no number, a negative
    // delay, and switches with a value other than 1.
    for (const char* query : {"kind=talk&status=500", "status=500", "kind=list&status=200", "kind=list&status=abc",
                              "kind=list&delayMs=-1", "kind=list&drop=yes", "kind=list&clear=2"}) {
        EXPECT_TRUE(client_->GetJson(std::string("/admin/fault?") + query, 400).contains("error")) << query;
    }
    // The answer repeats the whole fault, with the settings that were not given at their defaults.
    EXPECT_EQ(client_->GetJson("/admin/fault?kind=list&delayMs=5&status=500"),
              nlohmann::json({{"kind", "list"},
                              {"fault", {{"delayMs", 5}, {"status", 500}, {"malformed", false}, {"drop", false}}}}));
}

// The delay is shown without timing: a long delay holds the answer, and clearing the fault (or stopping
// the server) releases it.
TEST_F(StandinServerTest, DelayHoldsTheAnswerUntilReleased) {
    const std::string token = client_->PairAndLookUp();
    // Stopping comes second because it ends the server that both rounds use.
    for (const bool releaseByStop : {false, true}) {
        // Ten minutes, far longer than the test takes, so an answer that arrives can only have
        // been released.
        server_->SetFault(RequestKind::List, Fault{.delayMs = 600000});
        const int countBefore = server_->GetRequestCount(RequestKind::List);
        // The request blocks until it is released, so it runs on its own thread with its own
        // client.
        std::future<httplib::Result> answer = std::async(std::launch::async, [&] {
            return StandinTestClient(server_->GetPort(), server_->GetCaPath()).Get("/api/command/list?token=" + token);
        });
        while (server_->GetRequestCount(RequestKind::List) == countBefore) std::this_thread::yield();
        // The count has risen, so the request has reached the server, and still there is no
        // answer: the delay is holding it.
        EXPECT_EQ(answer.wait_for(std::chrono::seconds(0)), std::future_status::timeout);

        if (releaseByStop) server_->Stop();
        else server_->ClearFaults();
        const httplib::Result result = answer.get();
        ASSERT_TRUE(result) << httplib::to_string(result.error());
        EXPECT_EQ(result->status, 200);
        // A released request gets its normal answer with all eight commands, not an error, even
        // when the server is stopping.
        EXPECT_EQ(nlohmann::json::parse(result->body).at("records").size(), 8u);
    }
}

TEST_F(StandinServerTest, IssuedTokensOutliveARestartAndStayPrivate) {
    const std::string token = client_->PairAndLookUp();
    server_->Stop();

    const std::string tokenFile = dir_.File("state") + "/account-tokens";
    // Only the owner may read or write the token file, and only the owner may enter the folder
    // around it.
    struct stat info {};
    ASSERT_EQ(::stat(tokenFile.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    ASSERT_EQ(::stat(dir_.File("state").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    // The file must not contain the token itself, so reading it does not give a usable token.
    EXPECT_EQ(ReadFile(tokenFile).find(token), std::string::npos) << "tokens are kept as digests";

    // A new server on the same folder has to recognise the token from what was stored there.
    server_ = StartServer(dir_.File("state"));
    StandinTestClient restarted(server_->GetPort(), server_->GetCaPath(), server_->GetSession());
    EXPECT_EQ(restarted.GetJson("/api/command/list?token=" + token).at("records").size(), 8u);
    // Pairing after the restart adds a second token; the first one must go on working beside it.
    const std::string second = restarted.PairAndLookUp();
    EXPECT_NE(second, token);
    restarted.GetJson("/api/command/list?token=" + token);
    restarted.GetJson("/api/command/list?token=" + second);

    // A server with another state folder knows nothing of this token, although the account file
    // and the certificates are the same.
    server_ = StartServer(dir_.File("other-state"));
    StandinTestClient elsewhere(server_->GetPort(), server_->GetCaPath());
    elsewhere.GetJson("/api/command/list?token=" + token, 401);
}

TEST_F(StandinServerTest, MakesItsOwnCertificatesInTheStateFolder) {
    // config.tls is left unset here, unlike in StartServer, so the server has to make its own
    // certificates below stateDir.
    standin::StandinConfig config;
    config.dataPath = dir_.File("account.json");
    config.stateDir = dir_.File("fresh");
    StandinServer server(config);
    server.Start();
    EXPECT_EQ(server.GetCaPath().rfind(dir_.File("fresh"), 0), 0u) << server.GetCaPath();
    EXPECT_EQ(server.GetBaseUrl(), "https://localhost:" + std::to_string(server.GetPort()));
    StandinTestClient(server.GetPort(), server.GetCaPath()).GetJson("/pair");
    // The suite's CA does not vouch for this server.
    EXPECT_FALSE(StandinTestClient(server.GetPort(), tls_.caCertPath).Get("/pair"));
}

// Everything the person at the page may do needs the page's session; the headset's own requests do not.
TEST_F(StandinServerTest, PageConfirmAndAdminNeedThePageSession) {
    const std::string session = server_->GetSession();
    EXPECT_GE(session.size(), 64u);
    // Has the right length, so only the value is wrong.
    const std::string wrong(session.size(), '0');
    const nlohmann::json attempt = client_->GetJson("/pair");
    const std::string lookup = "/pair/lookup?token=" + attempt.value("pairToken", "");
    // The page, the confirm route and three admin routes. The confirm path carries a real open
    // code, so a request let through by mistake would pair the attempt and be noticed below.
    const std::string guarded[] = {"/", "/pair/confirm?code=" + attempt.value("pairCode", ""), "/admin/runs",
                                   "/admin/fault?kind=list&clear=1", "/admin/revoke?token=0"};
    // A request that brings no session under the right name gets 401; one with a wrong session, or
    // with the right cookie sent from another site or origin, gets 403. When the cookie occurs
    // twice, one right value is enough.
    const struct {
        const char* name;
        httplib::Headers headers;
        std::string query;  // appended to the path
        int status;         // 0: the route's own answer
    } cases[] = {
        {"no session", {}, "", 401},
        {"a wrong cookie", {{"Cookie", "__Host-session=" + wrong}}, "", 403},
        {"a wrong query value", {}, "session=" + wrong, 403},
        {"the cookie under another name", {{"Cookie", "session=" + session}}, "", 401},
        {"the cookie from another site", {{"Cookie", "__Host-session=" + session}, {"Sec-Fetch-Site", "same-site"}}, "", 403},
        {"the cookie with a foreign origin", {{"Cookie", "__Host-session=" + session}, {"Origin", "https://localhost:1"}}, "", 403},
        {"the cookie", {{"Cookie", "__Host-session=" + session}}, "", 0},
        {"the cookie among others", {{"Cookie", "a=1; __Host-session=" + wrong + "; __Host-session=" + session}}, "", 0},
        {"the cookie, typed in", {{"Cookie", "__Host-session=" + session}, {"Sec-Fetch-Site", "none"}}, "", 0},
        {"the query value", {}, "session=" + session, 0},
    };
    bool granted = false;
    for (const auto& entry : cases) {
        // The refused cases come first: none of them paired the attempt; the first granted one does.
        if (entry.status == 0 && !granted) {
            EXPECT_EQ(client_->GetJson(lookup).value("token", "x"), "");
            granted = true;
        }
        for (const std::string& path : guarded) {
            // Joins with "?" or "&" depending on the path: "/admin/runs" becomes
            // "/admin/runs?session=...", while "/admin/revoke?token=0" gets "&session=...".
            const std::string target =
                entry.query.empty() ? path : path + (path.find('?') == std::string::npos ? "?" : "&") + entry.query;
            const httplib::Result result = Browser()->Get(target.c_str(), entry.headers);
            ASSERT_TRUE(result) << entry.name << " " << path;
            // Only the two refusals are excluded. The routes' own answers differ, and the code
            // pairs just once, so the later granted cases get another answer from the confirm
            // route than the first.
            if (entry.status == 0) {
                EXPECT_NE(result->status, 401) << entry.name << " " << path;
                EXPECT_NE(result->status, 403) << entry.name << " " << path;
                continue;
            }
            EXPECT_EQ(result->status, entry.status) << entry.name << " " << path << ": " << result->body;
            // The page refuses with HTML that a person can read, the other routes with a JSON
            // error.
            const bool page = path == "/";
            EXPECT_EQ(result->get_header_value("Content-Type"), page ? "text/html; charset=utf-8" : "application/json")
                << entry.name << " " << path;
            const char* refusal = page ? "Open the page from the address the stand-in printed" : "\"error\"";
            EXPECT_NE(result->body.find(refusal), std::string::npos) << entry.name << " " << path << ": " << result->body;
            EXPECT_EQ(result->body.find(session), std::string::npos) << "the refusal never shows the session";
        }
    }
    EXPECT_NE(client_->GetJson(lookup).value("token", ""), "");
    // The headset's requests carry no session.
    Outsider().GetJson("/pair");
}

TEST_F(StandinServerTest, ThePrintedPageAddressLogsTheBrowserIn) {
    EXPECT_EQ(server_->GetPageUrl(), server_->GetBaseUrl() + "/?session=" + server_->GetSession());
    const std::unique_ptr<httplib::SSLClient> browser = Browser();
    const httplib::Result login = browser->Get(("/?session=" + server_->GetSession()).c_str());
    ASSERT_TRUE(login);
    // With 303 the browser loads "/" by a new GET, and the address holding the session is
    // replaced.
    EXPECT_EQ(login->status, 303);
    EXPECT_EQ(login->get_header_value("Location"), "/") << "the session leaves the address bar";
    const std::string cookie = login->get_header_value("Set-Cookie");
    // Browsers accept a cookie with the __Host- prefix only if it is Secure, has Path=/ and names
    // no domain, so these attributes must stay together with the name.
    EXPECT_EQ(cookie, "__Host-session=" + server_->GetSession() + "; Path=/; Secure; HttpOnly; SameSite=Strict");

    // Cuts at the first ";" and so sends back only name and value, as a browser does; the
    // attributes are not part of a Cookie header.
    const httplib::Result page = browser->Get("/", {{"Cookie", cookie.substr(0, cookie.find(';'))}});
    ASSERT_TRUE(page);
    EXPECT_EQ(page->status, 200);
    EXPECT_NE(page->body.find("<form method=\"post\" action=\"/pair/confirm\">"), std::string::npos);
    EXPECT_EQ(page->body.find(server_->GetSession()), std::string::npos) << "the page never shows the session";
}

// The form post is guarded against other sites: it must name the page as its origin.
TEST_F(StandinServerTest, PairFormOnlyAcceptsPostsFromThePage) {
    const std::string code = client_->GetJson("/pair").value("pairCode", "");
    const std::string cookie = "__Host-session=" + server_->GetSession();
    const std::string own = "https://localhost:" + std::to_string(server_->GetPort());
    // A 404 marks a post that passed the session and origin checks and failed only on its code.
    // The two Referer cases with 403 contain the page's origin further along in the path or as the
    // start of a longer host name, so the whole origin must match and not just a part. Without the
    // cookie even the right origin gets 401.
    const struct {
        httplib::Headers headers;
        int status;
    } cases[] = {
        {{{"Cookie", cookie}}, 403},
        {{{"Cookie", cookie}, {"Origin", "https://localhost:1"}}, 403},
        {{{"Cookie", cookie}, {"Origin", "null"}}, 403},
        {{{"Cookie", cookie}, {"Referer", "https://attacker.example/" + own}}, 403},
        {{{"Cookie", cookie}, {"Referer", own + ".attacker.example/"}}, 403},
        {{{"Origin", own}}, 401},
        {{{"Cookie", cookie}, {"Referer", own + "/"}}, 404},
        {{{"Cookie", cookie}, {"Origin", "https://127.0.0.1:" + std::to_string(server_->GetPort())}}, 404},
    };
    const std::unique_ptr<httplib::SSLClient> browser = Browser();
    for (const auto& [headers, status] : cases) {
        const httplib::Result result =
            browser->Post("/pair/confirm", headers, "code=000000", "application/x-www-form-urlencoded");
        ASSERT_TRUE(result);
        EXPECT_EQ(result->status, status) << result->body;
        EXPECT_EQ(result->get_header_value("Content-Type"), "text/html; charset=utf-8");
    }
    // The attempt is still open: none of the posts above used up its code.
    EXPECT_TRUE(server_->ConfirmPairCode(code));
}

TEST_F(StandinServerTest, WrongPairCodesAreLimitedAndTheLimitComesBack) {
    Restart([](standin::StandinConfig& config) {
        // Three guesses per 60 s give one back every 20 s. The overall limit of 5 is not reached
        // by three wrong codes, so the limit per client decides the waits below.
        config.guesses = {.perClient = 3, .overall = 5, .window = std::chrono::seconds(60)};
    });
    const std::string code = client_->GetJson("/pair").value("pairCode", "");
    // Chosen to differ from the real code even when that happens to be 000000.
    const std::string wrong = code == "000000" ? "000001" : "000000";
    for (int i = 0; i < 3; ++i) client_->GetJson("/pair/confirm?code=" + wrong, 404);

    // Now even the right code is refused, on both routes, with how long to wait.
    const httplib::Result refused = client_->Get("/pair/confirm?code=" + code);
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->status, 429);
    // 60 s divided by 3 guesses gives 20 s until the next one.
    EXPECT_EQ(refused->get_header_value("Retry-After"), "20");
    EXPECT_EQ(nlohmann::json::parse(refused->body).value("error", ""), "too many wrong pair codes; try again in 20 s");
    const httplib::Result form = client_->PostForm("/pair/confirm", "code=" + code);
    ASSERT_TRUE(form);
    EXPECT_EQ(form->status, 429);
    EXPECT_NE(form->body.find("Too many wrong pair codes. Try again in 20 seconds."), std::string::npos);

    // One guess back every 20 s.
    AdvanceClock(std::chrono::seconds(19));
    // One second too early, even the right code is refused. The refusal itself costs nothing: the
    // guess still comes back at 20 s.
    client_->GetJson("/pair/confirm?code=" + code, 429);
    AdvanceClock(std::chrono::seconds(1));
    // Spends the one guess that came back, so the right code directly after it is refused again.
    client_->GetJson("/pair/confirm?code=" + wrong, 404);
    client_->GetJson("/pair/confirm?code=" + code, 429);
    AdvanceClock(std::chrono::seconds(20));
    client_->GetJson("/pair/confirm?code=" + code);

    // The log hears of each time the limit was reached, not of every refused code.
    const std::vector<std::string> events = Events();
    // Two, because the limit was reached by the third wrong code and again by the single guess
    // that had come back. The refused right codes in between add no line.
    EXPECT_EQ(std::count(events.begin(), events.end(), "Too many wrong pair codes: codes are refused for 20 s"), 2);
}

// Attempts expire ten minutes after they open; the headset then hears what an unknown pair token gets.
TEST_F(StandinServerTest, PairingAttemptsExpire) {
    const nlohmann::json unpaired = client_->GetJson("/pair");
    const nlohmann::json paired = client_->GetJson("/pair");
    ASSERT_TRUE(server_->ConfirmPairCode(paired.value("pairCode", "")));
    // One second short of the 600 s lifetime, so both attempts still answer.
    AdvanceClock(std::chrono::seconds(599));
    client_->GetJson("/pair/lookup?token=" + unpaired.value("pairToken", ""));
    const std::string token = client_->GetJson("/pair/lookup?token=" + paired.value("pairToken", "")).value("token", "");
    EXPECT_FALSE(token.empty());

    AdvanceClock(std::chrono::seconds(1));
    // Serves as the pattern for the next two checks: an expired pair token gets the same body as
    // one that never existed, whether or not its attempt was paired.
    const nlohmann::json unknown = client_->GetJson("/pair/lookup?token=" + std::string(64, '0'), 401);
    EXPECT_EQ(client_->GetJson("/pair/lookup?token=" + unpaired.value("pairToken", ""), 401), unknown);
    EXPECT_EQ(client_->GetJson("/pair/lookup?token=" + paired.value("pairToken", ""), 401), unknown);
    client_->GetJson("/pair/confirm?code=" + unpaired.value("pairCode", ""), 404);
    client_->GetJson("/api/command/list?token=" + token);  // the account token outlives its attempt
}

TEST_F(StandinServerTest, AFullPairingBookRefusesNewAttempts) {
    Restart([](standin::StandinConfig& config) { config.pairing.capacity = 2; });
    client_->GetJson("/pair");
    client_->GetJson("/pair");
    const nlohmann::json full = client_->GetJson("/pair", 503);
    EXPECT_EQ(full.value("error", ""), "too many pairing attempts are open; try again in a few minutes");
    // Both attempts have now lived their ten minutes, so the book has room again.
    AdvanceClock(std::chrono::minutes(10));
    client_->GetJson("/pair");
}

TEST_F(StandinServerTest, RevokedTokensAreRefused) {
    const std::string first = client_->PairAndLookUp();
    const std::string second = client_->PairAndLookUp();
    EXPECT_EQ(client_->GetJson("/admin/revoke?token=" + first), nlohmann::json({{"revoked", 1}}));
    // The token is already gone, so revoking it a second time finds nothing.
    client_->GetJson("/admin/revoke?token=" + first, 404);
    client_->GetJson("/api/command/list?token=" + first, 401);
    client_->GetJson(RunPath("Workstation", "Shutdown", first), 401);
    client_->GetJson("/api/command/list?token=" + second);

    const std::string third = client_->PairAndLookUp();
    // Counts second and third only; first was revoked before and is not counted again.
    EXPECT_EQ(server_->RevokeTokens(), 2u);
    for (const std::string& token : {second, third}) {
        client_->GetJson("/api/command/list?token=" + token, 401);
        client_->GetJson(RunPath("Workstation", "Shutdown", token), 401);
    }
    // A run with a revoked token is refused before it is recorded.
    EXPECT_TRUE(server_->GetRuns().empty());

    // Revocation is kept on disk: a restart does not bring a token back.
    const std::string fourth = client_->PairAndLookUp();
    EXPECT_TRUE(server_->RevokeToken(fourth));
    // The result tells whether the token was still valid, so the second call returns false.
    EXPECT_FALSE(server_->RevokeToken(fourth));
    // The new server reads the same state folder, so it would accept the tokens again if their
    // removal had not been written there.
    Restart();
    client_->GetJson("/api/command/list?token=" + fourth, 401);
    client_->GetJson("/api/command/list?token=" + first, 401);
}

// Peers that connect and never start TLS each hold a worker until their handshake times out; a real
// request meanwhile gets a worker of its own and is answered while they are all still open.
TEST_F(StandinServerTest, IdleConnectionsDoNotDelayARealRequest) {
    // A handshake time-out far longer than the request needs, so that "still open" cannot be a race.
    Restart([](standin::StandinConfig& config) { config.handshakeTimeout = std::chrono::seconds(60); });
    // Keeps the hundred connections open until the end of the test; destroying one earlier would
    // make it drop out of the final count.
    std::vector<std::unique_ptr<standin_test::IdleConnection>> idle;
    for (int i = 0; i < 100; ++i) {
        idle.push_back(std::make_unique<standin_test::IdleConnection>(server_->GetPort()));
        ASSERT_TRUE(idle.back()->IsConnected());
    }
    const auto start = std::chrono::steady_clock::now();
    Outsider().GetJson("/pair");
    const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
    // The time is only reported, never compared, so a slow machine cannot fail the test.
    RecordProperty("real_request_ms", static_cast<int>(took.count()));
    std::printf("A request behind 100 idle connections took %lld ms\n", static_cast<long long>(took.count()));
    // Counted after the answer has arrived: with all 100 still open, the request cannot have
    // waited for one of them to end.
    const auto open = std::count_if(idle.begin(), idle.end(), [](const auto& connection) { return connection->IsOpen(); });
    EXPECT_EQ(open, 100) << "the request was answered before any idle connection timed out";
}

TEST_F(StandinServerTest, ConnectionsThatNeverStartTlsAreClosed) {
    Restart([](standin::StandinConfig& config) { config.handshakeTimeout = std::chrono::milliseconds(200); });
    const standin_test::IdleConnection idle(server_->GetPort());
    ASSERT_TRUE(idle.IsConnected());
    // The time-out of 200 ms runs in real time, not on the test's clock. The 30 s are only an
    // upper bound that leaves room for a slow machine.
    EXPECT_TRUE(idle.WaitForClose(std::chrono::seconds(30)));
    // The server must go on serving others after it has closed such a connection.
    Outsider().GetJson("/pair");
}

// The port of the last run is taken again when it is free, so a bookmarked page keeps working.
TEST_F(StandinServerTest, KeepsItsPortBetweenRunsWhenItIsFree) {
    const int port = server_->GetPort();
    // The state folder is new, so there is no earlier port to report, which is shown as 0.
    EXPECT_EQ(server_->GetPreviousPort(), 0);
    Restart();
    EXPECT_EQ(server_->GetPort(), port);
    EXPECT_EQ(server_->GetPreviousPort(), port);
    client_->GetJson("/pair");

    // While it is taken, a second stand-in of the same state folder falls back to another port.
    const std::unique_ptr<StandinServer> second = StartServer(dir_.File("state"));
    // It knows the remembered port but cannot have it, since server_ is still listening there.
    EXPECT_EQ(second->GetPreviousPort(), port);
    EXPECT_NE(second->GetPort(), port);
    StandinTestClient(second->GetPort(), second->GetCaPath()).GetJson("/pair");

    // A port given outright is never shared with a server that listens on it.
    const auto sharing = [&](standin::StandinConfig& config) { config.port = second->GetPort(); };
    // A port that was asked for is not replaced by another one: the start fails with an exception.
    // The server has its own state folder, so nothing but the port is shared.
    EXPECT_THROW(StartServer(dir_.File("third"), sharing), std::runtime_error);
}

} // namespace
