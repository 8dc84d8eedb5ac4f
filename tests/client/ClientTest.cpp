#include "tests/client/ClientTest.h"

#include "modules/Modules.h"
#include "client/PairCode.h"
#include "client/PopulateGrid.h"
#include "platform/core/Log.h"
#include "platform/http/WebRequests.h"
#include "platform/json/JsonNode.h"
#include "platform/reflect/TypeRegistry.h"
#include "platform/scene/Scene.h"
#include "platform/settings/SettingsStore.h"
#include "platform/ui/Text.h"
#include "standin/StandinServer.h"
#include "tests/support/CommandRoomRig.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <stdexcept>
#include <thread>

namespace client_test {

namespace {

constexpr auto kNetworkPatience = std::chrono::seconds(10);
constexpr double kFrameSeconds = 0.25;  // exact in binary, so game time adds up without drift

std::string HostOf(const std::string& baseUrl) { return baseUrl.substr(baseUrl.find("://") + 3); }

// Whether text holds a run of 16 or more hex digits: what tokens look like.
bool HasLongHex(const std::string& text) {
    // Counts consecutive hex digits and starts again at any other character. A dashed UUID passes
    // as harmless because its longest group has 12 digits.
    std::size_t run = 0;
    for (char c : text) {
        // The cast matters for UTF-8 text: isxdigit is undefined for the negative values a plain
        // char can hold.
        run = std::isxdigit(static_cast<unsigned char>(c)) ? run + 1 : 0;
        if (run >= 16) return true;
    }
    return false;
}

// The whole text must be the code: "123456" matches, "code 123456" and "12345" do not.
bool IsSixDigits(const std::string& text) {
    return text.size() == 6 && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

} // namespace

standin::TlsFiles* ClientTest::tls_ = nullptr;
testing_support::TempDir* ClientTest::certificates_ = nullptr;

// settingsPath_ is built from dir_, which the class declares earlier and so constructs first. The
// path stays the same for the whole test, so settings outlive a closed scene.
ClientTest::ClientTest() : settingsPath_(dir_.File("settings.db")) {}

ClientTest::~ClientTest() {
    // The scene talks to the stand-in: it goes first.
    room_.reset();
    server_.reset();
}

void ClientTest::SetUpTestSuite() {
    RegisterModules(eng::TypeRegistry::Global());
    eng::Log::SetEchoToStderr(false);  // failing tests print the captured log instead
    certificates_ = new testing_support::TempDir;
    tls_ = new standin::TlsFiles(standin::MakeLoopbackCertificates(certificates_->File("tls")));
}

void ClientTest::TearDownTestSuite() {
    // The TLS files were made inside the certificates_ folder, so they are let go before the
    // folder is.
    delete tls_;
    tls_ = nullptr;
    delete certificates_;
    certificates_ = nullptr;
}

void ClientTest::SetUp() {
    // The board's order must not depend on the developer's locale: root collation unless a test says.
    if (const char* value = std::getenv("LC_ALL")) savedLcAll_ = value;
    // LC_ALL outranks LC_COLLATE and LANG, so setting this one is enough. savedLcAll_ stays empty
    // if it was unset, which lets TearDown tell unset from an empty value.
    setenv("LC_ALL", "C", 1);
}

void ClientTest::TearDown() {
    // Destroying the room first puts whatever it logs on its way out under the scan below.
    room_.reset();
    if (savedLcAll_) {
        setenv("LC_ALL", savedLcAll_->c_str(), 1);
    } else {
        unsetenv("LC_ALL");
    }

    // No token, nor anything that looks like one, may reach the log.
    const auto& lines = log_.Lines();
    for (std::size_t i = 0; i < lines.size(); ++i) {
        for (const std::string& secret : secrets_) {
            EXPECT_EQ(lines[i].text.find(secret), std::string::npos) << "log line " << i << " holds a known token";
        }
        EXPECT_FALSE(HasLongHex(lines[i].text)) << "log line " << i << " holds a long hex string";
    }
    // Comes after the scan, so a token found there also counts as a failure and prints the log.
    if (HasFailure()) {
        std::string all;
        for (const auto& line : lines) all += "  | " + line.text + "\n";
        std::printf("Log of the failed test:\n%s", all.c_str());
    }
}

void ClientTest::StartStandin(const std::string& accountJson) {
    room_.reset();
    server_.reset();
    standinName_ = "standin-" + std::to_string(++standinCount_);
    std::ofstream(dir_.File(standinName_ + ".json"), std::ios::binary) << accountJson;
    standin::StandinConfig config;
    config.dataPath = dir_.File(standinName_ + ".json");
    config.stateDir = dir_.File(standinName_);
    config.tls = *tls_;
    server_ = std::make_unique<standin::StandinServer>(config);
    server_->Start();
}

void ClientTest::StopStandin() { server_->Stop(); }

void ClientTest::RestartStandin(const std::string& accountJson) {
    const int port = server_->GetPort();
    server_.reset();
    if (!accountJson.empty()) std::ofstream(dir_.File(standinName_ + ".json"), std::ios::binary | std::ios::trunc) << accountJson;
    standin::StandinConfig config;
    config.dataPath = dir_.File(standinName_ + ".json");
    config.stateDir = dir_.File(standinName_);
    config.port = port;
    config.tls = *tls_;
    server_ = std::make_unique<standin::StandinServer>(config);
    server_->Start();
}

// Uses an HTTP client of its own, so it needs a started server but no open scene. Both the
// pairToken from the reply and the account token from the confirmation are remembered.
std::string ClientTest::IssueAccountToken() {
    eng::HttpClientOptions options;
    options.ExtraCaFile = server_->GetCaPath();
    eng::HttpClient client(options);
    auto request = client.Get(server_->GetBaseUrl() + "/pair");
    const auto deadline = std::chrono::steady_clock::now() + kNetworkPatience;
    // The loop polls the client until the request is done; if the deadline passes first, the
    // IsDone check below fails the test.
    while (!request->IsDone() && std::chrono::steady_clock::now() < deadline) {
        client.Poll();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_TRUE(request->IsDone() && !request->IsNetworkError() && !request->IsHttpError()) << request->GetError();
    eng::JsonNode reply = eng::JsonNode::Parse(request->GetBody()).Root;
    RememberSecret(reply["pairToken"].AsString());
    std::string token = server_->ConfirmPairCode(reply["pairCode"].AsString()).value_or("");
    EXPECT_FALSE(token.empty()) << "the stand-in did not pair";
    // RememberSecret drops an empty token: an empty string is found in every line and would fail
    // the whole scan.
    RememberSecret(token);
    return token;
}

// A failed ASSERT leaves only this function; the calling test carries on.
void ClientTest::EditSettings(const std::function<void(eng::SettingsStore&)>& change) {
    ASSERT_FALSE(room_) << "the scene holds the settings file";
    eng::SettingsStore store(settingsPath_);
    change(store);
    ASSERT_TRUE(store.Flush());
}

void ClientTest::OpenScene() {
    // Assigning alone would build the new room before destroying the old one. Resetting first lets
    // the old settings store write its pending changes before the new one opens the same file.
    room_.reset();
    room_ = std::make_unique<testing_support::CommandRoomRig>(
        settingsPath_, testing_support::CommandRoomService{server_->GetBaseUrl(), server_->GetCaPath()});
    room_->Load();
}

void ClientTest::CloseScene() { room_.reset(); }

::testing::AssertionResult ClientTest::StepUntil(const std::function<bool()>& done, const std::string& what) {
    return room_->StepUntil(done, what);
}

::testing::AssertionResult ClientTest::WaitForNetwork() {
    return StepUntil([this] { return GetWeb().GetClient().GetActiveCount() == 0; }, "the requests in flight");
}

void ClientTest::PassTime(double seconds) {
    // Only whole frames run, so seconds should be a multiple of 0.25: 1.0 takes four frames, but
    // 0.6 takes three and moves 0.75. Zero runs none.
    for (double moved = 0.0; moved < seconds; moved += kFrameSeconds) room_->GetScene().Step(static_cast<float>(kFrameSeconds));
}

void ClientTest::PassTimeWithService(double seconds) {
    for (double moved = 0.0; moved < seconds; moved += kFrameSeconds) {
        room_->GetScene().Step(static_cast<float>(kFrameSeconds));
        ASSERT_TRUE(WaitForNetwork());
    }
}

::testing::AssertionResult ClientTest::PassTimeUntil(const std::function<bool()>& done, double most, const std::string& what) {
    const double until = GameTime() + most;
    while (!done()) {
        if (GameTime() >= until) return ::testing::AssertionFailure() << what << " did not come within " << most << " s of game time";
        room_->GetScene().Step(static_cast<float>(kFrameSeconds));
        if (::testing::AssertionResult settled = WaitForNetwork(); !settled) return settled;
    }
    return ::testing::AssertionSuccess();
}

double ClientTest::GameTime() const { return room_->GetScene().GetClock().Time; }

eng::Scene& ClientTest::GetScene() const { return room_->GetScene(); }

eng::SettingsStore& ClientTest::GetSettings() const { return *room_->GetScene().GetSystem<eng::SettingsStore>(); }

eng::WebRequests& ClientTest::GetWeb() const { return room_->GetWeb(); }

PairCode& ClientTest::GetPairing() const { return *Find("PairingCanvas/PairingLabel").GetComponent<PairCode>(); }

PopulateGrid& ClientTest::GetBoard() const { return *Find("BoardCanvas/Board").GetComponent<PopulateGrid>(); }

eng::GameObject& ClientTest::Find(const std::string& path) const {
    eng::GameObject* object = room_->GetScene().FindByPath(path);
    // Throwing names the missing path in the test's failure, and callers can use the reference
    // without a null check.
    if (!object) throw std::runtime_error("the command room has no " + path);
    return *object;
}

// This text sits on the same object as the PairCode component that GetPairing returns.
std::string ClientTest::PairingLabel() const { return Find("PairingCanvas/PairingLabel").GetComponent<eng::Text>()->GetText(); }

std::string ClientTest::PairCodeShown() const { return Find("PairCodeCanvas/PairCodeLabel").GetComponent<eng::Text>()->GetText(); }

std::string ClientTest::StatusLine() const { return Find("StatusCanvas/StatusLine").GetComponent<eng::Text>()->GetText(); }

// The pointers belong to the scene and must not be used after it closes.
std::vector<eng::GameObject*> ClientTest::Buttons() const {
    eng::Transform& board = GetBoard().GetTransform();
    std::vector<eng::GameObject*> buttons;
    for (int i = 0; i < board.GetChildCount(); ++i) buttons.push_back(&board.GetChild(i)->GetGameObject());
    return buttons;
}

std::string ClientTest::ButtonLabel(const eng::GameObject& button) {
    for (eng::Text* label : button.GetComponentsInChildren<eng::Text>(true)) {
        // The search can also return a Text on the button itself; only one on a descendant counts
        // as the label, and the first wins.
        if (&label->GetGameObject() != &button) return label->GetText();
    }
    return "(no label)";
}

std::string ClientTest::PairCodeText(const std::string& code) const {
    return kCodePrefix + code + "\n\nLogin at " + HostOf(server_->GetBaseUrl()) + ", click your name, and click Pair.";
}

std::optional<std::string> ClientTest::LoggedPairCode() const {
    // Returns the earliest match, so after a second pairing in one test it still gives the first
    // code.
    for (const auto& line : log_.Lines()) {
        if (IsSixDigits(line.text)) return line.text;
    }
    return std::nullopt;
}

std::vector<std::string> ClientTest::LinesSince(std::size_t mark) const {
    // The room's input bridge reports on the tracking origin once at start; that is not the client's.
    auto fromBridge = [](const std::string& text) {
        return text.starts_with("No subsystems detected.") || text.find("TrackingOriginMode") != std::string::npos;
    };
    std::vector<std::string> lines;
    // A mark equal to the current size gives an empty list, which lets tests assert that nothing
    // was logged.
    for (std::size_t i = mark; i < log_.Lines().size(); ++i) {
        if (!fromBridge(log_.Lines()[i].text)) lines.push_back(log_.Lines()[i].text);
    }
    return lines;
}

int ClientTest::PollTicks() const {
    int ticks = 0;
    // Counts over the whole test, earlier scenes included; to measure a stretch of time, compare
    // the counts before and after it.
    for (const auto& line : log_.Lines()) ticks += line.text.starts_with("WaitAndPrint ") ? 1 : 0;
    return ticks;
}

} // namespace client_test
