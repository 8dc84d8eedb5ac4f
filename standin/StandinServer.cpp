#include "standin/StandinServer.h"

#include "standin/HomePage.h"
#include "standin/StandinHttpsServer.h"

#include <httplib.h>
#include <nlohmann/json.hpp>
#include <openssl/ssl.h>

#include <fcntl.h>
#include <unistd.h>

#include <charconv>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <stdexcept>

namespace standin {

namespace {

constexpr const char* JsonType = "application/json";
constexpr const char* HtmlType = "text/html; charset=utf-8";
constexpr const char* PageSecurityPolicy =
    "default-src 'none'; style-src 'unsafe-inline'; form-action 'self'; frame-ancestors 'none'";
constexpr int MaxDelayMs = 600000;
// The pair-code form is the one route that takes a POST, so bodies stay far below this.
constexpr std::size_t MaxRequestBody = 64 * 1024;
constexpr const char* PortFileName = "port";

// Names arrive from outside as bytes; invalid UTF-8 is replaced rather than failing the answer.
std::string JsonText(const nlohmann::json& value) {
    return value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

void SetJson(httplib::Response& response, int status, const nlohmann::json& body) {
    response.status = status;
    response.set_content(JsonText(body), JsonType);
}

void SetError(httplib::Response& response, int status, const std::string& message) {
    SetJson(response, status, {{"error", message}});
}

nlohmann::json RunJson(const RunRecord& run) {
    return {{"computer", run.computer}, {"trigger", run.trigger}, {"time", FormatUtcTime(run.time)}};
}

// The whole text must be the number: "500x", " 5" and empty text give nothing, as does a value
// outside low to high (both ends allowed).
std::optional<int> ParseInt(const std::string& text, int low, int high) {
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || value < low || value > high) return std::nullopt;
    return value;
}

std::optional<bool> ParseFlag(const std::string& text) {
    if (text == "1" || text == "true") return true;
    if (text == "0" || text == "false") return false;
    return std::nullopt;
}

// Lets a code typed in groups, such as "123 456", match the stored digits "123456".
std::string WithoutSpaces(const std::string& text) {
    std::string kept;
    for (char c : text) {
        if (c != ' ' && c != '\t') kept += c;
    }
    return kept;
}

std::filesystem::path PrepareStateDir(const std::string& dir) {
    if (dir.empty()) throw std::runtime_error("no state folder given");
    const std::filesystem::path path(dir);
    // Only a folder made here is narrowed to its owner; one that was there before keeps its
    // permissions.
    if (std::filesystem::create_directories(path)) {
        std::filesystem::permissions(path, std::filesystem::perms::owner_all);
    }
    return path;
}

// The port written by the last run into the state folder; 0 when there is none or it is unreadable.
int RememberedPort(const std::filesystem::path& stateDir) {
    std::ifstream file(stateDir / PortFileName);
    std::string text;
    if (!std::getline(file, text)) return 0;
    // Text that is no port from 1 to 65535 counts as no port, so a damaged file leads to a fresh
    // choice and not to a failed start.
    return ParseInt(text, 1, 65535).value_or(0);
}

void RememberPort(const std::filesystem::path& stateDir, int port) {
    const std::filesystem::path file = stateDir / PortFileName;
    const std::filesystem::path temporary = file.string() + ".new";
    // The stream is a temporary that closes at the end of this statement, so its buffer is written
    // out before the rename puts the new file in place of the old one in a single step.
    std::ofstream(temporary) << port << '\n';
    std::error_code error;
    std::filesystem::rename(temporary, file, error);
    if (error) throw std::runtime_error("cannot write " + file.string() + ": " + error.message());
}

// Ends the connection of a request without any answer. Its socket descriptor is replaced by /dev/null:
// the socket closes at once, so the peer sees the connection end, while httplib writes its answer into
// nothing and later closes the descriptor as it always does.
void DropConnection(const httplib::Request& request) {
    const int socket = request.ssl != nullptr ? SSL_get_fd(request.ssl) : -1;
    const int sink = ::open("/dev/null", O_RDWR | O_CLOEXEC);
    // dup3 closes the socket and puts /dev/null under the same number in one step, so no other
    // thread can be given that number in between. The duplicate stays open when sink itself is
    // closed below.
    const bool replaced = socket >= 0 && sink >= 0 && ::dup3(sink, socket, O_CLOEXEC) == socket;
    if (sink >= 0) ::close(sink);
    // Reaches the exception handler set in Route, so a drop that did not work shows up as a 500
    // answer and a reported line.
    if (!replaced) throw std::runtime_error("cannot drop the connection");
}

} // namespace

// The other initialisers read config_, not the moved-from parameter, so config_ must be declared
// before those members. PrepareStateDir runs inside the initialiser so that the folder exists
// before tokens_ receives a path in it.
StandinServer::StandinServer(StandinConfig config)
    : config_(std::move(config)),
      account_(Account::Load(config_.dataPath)),
      tokens_(PrepareStateDir(config_.stateDir) / "account-tokens"),
      pairing_(config_.pairing),
      guesses_(config_.guesses) {}

// Destroying a thread that is still joinable would terminate the process. Stop copes with a server
// that never started or has already been stopped.
StandinServer::~StandinServer() {
    Stop();
}

int StandinServer::Start() {
    // server_ stays set after Stop, and also when a later step of Start throws, so an object gets
    // one attempt; another needs a new StandinServer.
    if (server_) throw std::logic_error("the stand-in can be started once");
    // Writing to a connection the peer has closed would otherwise end the process; now the write
    // fails with an error. This holds for the whole process, not just this server.
    std::signal(SIGPIPE, SIG_IGN);

    const TlsFiles tls = config_.tls ? *config_.tls
                                     : MakeLoopbackCertificates((std::filesystem::path(config_.stateDir) / "tls").string());
    server_ = std::make_unique<StandinHttpsServer>(tls.certPath, tls.keyPath, config_.handshakeTimeout);
    if (!server_->is_valid()) throw std::runtime_error("cannot load the certificate " + tls.certPath + " or its key");
    // Made absolute so that the path still holds for a reader with another working directory.
    caPath_ = std::filesystem::absolute(tls.caCertPath).string();
    // The paths are registered before the serving thread exists, so no request can meet a
    // half-filled table.
    Route();

    Listen();
    thread_ = std::thread([this] { server_->listen_after_bind(); });
    // Stop() only reaches a server that runs; the socket already listens, so no request is lost meanwhile.
    while (!server_->is_running()) std::this_thread::yield();
    return port_;
}

void StandinServer::Listen() {
    const std::string host = "127.0.0.1";
    // A port asked for by number must be had, or Start fails. With 0 the remembered port is only a
    // preference: if 40123 was saved and is now taken, Bind returns -1 and a second Bind takes any
    // free port.
    if (config_.port != 0) {
        port_ = server_->Bind(host, config_.port);
        if (port_ <= 0) throw std::runtime_error("cannot listen on " + host + " port " + std::to_string(config_.port));
    } else {
        previousPort_ = RememberedPort(config_.stateDir);
        port_ = previousPort_ != 0 ? server_->Bind(host, previousPort_) : -1;
        if (port_ <= 0) port_ = server_->Bind(host, 0);
        if (port_ <= 0) throw std::runtime_error("cannot listen on any port of " + host);
    }
    // Written only once a port is bound, and also for one asked for by number, so the next run
    // without --port tries that one first.
    RememberPort(config_.stateDir, port_);
}

void StandinServer::Stop() {
    {
        std::lock_guard lock(mutex_);
        // Set under the mutex so that a request in Serve cannot test stopping_, find it false, and
        // then miss the notification before it sleeps.
        stopping_ = true;
    }
    // Delayed requests are woken before the server is stopped and the thread joined, since a delay
    // set through /admin/fault can last ten minutes.
    wake_.notify_all();
    if (server_) server_->stop();
    if (thread_.joinable()) thread_.join();
}

// Gives a usable address only after Start has bound a port.
std::string StandinServer::GetBaseUrl() const {
    return "https://localhost:" + std::to_string(port_);
}

// The address carries the session secret, so it opens the page for whoever holds it; AnswerPage
// then swaps it for a cookie.
std::string StandinServer::GetPageUrl() const {
    return GetBaseUrl() + "/?" + PageSession::QueryName + "=" + session_.GetSecret();
}

// Returns a copy, so callers can walk the runs without the lock while new ones are added. It takes
// mutex_ itself and must be called without it.
std::vector<RunRecord> StandinServer::GetRuns() const {
    std::lock_guard lock(mutex_);
    return runs_;
}

int StandinServer::GetRequestCount(RequestKind kind) const {
    std::lock_guard lock(mutex_);
    return requestCounts_[static_cast<std::size_t>(kind)];
}

void StandinServer::SetFault(RequestKind kind, const Fault& fault) {
    {
        std::lock_guard lock(mutex_);
        faults_[static_cast<std::size_t>(kind)] = fault;
        // The new generation tells requests already waiting out a delay of this kind that their
        // fault was replaced, even by one with equal values.
        ++faultGenerations_[static_cast<std::size_t>(kind)];
    }
    // All kinds share one condition variable, so every waiter wakes; those of other kinds find
    // their generation unchanged and sleep on for the rest of their delay.
    wake_.notify_all();
}

void StandinServer::ClearFault(RequestKind kind) {
    SetFault(kind, Fault{});
}

void StandinServer::ClearFaults() {
    // Each kind is cleared under a lock of its own, so a request may arrive between two of them
    // and still meet an old fault.
    for (std::size_t i = 0; i < RequestKindCount; ++i) ClearFault(static_cast<RequestKind>(i));
}

// Pairs without the limit on wrong codes, which only GuessPairCode applies.
std::optional<std::string> StandinServer::ConfirmPairCode(const std::string& code) {
    std::optional<std::string> token;
    {
        std::lock_guard lock(mutex_);
        token = PairLocked(WithoutSpaces(code), Now());
    }
    // Reported after the lock is released, so an onEvent that calls GetRuns does not wait for a
    // mutex its own thread holds.
    if (token) Report("Paired a headset to the account of " + account_.GetUserName());
    return token;
}

bool StandinServer::RevokeToken(const std::string& token) {
    std::lock_guard lock(mutex_);
    return tokens_.Revoke(token);
}

std::size_t StandinServer::RevokeTokens() {
    std::lock_guard lock(mutex_);
    return tokens_.RevokeAll();
}

// The check, the pairing and the count of a wrong code happen under one lock, so that guesses sent in
// parallel cannot slip past the limit together.
StandinServer::Guess StandinServer::GuessPairCode(const std::string& client, const std::string& code) {
    Guess guess;
    std::optional<std::chrono::seconds> limitReached;  // set by the wrong code that used up the allowance
    {
        std::lock_guard lock(mutex_);
        // One time serves every step below, so an attempt or a refusal cannot run out halfway
        // through.
        const TimePoint now = Now();
        // Asked before the code is looked at: a refused client gets the same answer for a right
        // code as for a wrong one, and the refused guess is not counted.
        guess.refusedFor = guesses_.Refusal(client, now);
        if (!guess.refusedFor) {
            guess.token = PairLocked(WithoutSpaces(code), now);
            if (!guess.token) {
                guesses_.RecordWrong(client, now);
                // Asked again after counting. A client that was already refused never gets here,
                // so a value means that this very guess reached the limit.
                limitReached = guesses_.Refusal(client, now);
            }
        }
    }
    // One line when the limit is reached, none for each refused code: a guessing script cannot flood the log.
    if (limitReached) {
        Report("Too many wrong pair codes: codes are refused for " + std::to_string(limitReached->count()) + " s");
    }
    if (guess.token) Report("Paired a headset to the account of " + account_.GetUserName());
    return guess;
}

// The caller holds mutex_. The code is checked before a token is issued, so a wrong code leaves no
// unused token behind. With the same time and the lock still held, the attempt that IsOpen saw is
// still there for Complete.
std::optional<std::string> StandinServer::PairLocked(const std::string& code, TimePoint now) {
    if (!pairing_.IsOpen(code, now)) return std::nullopt;
    std::string token = tokens_.Issue();
    pairing_.Complete(code, token, now);
    return token;
}

// A clock in the configuration drives pairing expiry and guess refusals without real waiting. The
// fault delays in Serve do not follow it.
StandinServer::TimePoint StandinServer::Now() const {
    return config_.clock ? config_.clock() : std::chrono::steady_clock::now();
}

// Binds each path to a member function through one of three wrappers: served counts the request
// and applies faults, atPage demands the page's session, and plain adds nothing. The handlers
// capture this, so the StandinServer must outlive its serving thread, which the destructor ensures
// by joining it.
void StandinServer::Route() {
    const auto plain = [this](Answer answer) {
        return [this, answer](const httplib::Request& request, httplib::Response& response) {
            (this->*answer)(request, response);
        };
    };
    const auto atPage = [this](Answer answer, bool page) {
        return [this, answer, page](const httplib::Request& request, httplib::Response& response) {
            if (Admit(request, response, page)) (this->*answer)(request, response);
        };
    };
    const auto served = [this](RequestKind kind, Answer answer) {
        return [this, kind, answer](const httplib::Request& request, httplib::Response& response) {
            Serve(kind, request, response, answer);
        };
    };
    server_->Get("/pair", served(RequestKind::Pair, &StandinServer::AnswerPair));
    server_->Get("/pair/lookup", served(RequestKind::Lookup, &StandinServer::AnswerLookup));
    server_->Get("/api/command/list", served(RequestKind::List, &StandinServer::AnswerList));
    server_->Get("/api/run/triggerSave", served(RequestKind::Run, &StandinServer::AnswerRun));
    // Plain, because AnswerPage calls Admit itself.
    server_->Get("/", plain(&StandinServer::AnswerPage));
    // The form is posted by a browser and gets its refusal as a web page; the GET route on the
    // same path is refused in JSON.
    server_->Post("/pair/confirm", atPage(&StandinServer::AnswerConfirmForm, true));
    server_->Get("/pair/confirm", atPage(&StandinServer::AnswerConfirm, false));
    server_->Get("/admin/runs", atPage(&StandinServer::AnswerAdminRuns, false));
    server_->Get("/admin/fault", atPage(&StandinServer::AnswerAdminFault, false));
    server_->Get("/admin/revoke", atPage(&StandinServer::AnswerAdminRevoke, false));

    // httplib's own errors (no such path, a body too large) come without a body; give them a JSON one.
    server_->set_error_handler(httplib::Server::HandlerWithResponse([](const httplib::Request&, httplib::Response& response) {
        // A handler that wrote its own body keeps it, such as the page that AnswerConfirmForm
        // sends with status 404.
        if (!response.body.empty()) return httplib::Server::HandlerResponse::Unhandled;
        SetError(response, response.status, response.status == 404 ? "no such path" : "the request failed");
        return httplib::Server::HandlerResponse::Handled;
    }));
    // Whatever a handler throws ends here, and the reason goes both to onEvent and to the client
    // as a 500.
    server_->set_exception_handler([this](const httplib::Request&, httplib::Response& response, std::exception_ptr error) {
        std::string reason = "unknown failure";
        try {
            std::rethrow_exception(error);
        } catch (const std::exception& e) {
            reason = e.what();
        } catch (...) {
        }
        Report("A request failed: " + reason);
        SetError(response, 500, reason);
    });
    // Answers carry pair codes and tokens, which no cache should keep.
    server_->set_default_headers({{"Cache-Control", "no-store"}});
    server_->set_payload_max_length(MaxRequestBody);
    // Short, so that stopping does not wait long for idle kept-alive connections.
    server_->set_keep_alive_timeout(1);
}

// Returns true with the response untouched, or false with the refusal already written, so the
// caller must then add nothing. A missing session gives 401; a wrong one, or one sent on behalf of
// another site, gives 403.
bool StandinServer::Admit(const httplib::Request& request, httplib::Response& response, bool page) {
    const SessionCheck check = session_.Check(request, port_);
    if (check == SessionCheck::Granted) return true;
    const int status = check == SessionCheck::Missing ? 401 : 403;
    const std::string reason = check == SessionCheck::Missing ? "this needs the session of the stand-in's page"
                               : check == SessionCheck::Wrong ? "this is not the session of the stand-in's page"
                                                              : "the page's session was sent on behalf of another site";
    if (!page) {
        SetError(response, status, reason);
        return false;
    }
    response.status = status;
    response.set_header("Content-Security-Policy", PageSecurityPolicy);
    response.set_content(RenderRefusalPage("Open the page from the address the stand-in printed",
                                           "Refused: " + reason + " (it changes at every start). Open the address "
                                           "that vantrel-standin printed when it started; it ends in ?session=..."),
                         HtmlType);
    return false;
}

void StandinServer::Serve(RequestKind kind, const httplib::Request& request, httplib::Response& response,
                          Answer answer) {
    const std::size_t index = static_cast<std::size_t>(kind);
    Fault fault;
    {
        std::unique_lock lock(mutex_);
        ++requestCounts_[index];
        // Copied on arrival: a later SetFault can cut the delay short, but this request still gets
        // the status, malformed or drop setting it came in under.
        fault = faults_[index];
        const unsigned generation = faultGenerations_[index];
        // The wait releases mutex_ while it sleeps, so a delayed request holds up no other. With a
        // delay of 5000 ms and a ClearFault after one second, the request goes on after that
        // second; a delay of 0 goes on at once.
        wake_.wait_for(lock, std::chrono::milliseconds(fault.delayMs),
                       [&] { return stopping_ || faultGenerations_[index] != generation; });
    }
    // One outcome is chosen in this order: a fault with both drop and status 503 drops the
    // connection. The answer function runs only when none is set, so a faulted run request is
    // counted but adds nothing to the runs.
    if (fault.drop) {
        DropConnection(request);
    } else if (fault.status != 0) {
        SetError(response, fault.status, "a fault is set for " + std::string(RequestKindName(kind)) + " requests");
    } else if (fault.malformed) {
        // The JSON breaks off after a key, and no status is set, so the client sees a success
        // whose body cannot be parsed.
        response.set_content("{\"records\": [{\"name\": ", JsonType);
    } else {
        (this->*answer)(request, response);
    }
}

void StandinServer::AnswerPair(const httplib::Request&, httplib::Response& response) {
    std::optional<PairingBook::Attempt> attempt;
    {
        std::lock_guard lock(mutex_);
        attempt = pairing_.Open(Now());
    }
    // Open gives nothing while the book is full. Room comes back only as attempts expire, since
    // paired ones count until then too.
    if (!attempt) return SetError(response, 503, "too many pairing attempts are open; try again in a few minutes");
    Report("A pairing attempt is waiting for its code");
    SetJson(response, 200, {{"pairCode", attempt->pairCode}, {"pairToken", attempt->pairToken}});
}

void StandinServer::AnswerLookup(const httplib::Request& request, httplib::Response& response) {
    std::optional<std::string> token;
    {
        std::lock_guard lock(mutex_);
        token = pairing_.Lookup(request.get_param_value("token"), Now());
    }
    // Only an unknown or expired pair token is an error. An attempt still waiting for its code
    // answers 200 with an empty token, so the headset can go on asking.
    if (!token) return SetError(response, 401, "unknown pair token");
    SetJson(response, 200, {{"token", *token}});
}

void StandinServer::AnswerList(const httplib::Request& request, httplib::Response& response) {
    if (!AcceptsToken(request.get_param_value("token"))) return SetError(response, 401, "unknown account token");
    // Starts as an array so that an account without commands answers [] and not null. A command
    // present on two computers gives two records, told apart by the computer's name.
    nlohmann::json records = nlohmann::json::array();
    for (const Computer& computer : account_.GetComputers()) {
        for (const std::string& command : computer.commands) {
            records.push_back({{"name", command}, {"computer", {{"name", computer.name}}}});
        }
    }
    SetJson(response, 200, {{"records", records}});
}

void StandinServer::AnswerRun(const httplib::Request& request, httplib::Response& response) {
    // The token is checked before the names, so a caller without one does not learn which commands
    // exist.
    if (!AcceptsToken(request.get_param_value("token"))) return SetError(response, 401, "unknown account token");
    const std::string computer = request.get_param_value("computer");
    const std::string trigger = request.get_param_value("trigger");
    if (!account_.HasCommand(computer, trigger)) {
        return SetError(response, 404, "no command \"" + trigger + "\" on a computer named \"" + computer + "\"");
    }
    // Nothing is started on a computer: a run is this record and a reported line. The time is
    // taken from the system clock because it is shown as a date, unlike the pairing times from
    // Now.
    const RunRecord run{computer, trigger, std::chrono::system_clock::now()};
    {
        std::lock_guard lock(mutex_);
        runs_.push_back(run);
    }
    Report("Run " + trigger + " on " + computer);
    nlohmann::json body = RunJson(run);
    body["status"] = "ok";
    SetJson(response, 200, body);
}

void StandinServer::AnswerPage(const httplib::Request& request, httplib::Response& response) {
    if (!Admit(request, response, true)) return;
    response.set_header("Set-Cookie", session_.Cookie());
    // The session leaves the address bar (and the browser's history) at once.
    if (request.has_param(PageSession::QueryName)) return response.set_redirect("/", 303);
    response.set_header("Content-Security-Policy", PageSecurityPolicy);
    response.set_header("Referrer-Policy", "same-origin");
    response.set_content(RenderPage(""), HtmlType);
}

void StandinServer::AnswerConfirmForm(const httplib::Request& request, httplib::Response& response) {
    // Wrong codes are counted by the peer's address, and AnswerConfirm uses the same count, so
    // changing from the form to the GET route brings no fresh allowance.
    const Guess guess = GuessPairCode(request.remote_addr, request.get_param_value("code"));
    std::string notice = "Paired. The headset picks up its token within a few seconds.";
    if (guess.refusedFor) {
        response.status = 429;
        response.set_header("Retry-After", std::to_string(guess.refusedFor->count()));
        notice = "Too many wrong pair codes. Try again in " + std::to_string(guess.refusedFor->count()) + " seconds.";
    } else if (!guess.token) {
        response.status = 404;
        notice = "Unknown pair code. Check the code the headset shows and try again.";
    }
    response.set_header("Content-Security-Policy", PageSecurityPolicy);
    response.set_header("Referrer-Policy", "same-origin");
    response.set_content(RenderPage(notice), HtmlType);
}

void StandinServer::AnswerConfirm(const httplib::Request& request, httplib::Response& response) {
    const Guess guess = GuessPairCode(request.remote_addr, request.get_param_value("code"));
    if (guess.refusedFor) {
        response.set_header("Retry-After", std::to_string(guess.refusedFor->count()));
        return SetError(response, 429,
                        "too many wrong pair codes; try again in " + std::to_string(guess.refusedFor->count()) + " s");
    }
    if (!guess.token) return SetError(response, 404, "unknown pair code");
    // The account token is not part of this answer; the headset fetches it through /pair/lookup
    // with its pair token.
    SetJson(response, 200, {{"paired", true}, {"user", account_.GetUserName()}});
}

void StandinServer::AnswerAdminRuns(const httplib::Request&, httplib::Response& response) {
    nlohmann::json runs = nlohmann::json::array();
    // The runs come in the order they were recorded, oldest first.
    for (const RunRecord& run : GetRuns()) runs.push_back(RunJson(run));
    SetJson(response, 200, runs);
}

void StandinServer::AnswerAdminFault(const httplib::Request& request, httplib::Response& response) {
    const std::optional<RequestKind> kind = ParseRequestKind(request.get_param_value("kind"));
    if (!kind) return SetError(response, 400, "kind must be pair, lookup, list or run");

    // Built afresh from this request, so it replaces the earlier fault and does not add to it:
    // status=503 followed by delayMs=100 leaves only the delay.
    Fault fault;
    bool clear = false;
    // An absent parameter is fine and leaves target at its default. One that is present but
    // malformed or out of range returns false.
    const auto number = [&](const char* name, int low, int high, int& target) {
        if (!request.has_param(name)) return true;
        const std::optional<int> value = ParseInt(request.get_param_value(name), low, high);
        target = value.value_or(target);
        return value.has_value();
    };
    const auto flag = [&](const char* name, bool& target) {
        if (!request.has_param(name)) return true;
        const std::optional<bool> value = ParseFlag(request.get_param_value(name));
        target = value.value_or(target);
        return value.has_value();
    };
    // Everything is checked before anything is applied, so a bad value leaves the current fault in
    // force, even next to clear=1.
    if (!number("delayMs", 0, MaxDelayMs, fault.delayMs) || !number("status", 400, 599, fault.status) ||
        !flag("malformed", fault.malformed) || !flag("drop", fault.drop) || !flag("clear", clear)) {
        return SetError(response, 400,
                        "delayMs takes 0 to " + std::to_string(MaxDelayMs) +
                            ", status 400 to 599, malformed, drop and clear 1 or 0");
    }

    const std::string name(RequestKindName(*kind));
    // clear wins over any fault settings sent along with it.
    if (clear) {
        ClearFault(*kind);
        return SetJson(response, 200, {{"kind", name}, {"cleared", true}});
    }
    SetFault(*kind, fault);
    SetJson(response, 200,
            {{"kind", name},
             {"fault",
              {{"delayMs", fault.delayMs}, {"status", fault.status}, {"malformed", fault.malformed}, {"drop", fault.drop}}}});
}

void StandinServer::AnswerAdminRevoke(const httplib::Request& request, httplib::Response& response) {
    // Only a missing parameter revokes every token. An empty "token=" is present, so it is looked
    // up as a single token.
    if (!request.has_param("token")) return SetJson(response, 200, {{"revoked", RevokeTokens()}});
    if (!RevokeToken(request.get_param_value("token"))) return SetError(response, 404, "unknown account token");
    SetJson(response, 200, {{"revoked", 1}});
}

// A mutex of its own keeps lines from different threads apart without holding up requests that
// need mutex_. onEvent runs under it, so it must not call anything that reports again, such as
// ConfirmPairCode with an open code.
void StandinServer::Report(const std::string& line) {
    if (!config_.onEvent) return;
    std::lock_guard lock(reportMutex_);
    config_.onEvent(line);
}

// GetRuns takes mutex_, so this must be called without it.
std::string StandinServer::RenderPage(const std::string& notice) const {
    return HomePage{account_, GetRuns(), notice}.Render();
}

// The lock covers only the check, so a request accepted just before its token is revoked still
// gets its answer.
bool StandinServer::AcceptsToken(const std::string& token) const {
    std::lock_guard lock(mutex_);
    return tokens_.Accepts(token);
}

} // namespace standin
