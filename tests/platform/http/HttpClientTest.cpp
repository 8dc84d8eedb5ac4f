/*
 * Sends real HTTPS requests to servers on loopback addresses and checks how each one ends: with a
 * body, an HTTP error or a network error. Get() hands back a shared request at once, and the
 * client's Poll(), called on the test's own thread, carries it on until IsDone(). The certificates
 * and servers are shared by the tests of a suite and exist only between its set-up and tear-down,
 * so the helpers that read them may be called only from running tests. Further tests cover a
 * replaced CA file, faults forced on chosen requests, and what becomes of requests when their
 * owner or their client goes away first.
 */
#include "platform/http/HttpClient.h"

#include "standin/TlsCertificates.h"
#include "tests/platform/http/LoopbackHttpsServer.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempDir.h"

#include <curl/curl.h>
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;
using testing_support::LoopbackHttpsServer;

// URLs in these tests carry a stand-in credential that must never surface in an error text.
const std::string Secret = "?token=s3cr3t";

// The client must be the one that started the request, since its polls are what move it on. There
// is no time limit here: the wait ends only when the request does. Each poll serves the client's
// other requests as well.
void WaitUntilDone(eng::HttpClient& client, const eng::HttpRequest& request) {
    while (!request.IsDone()) {
        client.Poll();
        // Gives the server's side time to run instead of spinning on the poll.
        std::this_thread::sleep_for(1ms);
    }
}

