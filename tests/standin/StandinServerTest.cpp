#include "standin/StandinServer.h"

#include "tests/standin/StandinTestClient.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <fstream>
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

void WriteFile(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

std::string ReadFile(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

class StandinServerTest : public ::testing::Test {
protected:
    // Certificates are made once: every server of the suite serves the same ones.
    static void SetUpTestSuite() {
        certificates_ = new testing_support::TempDir;
        tls_ = standin::MakeLoopbackCertificates(certificates_->File("tls"));
    }
    static void TearDownTestSuite() {
        delete certificates_;
        certificates_ = nullptr;
    }

    void SetUp() override {
        WriteFile(dir_.File("account.json"), TestAccount);
        server_ = StartServer(dir_.File("state"));
        client_ = std::make_unique<StandinTestClient>(server_->GetPort(), server_->GetCaPath());
    }

    std::unique_ptr<StandinServer> StartServer(const std::string& stateDir) {
        standin::StandinConfig config;
        config.dataPath = dir_.File("account.json");
        config.stateDir = stateDir;
        config.tls = tls_;
        config.onEvent = [this](const std::string& line) { events_.push_back(line); };
        auto server = std::make_unique<StandinServer>(config);
        server->Start();
        return server;
    }

    std::string RunPath(const std::string& computer, const std::string& trigger, const std::string& token) {
        return "/api/run/triggerSave?computer=" + EncodeQuery(computer) + "&trigger=" + EncodeQuery(trigger) +
               "&token=" + EncodeQuery(token);
    }

    static testing_support::TempDir* certificates_;
    static standin::TlsFiles tls_;
    testing_support::TempDir dir_;
    std::vector<std::string> events_;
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
    EXPECT_NE(client_->GetJson("/pair").value("pairToken", ""), pairToken);

    const std::string lookup = "/pair/lookup?token=" + pairToken;
    EXPECT_EQ(client_->GetJson(lookup), nlohmann::json({{"token", ""}}));
    EXPECT_EQ(client_->GetJson("/pair/confirm?code=" + code),
              nlohmann::json({{"paired", true}, {"user", "Ada <b>\"Lovelace\"</b> & Co"}}));
    const std::string token = client_->GetJson(lookup).value("token", "");
    EXPECT_GE(token.size(), 32u);
    EXPECT_EQ(client_->GetJson(lookup).value("token", ""), token) << "overlapping lookups all get the token";

    EXPECT_EQ(client_->GetJson("/pair/confirm?code=" + code, 404), nlohmann::json({{"error", "unknown pair code"}}))
        << "a code pairs once";
    EXPECT_FALSE(server_->ConfirmPairCode(code));

    client_->GetJson(RunPath("Workstation", "Shutdown", token));
    for (const std::string& event : events_) {
        EXPECT_EQ(event.find(token), std::string::npos) << event;
        EXPECT_EQ(event.find(pairToken), std::string::npos) << event;
    }
    EXPECT_FALSE(events_.empty());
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
    EXPECT_EQ(records, expected);
}

TEST_F(StandinServerTest, RunsArriveWithTheirExactNames) {
    const std::string token = client_->PairAndLookUp();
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
    ASSERT_EQ(recorded.size(), runs.size());
    ASSERT_EQ(admin.size(), runs.size());
    for (std::size_t i = 0; i < runs.size(); ++i) {
        EXPECT_EQ(recorded[i].computer, runs[i].first);
        EXPECT_EQ(recorded[i].trigger, runs[i].second);
        EXPECT_EQ(admin[i].value("computer", ""), runs[i].first);
        EXPECT_EQ(admin[i].value("trigger", ""), runs[i].second);
        EXPECT_EQ(admin[i].value("time", ""), standin::FormatUtcTime(recorded[i].time));
    }
}

TEST_F(StandinServerTest, RefusesUnknownTokensAndCommands) {
    const std::string token = client_->PairAndLookUp();
    const std::string wrong = std::string(token.size(), '0');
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
    client_->GetJson(RunPath("Küchen-PC", "<script>alert(1)</script>", token));

    const httplib::Result page = client_->Get("/");
    ASSERT_TRUE(page);
    EXPECT_EQ(page->status, 200);
    EXPECT_EQ(page->get_header_value("Content-Type"), "text/html; charset=utf-8");
    EXPECT_NE(page->get_header_value("Content-Security-Policy").find("default-src 'none'"), std::string::npos);
    for (const char* shown : {"<summary>Ada &lt;b&gt;&quot;Lovelace&quot;&lt;/b&gt; &amp; Co</summary>",
                              "media &amp; games PC", "Küchen-PC", "&lt;script&gt;alert(1)&lt;/script&gt;</td>",
                              "<form method=\"post\" action=\"/pair/confirm\">"}) {
        EXPECT_NE(page->body.find(shown), std::string::npos) << shown;
    }
    for (const char* raw : {"<b>", "<script>", "media & games"}) {
        EXPECT_EQ(page->body.find(raw), std::string::npos) << raw;
    }
}

TEST_F(StandinServerTest, PagePairButtonPairsTheCodeEntered) {
    const nlohmann::json attempt = client_->GetJson("/pair");
    const std::string lookup = "/pair/lookup?token=" + attempt.value("pairToken", "");

    const httplib::Result wrong = client_->PostForm("/pair/confirm", "code=000000x");
    ASSERT_TRUE(wrong);
    EXPECT_EQ(wrong->status, 404);
    EXPECT_NE(wrong->body.find("Unknown pair code"), std::string::npos);
    EXPECT_EQ(client_->GetJson(lookup).value("token", "x"), "");

    const std::string code = attempt.value("pairCode", "");
    const httplib::Result paired = client_->PostForm("/pair/confirm", "code=" + code.substr(0, 3) + "+" + code.substr(3));
    ASSERT_TRUE(paired);
    EXPECT_EQ(paired->status, 200);
    EXPECT_NE(paired->body.find("Paired."), std::string::npos);
    const std::string token = client_->GetJson(lookup).value("token", "");
    EXPECT_FALSE(token.empty());
    EXPECT_EQ(paired->body.find(token), std::string::npos);
}

struct FaultCase {
    const char* name;
    RequestKind kind;
    const char* query;  // for /admin/fault, after kind=
};

void PrintTo(const FaultCase& fault, std::ostream* out) {
    *out << fault.name;
}

class StandinFaultTest : public StandinServerTest, public ::testing::WithParamInterface<FaultCase> {
protected:
    // A valid request of the kind, so that only the fault makes it fail.
    std::string ValidPath(RequestKind kind) {
        switch (kind) {
        case RequestKind::Pair: return "/pair";
        case RequestKind::Lookup: return "/pair/lookup?token=" + client_->GetJson("/pair").value("pairToken", "");
        case RequestKind::List: return "/api/command/list?token=" + token_;
        case RequestKind::Run: return RunPath("media & games PC", "Pause & mute", token_);
        }
        return "";
    }

    void SetUp() override {
        StandinServerTest::SetUp();
        token_ = client_->PairAndLookUp();
    }

    std::string token_;
};

TEST_P(StandinFaultTest, FaultReplacesTheAnswerUntilCleared) {
    const FaultCase& fault = GetParam();
    const std::string kind(standin::RequestKindName(fault.kind));
    const std::string path = ValidPath(fault.kind);
    client_->GetJson("/admin/fault?kind=" + kind + "&" + fault.query);
    const int countBefore = server_->GetRequestCount(fault.kind);
    const httplib::Result result = client_->Get(path);
    const std::string query = fault.query;

    if (query == "drop=1") {
        EXPECT_FALSE(result) << "status " << result->status;
        const std::string request = "GET " + path + " HTTP/1.1\r\nHost: localhost\r\nConnection: close\r\n\r\n";
        EXPECT_EQ(standin_test::RawTlsExchange(server_->GetPort(), server_->GetCaPath(), request), "")
            << "not a byte of an answer";
    } else {
        ASSERT_TRUE(result) << httplib::to_string(result.error());
        const nlohmann::json body = nlohmann::json::parse(result->body, nullptr, false);
        if (query == "malformed=1") {
            EXPECT_EQ(result->status, 200);
            EXPECT_TRUE(body.is_discarded()) << result->body;
        } else {
            EXPECT_EQ(result->status, 503);
            EXPECT_TRUE(body.contains("error")) << result->body;
        }
    }
    EXPECT_GT(server_->GetRequestCount(fault.kind), countBefore);
    EXPECT_TRUE(server_->GetRuns().empty()) << "a faulted run has no effect";

    EXPECT_EQ(client_->GetJson("/admin/fault?kind=" + kind + "&clear=1"),
              nlohmann::json({{"kind", kind}, {"cleared", true}}));
    client_->GetJson(ValidPath(fault.kind));
    const std::string raw = standin_test::RawTlsExchange(server_->GetPort(), server_->GetCaPath(),
                                                         "GET /pair HTTP/1.1\r\nHost: localhost\r\nConnection: close\r\n\r\n");
    EXPECT_EQ(raw.rfind("HTTP/1.1 200 OK\r\n", 0), 0u) << raw;
}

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
    for (const char* query : {"kind=talk&status=500", "status=500", "kind=list&status=200", "kind=list&status=abc",
                              "kind=list&delayMs=-1", "kind=list&drop=yes", "kind=list&clear=2"}) {
        EXPECT_TRUE(client_->GetJson(std::string("/admin/fault?") + query, 400).contains("error")) << query;
    }
    EXPECT_EQ(client_->GetJson("/admin/fault?kind=list&delayMs=5&status=500"),
              nlohmann::json({{"kind", "list"},
                              {"fault", {{"delayMs", 5}, {"status", 500}, {"malformed", false}, {"drop", false}}}}));
}

// The delay is shown without timing: a long delay holds the answer, and clearing the fault (or stopping
// the server) releases it.
TEST_F(StandinServerTest, DelayHoldsTheAnswerUntilReleased) {
    const std::string token = client_->PairAndLookUp();
    for (const bool releaseByStop : {false, true}) {
        server_->SetFault(RequestKind::List, Fault{.delayMs = 600000});
        const int countBefore = server_->GetRequestCount(RequestKind::List);
        std::future<httplib::Result> answer = std::async(std::launch::async, [&] {
            return StandinTestClient(server_->GetPort(), server_->GetCaPath()).Get("/api/command/list?token=" + token);
        });
        while (server_->GetRequestCount(RequestKind::List) == countBefore) std::this_thread::yield();
        EXPECT_EQ(answer.wait_for(std::chrono::seconds(0)), std::future_status::timeout);

        if (releaseByStop) server_->Stop();
        else server_->ClearFaults();
        const httplib::Result result = answer.get();
        ASSERT_TRUE(result) << httplib::to_string(result.error());
        EXPECT_EQ(result->status, 200);
        EXPECT_EQ(nlohmann::json::parse(result->body).at("records").size(), 8u);
    }
}

TEST_F(StandinServerTest, IssuedTokensOutliveARestartAndStayPrivate) {
    const std::string token = client_->PairAndLookUp();
    server_->Stop();

    const std::string tokenFile = dir_.File("state") + "/account-tokens";
    struct stat info {};
    ASSERT_EQ(::stat(tokenFile.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    ASSERT_EQ(::stat(dir_.File("state").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    EXPECT_EQ(ReadFile(tokenFile).find(token), std::string::npos) << "tokens are kept as digests";

    server_ = StartServer(dir_.File("state"));
    StandinTestClient restarted(server_->GetPort(), server_->GetCaPath());
    EXPECT_EQ(restarted.GetJson("/api/command/list?token=" + token).at("records").size(), 8u);
    const std::string second = restarted.PairAndLookUp();
    EXPECT_NE(second, token);
    restarted.GetJson("/api/command/list?token=" + token);
    restarted.GetJson("/api/command/list?token=" + second);

    server_ = StartServer(dir_.File("other-state"));
    StandinTestClient elsewhere(server_->GetPort(), server_->GetCaPath());
    elsewhere.GetJson("/api/command/list?token=" + token, 401);
}

TEST_F(StandinServerTest, MakesItsOwnCertificatesInTheStateFolder) {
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

} // namespace
