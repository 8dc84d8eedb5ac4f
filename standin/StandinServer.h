#pragma once
// A local HTTPS stand-in of the Vantrel remote-command service, served on 127.0.0.1 from its own
// threads. It answers the client's four requests (pair, pair lookup, command list, run), serves the web
// page where the user enters the pair code, records the runs it accepts, and can be told to misbehave
// per request kind (see Fault). Every public operation is safe to call from any thread.
//
// Routes (all replies JSON unless noted; query values are percent-decoded exactly):
//   GET  /pair                                   {"pairCode", "pairToken"}: a new pairing attempt; 503 when
//                                                too many attempts are alive
//   GET  /pair/lookup?token=PAIRTOKEN            {"token": ""} until paired, then the account token;
//                                                401 for an unknown or expired pair token
//   GET  /api/command/list?token=TOKEN           {"records": [{"name", "computer": {"name"}}]}, file order
//   GET  /api/run/triggerSave?computer=&trigger=&token=
//                                                {"status": "ok", "computer", "trigger", "time"}; 401 for
//                                                an unknown or revoked token, 404 for an unknown command
//                                                (not recorded)
// The person at the page (see PageSession: the session cookie, or the session query value):
//   GET  /                                       the web page (HTML); with ?session= it sets the cookie
//                                                and sends the browser on to /
//   POST /pair/confirm  (form field code)        the web page with the outcome (HTML; 404 if unknown code)
//   GET  /pair/confirm?code=CODE                 {"paired": true, "user"}; 404 {"error"} if unknown code
//   GET  /admin/runs                             [{"computer", "trigger", "time"}]
//   GET  /admin/fault?kind=pair|lookup|list|run&delayMs=N&status=N&malformed=1&drop=1   sets a fault
//   GET  /admin/fault?kind=...&clear=1           clears it
//   GET  /admin/revoke[?token=TOKEN]             {"revoked": N}: withdraws that account token, or all
// Without the session these answer 401, with a wrong one (or the cookie sent for another site) 403.
// Too many wrong pair codes answer 429 with Retry-After. Errors are answered as {"error": "..."}, or as
// a short page on the HTML routes.

#include "standin/Account.h"
#include "standin/GuessLimiter.h"
#include "standin/PageSession.h"
#include "standin/PairingBook.h"
#include "standin/StandinTypes.h"
#include "standin/TokenStore.h"

#include <array>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace httplib {
struct Request;
struct Response;
} // namespace httplib

namespace standin {

class StandinHttpsServer;

class StandinServer {
public:
    // Reads the account file and the tokens issued before (in config.stateDir, created private to the
    // user if missing). Throws std::runtime_error with a readable reason.
    explicit StandinServer(StandinConfig config);
    ~StandinServer();
    StandinServer(const StandinServer&) = delete;
    StandinServer& operator=(const StandinServer&) = delete;

    // Makes the certificates (unless given), binds 127.0.0.1 and starts serving. The port is the
    // configured one, or with none configured the one the last run in the state folder listened on if
    // it is free, else any free one; it is remembered for the next run. Returns the port. Called once.
    // Throws std::runtime_error when the certificates or the port fail. Ignores SIGPIPE for the process,
    // since a peer may close its socket while an answer is written.
    int Start();

    // Stops serving; requests waiting out a delay answer at once. Safe to call more than once.
    void Stop();

    int GetPort() const { return port_; }
    std::string GetBaseUrl() const;                            // "https://localhost:PORT"
    const std::string& GetCaPath() const { return caPath_; }  // absolute path of the CA to trust
    const Account& GetAccount() const { return account_; }
    // The port the last run listened on, 0 when none is remembered (or a port was configured).
    int GetPreviousPort() const { return previousPort_; }
    // The web page's session secret, made at construction; whoever holds it acts as the user at the page.
    const std::string& GetSession() const { return session_.GetSecret(); }
    // The page's address that carries the session: opening it logs the browser in.
    std::string GetPageUrl() const;

    // The accepted runs, in the order they arrived.
    std::vector<RunRecord> GetRuns() const;

    // How many requests of this kind arrived, faulted ones included.
    int GetRequestCount(RequestKind kind) const;

    // Sets or clears the fault of one kind. Either releases the requests of that kind that are waiting
    // out a delay: they answer at once, as the rest of the fault they arrived under says.
    void SetFault(RequestKind kind, const Fault& fault);
    void ClearFault(RequestKind kind);
    void ClearFaults();

    // What the page's Pair button does: pairs the open attempt with this code (spaces ignored) and
    // returns the new account token, or nothing when no open attempt has the code.
    // Not limited: it is the in-process path, for tests.
    std::optional<std::string> ConfirmPairCode(const std::string& code);

    // Withdraws one account token (false when it is unknown) or all of them (returns how many); list and
    // run requests with a withdrawn token answer 401.
    bool RevokeToken(const std::string& token);
    std::size_t RevokeTokens();

private:
    using Answer = void (StandinServer::*)(const httplib::Request&, httplib::Response&);
    using TimePoint = std::chrono::steady_clock::time_point;

    // A pair code entered at the page: the account token when it paired, or how long the client must
    // wait when it has guessed wrong too often.
    struct Guess {
        std::optional<std::string> token;
        std::optional<std::chrono::seconds> refusedFor;
    };

    void Listen();
    void Route();
    void Serve(RequestKind kind, const httplib::Request& request, httplib::Response& response, Answer answer);
    // Whether the request carries the page's session; if not, answers the refusal (a page or JSON).
    bool Admit(const httplib::Request& request, httplib::Response& response, bool page);

    void AnswerPair(const httplib::Request& request, httplib::Response& response);
    void AnswerLookup(const httplib::Request& request, httplib::Response& response);
    void AnswerList(const httplib::Request& request, httplib::Response& response);
    void AnswerRun(const httplib::Request& request, httplib::Response& response);
    void AnswerPage(const httplib::Request& request, httplib::Response& response);
    void AnswerConfirmForm(const httplib::Request& request, httplib::Response& response);
    void AnswerConfirm(const httplib::Request& request, httplib::Response& response);
    void AnswerAdminRuns(const httplib::Request& request, httplib::Response& response);
    void AnswerAdminFault(const httplib::Request& request, httplib::Response& response);
    void AnswerAdminRevoke(const httplib::Request& request, httplib::Response& response);

    Guess GuessPairCode(const std::string& client, const std::string& code);
    std::optional<std::string> PairLocked(const std::string& code, TimePoint now);
    TimePoint Now() const;

    void Report(const std::string& line);
    std::string RenderPage(const std::string& notice) const;
    bool AcceptsToken(const std::string& token) const;

    StandinConfig config_;
    Account account_;

    std::mutex reportMutex_;    // one onEvent call at a time
    mutable std::mutex mutex_;  // guards everything below but the HTTP server itself
    std::condition_variable wake_;
    bool stopping_ = false;
    TokenStore tokens_;
    PairingBook pairing_;
    GuessLimiter guesses_;
    std::vector<RunRecord> runs_;
    std::array<Fault, RequestKindCount> faults_{};
    std::array<unsigned, RequestKindCount> faultGenerations_{};  // bumped on each change, to release delays
    std::array<int, RequestKindCount> requestCounts_{};

    std::unique_ptr<StandinHttpsServer> server_;
    std::thread thread_;
    int port_ = 0;
    int previousPort_ = 0;
    std::string caPath_;
    const PageSession session_;
};

} // namespace standin