// A TCP port on 127.0.0.1 that is bound but never listens, so connecting to it is refused.
class RefusingPort {
public:
    RefusingPort() : socket_(::socket(AF_INET, SOCK_STREAM, 0)) {
        // Zeroed, so the port is 0, which asks the kernel for any free port. getsockname below
        // then reads back the one it chose.
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (socket_ < 0 || ::bind(socket_, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
            ::getsockname(socket_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
            throw std::runtime_error("cannot reserve a loopback port");
        }
        // The address holds the port in network byte order.
        port_ = ntohs(address.sin_port);
    }
    // The socket stays open for the object's whole life. While it holds the port, no other program
    // can take it and start answering there.
    ~RefusingPort() { ::close(socket_); }
    // A copy would close the same descriptor a second time.
    RefusingPort(const RefusingPort&) = delete;
    RefusingPort& operator=(const RefusingPort&) = delete;

    int GetPort() const { return port_; }

private:
    int socket_;
    int port_ = 0;
};

// One set of certificates and servers for the whole suite: the main server on 127.0.0.1 (reachable as
// "localhost" too) and a second one on 127.0.0.2, whose address the certificate does not name.
struct Loopback {
    // The order of these members matters: the certificates are written into the folder, and the
    // servers are built from the certificates. Destruction runs the other way, so the folder goes
    // only after the servers have stopped.
    testing_support::TempDir folder;
    standin::TlsFiles files = standin::MakeLoopbackCertificates(folder.File("tls"));
    LoopbackHttpsServer server{files, "127.0.0.1"};
    LoopbackHttpsServer misnamedServer{files, "127.0.0.2"};
    RefusingPort refusingPort;
};
// Null outside a running suite. Anything that dereferences it has to wait until SetUpTestSuite has
// run.
std::unique_ptr<Loopback> loopback;

eng::HttpClientOptions Trusting() {
    eng::HttpClientOptions options;
    // Makes the client accept the certificates made for this run, which no public authority has
    // signed.
    options.ExtraCaFile = loopback->files.caCertPath;
    return options;
}

std::string Url(const std::string& path, const std::string& host = "127.0.0.1") {
    // The credential goes into every URL built here, so any error text that quotes its URL can be
    // caught.
    return loopback->server.Url(path + Secret, host);
}

class HttpClientTest : public testing::Test {
protected:
    static void SetUpTestSuite() { loopback = std::make_unique<Loopback>(); }
    static void TearDownTestSuite() { loopback.reset(); }
    // Lets go the slow requests a test may have left waiting on the shared server, as the time-out
    // case does, so that they do not reach into the next test.
    void TearDown() override { loopback->server.ReleaseSlowRequests(); }
};

// ---- outcomes -------------------------------------------------------------------------------------

enum class Outcome { Success, HttpError, NetworkError };

struct OutcomeCase {
    const char* name;
    // A function and not a string, because the cases are built while the tests are being
    // registered, before the servers exist and have their ports.
    std::function<std::string()> url;
    std::function<void(eng::HttpClientOptions&)> adjust;  // applied to the trusting options
    Outcome outcome;
    // Zero when no response arrived. A network error can still carry a status: 302 for a refused
    // redirect, 200 for a body that grew too large.
    long status;
    std::string body;   // expected exactly
    std::string error;  // expected as a part of GetError() ("" means GetError() is empty)
    // The default lets the cases that end in a success or an HTTP error leave it out.
    eng::NetworkFailure failure = eng::NetworkFailure::None;
};

class HttpOutcomeTest : public HttpClientTest, public testing::WithParamInterface<OutcomeCase> {};

TEST_P(HttpOutcomeTest, EndsAsExpectedWithoutLoggingOrLeakingTheUrl) {
    const OutcomeCase& c = GetParam();
    eng::HttpClientOptions options = Trusting();
    if (c.adjust) c.adjust(options);
    // Set up before the client, so that anything logged while it is being built is caught too.
    testing_support::LogCapture log;

    eng::HttpClient client(options);
    const std::string url = c.url();
    const std::shared_ptr<eng::HttpRequest> request = client.Get(url);
    WaitUntilDone(client, *request);

    // The request itself keeps the full URL, credential included. Only the error text has to leave
    // it out.
    EXPECT_EQ(request->GetUrl(), url);
    EXPECT_EQ(request->IsHttpError(), c.outcome == Outcome::HttpError);
    EXPECT_EQ(request->IsNetworkError(), c.outcome == Outcome::NetworkError);
    EXPECT_EQ(request->GetStatus(), c.status);
    EXPECT_EQ(request->GetBody(), c.body);
    if (c.error.empty()) {
        EXPECT_EQ(request->GetError(), "");
    } else {
        // Only a part is compared, since the rest of the text may be libcurl's own wording.
        EXPECT_NE(request->GetError().find(c.error), std::string::npos) << request->GetError();
    }
    EXPECT_EQ(request->GetNetworkFailure(), c.failure);
    EXPECT_EQ(request->GetError().find("s3cr3t"), std::string::npos) << request->GetError();
    // The text after << is evaluated only when the check fails, and the list then has a first
    // line, so front() is not called on an empty one.
    EXPECT_TRUE(log.Lines().empty()) << log.Lines().front().text;
    EXPECT_EQ(client.GetActiveCount(), 0u);
}

const auto Keep = [](eng::HttpClientOptions&) {};
// Without the extra CA file nothing vouches for the server's certificate, and the connection has
// to fail.
const auto Untrusting = [](eng::HttpClientOptions& options) { options.ExtraCaFile.clear(); };
const auto CapBodyAt = [](std::size_t bytes) {
    // The size is captured by value because the returned function is called long after this one
    // has ended.
    return [bytes](eng::HttpClientOptions& options) { options.MaxBodyBytes = bytes; };
};
// The body the server sends for both big paths.
const std::string Big(LoopbackHttpsServer::BigBodyBytes, 'x');

// The cap is inclusive: a body of 4096 bytes passes a cap of 4096 and fails one of 4095, and what
// had arrived is dropped. A chunked body does not announce its length, so its size shows only
// while it is being received, which is why both forms are tried at both caps. "onnect" matches
// with or without a capital C. The names become parts of test names, so they must be unique and
// hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Requests, HttpOutcomeTest,
    testing::Values(
        OutcomeCase{"SuccessByAddress", [] { return Url("/ok"); }, Keep, Outcome::Success, 200,
                    "hello over TLS", ""},
        OutcomeCase{"SuccessByName", [] { return Url("/ok", "localhost"); }, Keep, Outcome::Success,
                    200, "hello over TLS", ""},
        OutcomeCase{"ServerErrorKeepsTheBody", [] { return Url("/status/500"); }, Keep,
                    Outcome::HttpError, 500, "the server broke", "HTTP error 500"},
        OutcomeCase{"NotFound", [] { return Url("/status/404"); }, Keep, Outcome::HttpError, 404,
                    "no such thing", "HTTP error 404"},
        OutcomeCase{"RedirectToHttpsIsFollowed", [] { return Url("/redirect-https"); }, Keep,
                    Outcome::Success, 200, "hello over TLS", ""},
        OutcomeCase{"RedirectToHttpIsRefused", [] { return Url("/redirect-http"); }, Keep,
                    Outcome::NetworkError, 302, "", "refused a redirect to a non-https URL", eng::NetworkFailure::Other},
        OutcomeCase{"EndlessRedirectsStop", [] { return Url("/redirect-loop"); },
                    [](eng::HttpClientOptions& options) { options.MaxRedirects = 3; }, Outcome::NetworkError, 302,
                    "", "redirects", eng::NetworkFailure::Other},
        OutcomeCase{"BodyExactlyAtTheCap", [] { return Url("/big"); },
                    CapBodyAt(LoopbackHttpsServer::BigBodyBytes), Outcome::Success, 200, Big, ""},
        OutcomeCase{"ChunkedBodyExactlyAtTheCap", [] { return Url("/big-chunked"); },
                    CapBodyAt(LoopbackHttpsServer::BigBodyBytes), Outcome::Success, 200, Big, ""},
        OutcomeCase{"AnnouncedBodyOverTheCap", [] { return Url("/big"); },
                    CapBodyAt(LoopbackHttpsServer::BigBodyBytes - 1), Outcome::NetworkError, 200, "",
                    "response body exceeds 4095 bytes", eng::NetworkFailure::TooLarge},
        OutcomeCase{"ChunkedBodyOverTheCap", [] { return Url("/big-chunked"); },
                    CapBodyAt(LoopbackHttpsServer::BigBodyBytes - 1), Outcome::NetworkError, 200, "",
                    "response body exceeds 4095 bytes", eng::NetworkFailure::TooLarge},
        OutcomeCase{"TimeOut", [] { return Url("/slow"); },
                    [](eng::HttpClientOptions& options) { options.TotalTimeout = 200ms; }, Outcome::NetworkError, 0,
                    "", "timed out", eng::NetworkFailure::TimedOut},
        OutcomeCase{"UntrustedCertificate", [] { return Url("/ok"); }, Untrusting,
                    Outcome::NetworkError, 0, "", "certificate", eng::NetworkFailure::Untrusted},
        OutcomeCase{"CertificateForAnotherAddress",
                    [] { return loopback->misnamedServer.Url("/ok" + Secret, "127.0.0.2"); }, Keep, Outcome::NetworkError, 0,
                    "", "127.0.0.2", eng::NetworkFailure::Untrusted},
        OutcomeCase{"UnreadableCaFile", [] { return Url("/ok"); },
                    [](eng::HttpClientOptions& options) { options.ExtraCaFile = loopback->folder.File("missing.pem"); },
                    Outcome::NetworkError, 0, "", "cannot read the CA file", eng::NetworkFailure::Other},
        OutcomeCase{"ConnectionRefused",
                    [] { return "https://127.0.0.1:" + std::to_string(loopback->refusingPort.GetPort()) + "/ok" + Secret; },
                    Keep, Outcome::NetworkError, 0, "", "onnect", eng::NetworkFailure::Unreachable},
        OutcomeCase{"PlainHttpUrl",
                    [] { return "http://127.0.0.1:" + std::to_string(loopback->server.GetPort()) + "/ok" + Secret; }, Keep,
                    Outcome::NetworkError, 0, "", "refused a non-https URL", eng::NetworkFailure::Other},
        OutcomeCase{"FileUrl", [] { return "file:///etc/passwd" + Secret; }, Keep, Outcome::NetworkError, 0, "",
                    "refused a non-https URL", eng::NetworkFailure::Other},
        OutcomeCase{"NoScheme", [] { return "127.0.0.1/ok" + Secret; }, Keep, Outcome::NetworkError, 0, "",
                    "malformed URL", eng::NetworkFailure::Other},
        OutcomeCase{"EmbeddedNul", [] { return Url("/ok") + std::string(1, '\0') + "x"; }, Keep,
                    Outcome::NetworkError, 0, "", "malformed URL", eng::NetworkFailure::Other}),
    [](const testing::TestParamInfo<OutcomeCase>& info) { return std::string(info.param.name); });

// ---- trust --------------------------------------------------------------------------------------

TEST_F(HttpClientTest, RenewedCaFileIsTrustedWithoutANewClient) {
    const testing_support::TempDir temp;
    // A second set made on its own: its CA is well formed but did not sign the certificate the
    // server shows.
    const standin::TlsFiles unrelated = standin::MakeLoopbackCertificates(temp.File("unrelated"));
    const std::string caFile = temp.File("trusted.pem");
    std::filesystem::copy_file(unrelated.caCertPath, caFile);
    eng::HttpClientOptions options;
    options.ExtraCaFile = caFile;
    eng::HttpClient client(options);

    // The first request must fail, or the second would not prove that the new file made the
    // difference.
    const auto refused = client.Get(Url("/ok"));
    WaitUntilDone(client, *refused);
    EXPECT_TRUE(refused->IsNetworkError());
    EXPECT_NE(refused->GetError().find("certificate"), std::string::npos) << refused->GetError();

    // The file already exists, and without this option copy_file would report an error instead of
    // replacing it.
    std::filesystem::copy_file(loopback->files.caCertPath, caFile, std::filesystem::copy_options::overwrite_existing);
    // The client is the same one, so it must look at the file's present content and not hold on to
    // what it trusted for the first request.
    const auto accepted = client.Get(Url("/ok"));
    WaitUntilDone(client, *accepted);
    EXPECT_EQ(accepted->GetError(), "");
    EXPECT_EQ(accepted->GetBody(), "hello over TLS");
}

// ---- forced faults --------------------------------------------------------------------------------

// Which of a run of requests a fault strikes: those end unsent as network errors with libcurl's words
// for the code, the others reach the server and end as they would without the fault.
TEST_F(HttpClientTest, FaultsStrikeExactlyTheChosenRequestsBeforeTheyAreSent) {
    struct Case {
        const char* name;
        // Each fault gives a part of the URL to match ("" matches all), how many matches to let
        // pass, how many to strike after that (-1 for no limit) and the libcurl code to end with.
        std::vector<eng::HttpFault> faults;
        std::vector<std::string> paths;
        std::vector<std::string> errors;  // per request: the error it ends with, "" for one sent as usual
    };
    const std::string refused = "Couldn't connect to server";
    const std::string timedOut = "Timeout was reached";
    const std::vector<std::string> fiveOk(5, "/ok");
    // Only matching requests are counted: with "/big", 1, 1 the matches are requests 1, 3 and 4,
    // so the second match is request 3. In the last case both faults let request 1 pass and both
    // would strike request 2, where the one added first decides. Its single strike is then used
    // up, so request 3 falls to the other. The size of 16777216 bytes, 16 * 1024 * 1024, is the
    // client's default cap, which Trusting() leaves as it is.
    const Case cases[] = {
        {"the third request", {{"", 2, 1, CURLE_COULDNT_CONNECT}}, fiveOk, {"", "", refused, "", ""}},
        {"the second and third", {{"", 1, 2, CURLE_OPERATION_TIMEDOUT}}, fiveOk, {"", timedOut, timedOut, "", ""}},
        {"every match from the first on",
         {{"/status/", 0, -1, CURLE_PEER_FAILED_VERIFICATION}},
         {"/ok", "/status/500", "/ok", "/status/404"},
         {"", curl_easy_strerror(CURLE_PEER_FAILED_VERIFICATION), "", curl_easy_strerror(CURLE_PEER_FAILED_VERIFICATION)}},
        {"the second match only",
         {{"/big", 1, 1, CURLE_RECV_ERROR}},
         {"/big", "/ok", "/big", "/big"},
         {"", "", "Failure when receiving data from the peer", ""}},
        {"in the words of the real failure", {{"", 0, 1, CURLE_FILESIZE_EXCEEDED}}, {"/ok"},
         {"response body exceeds 16777216 bytes"}},
        {"the first of two faults that strike decides",
         {{"/ok", 1, 1, CURLE_COULDNT_CONNECT}, {"", 1, -1, CURLE_OPERATION_TIMEDOUT}},
         {"/ok", "/ok", "/ok"},
         {"", refused, timedOut}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        eng::HttpClient client(Trusting());
        // The faults must be in place before the requests are started, because that is when it is
        // settled which of them are struck.
        for (const eng::HttpFault& fault : c.faults) client.AddFault(fault);
        // The server is shared by the whole suite, so only the growth of its counter says anything
        // about this case.
        const int receivedBefore = loopback->server.GetRequestCount();
        std::vector<std::shared_ptr<eng::HttpRequest>> requests;
        for (const std::string& path : c.paths) requests.push_back(client.Get(Url(path)));
        // A struck request must not end inside Get(). Callers see it finish during a poll, as with
        // a real failure.
        for (const auto& request : requests) EXPECT_FALSE(request->IsDone()) << "done before any poll";
        for (const auto& request : requests) WaitUntilDone(client, *request);

        int sent = 0;
        for (std::size_t i = 0; i < requests.size(); ++i) {
            SCOPED_TRACE("request " + std::to_string(i + 1));
            const eng::HttpRequest& request = *requests[i];
            // An empty text marks a request that is to be sent. Such a request may still end in an
            // HTTP error, as the 500 and 404 paths would, but not in a network error.
            const bool struck = !c.errors[i].empty();
            sent += struck ? 0 : 1;
            EXPECT_EQ(request.IsNetworkError(), struck) << request.GetError();
            if (struck) {
                EXPECT_EQ(request.GetError(), c.errors[i]);
                EXPECT_EQ(request.GetStatus(), 0);
                EXPECT_EQ(request.GetBody(), "");
            }
        }
        // None of these paths redirects, so each request sent adds exactly one to the server's
        // count.
        EXPECT_EQ(loopback->server.GetRequestCount() - receivedBefore, sent) << "a struck request was sent";
    }
}

TEST_F(HttpClientTest, ClearedFaultsStrikeNoMore) {
    eng::HttpClient client(Trusting());
    client.AddFault({"", 0, -1, CURLE_COULDNT_CONNECT});
    const auto struck = client.Get(Url("/ok"));
    EXPECT_EQ(client.GetActiveCount(), 1u) << "a struck request runs until the next poll";
    // The first request was already marked when it was started, so clearing the faults does not
    // save it. Only requests started afterwards go out.
    client.ClearFaults();
    const auto sent = client.Get(Url("/ok"));
    WaitUntilDone(client, *struck);
    WaitUntilDone(client, *sent);
    EXPECT_TRUE(struck->IsNetworkError());
    EXPECT_EQ(sent->GetBody(), "hello over TLS");
    EXPECT_EQ(client.GetActiveCount(), 0u);
}

// ---- lifetime -------------------------------------------------------------------------------------

TEST_F(HttpClientTest, ConcurrentRequestsCompleteIndependently) {
    eng::HttpClient client(Trusting());
    // The same path twice and an error in between, so a mix-up of bodies or statuses between
    // transfers would show.
    const std::vector<std::string> paths = {"/ok", "/status/500", "/big", "/ok", "/big-chunked"};
    std::vector<std::shared_ptr<eng::HttpRequest>> requests;
    for (const std::string& path : paths) requests.push_back(client.Get(Url(path)));

    for (const auto& request : requests) {
        EXPECT_FALSE(request->IsDone());
        // Before the first poll a request reads as neither finished nor failed: no status and an
        // empty error.
        EXPECT_EQ(request->GetStatus(), 0);
        EXPECT_EQ(request->GetError(), "");
    }
    EXPECT_EQ(client.GetActiveCount(), paths.size());

    // Waiting for one request moves the others along too, so the later waits may find theirs
    // already done.
    for (const auto& request : requests) WaitUntilDone(client, *request);
    EXPECT_EQ(requests[0]->GetBody(), "hello over TLS");
    EXPECT_TRUE(requests[1]->IsHttpError());
    EXPECT_EQ(requests[2]->GetBody(), Big);
    EXPECT_EQ(requests[3]->GetBody(), "hello over TLS");
    EXPECT_EQ(requests[4]->GetBody(), Big);
    EXPECT_EQ(client.GetActiveCount(), 0u);
}

TEST_F(HttpClientTest, RequestLetGoByItsOwnerStillRunsSafelyToTheEnd) {
    eng::HttpClient client(Trusting());
    // A weak pointer can watch the request without keeping it alive.
    std::weak_ptr<eng::HttpRequest> watched;
    {
        const std::shared_ptr<eng::HttpRequest> request = client.Get(Url("/big-chunked"));
        watched = request;
    }
    EXPECT_FALSE(watched.expired()) << "the client keeps a running request alive";
    // No handle is left to ask IsDone(), so the client's own count tells when the transfer has
    // ended.
    while (client.GetActiveCount() > 0) {
        client.Poll();
        std::this_thread::sleep_for(1ms);
    }
    EXPECT_TRUE(watched.expired()) << "and lets it go once done";
}

TEST_F(HttpClientTest, RequestOutlivesItsClientAsAnAbortedNetworkError) {
    // Declared outside the block, so these handles outlive the client made inside it.
    std::shared_ptr<eng::HttpRequest> started;
    std::shared_ptr<eng::HttpRequest> neverPolled;
    std::shared_ptr<eng::HttpRequest> struck;
    {
        eng::HttpClient client(Trusting());
        started = client.Get(Url("/slow"));
        // About 20 ms of polling gets the transfer under way, while the slow path keeps it from
        // finishing.
        for (int i = 0; i < 20; ++i) {
            client.Poll();
            std::this_thread::sleep_for(1ms);
        }
        // Started but never polled, so its transfer has had no chance to begin.
        neverPolled = client.Get(Url("/ok"));
        client.AddFault({});
        // The client is destroyed before another poll, so this request must end with the
        // shutdown's error and not with that of the fault.
        struck = client.Get(Url("/ok"));
    }
    for (const auto& request : {started, neverPolled, struck}) {
        // The client's destructor has to finish all three requests. A caller waiting on IsDone()
        // would otherwise wait for ever, with no client left to poll.
        EXPECT_TRUE(request->IsDone());
        EXPECT_TRUE(request->IsNetworkError());
        EXPECT_EQ(request->GetError(), "aborted: the HTTP client shut down");
        EXPECT_EQ(request->GetBody(), "");
    }
}

} // namespace
