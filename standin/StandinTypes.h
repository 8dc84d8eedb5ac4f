#pragma once
// The vocabulary of the stand-in: the client requests it serves, the faults that can be switched on for
// each of them, the runs it records and the configuration it starts from.

#include "standin/TlsCertificates.h"

#include <chrono>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace standin {

// The four requests of the remote-command client.
enum class RequestKind { Pair, Lookup, List, Run };
inline constexpr std::size_t RequestKindCount = 4;

// "pair", "lookup", "list", "run": the names used by the admin interface.
std::string_view RequestKindName(RequestKind kind);
std::optional<RequestKind> ParseRequestKind(std::string_view name);

// What goes wrong with every request of one kind while the fault is set. The delay comes first; then the
// first of drop, status and malformed that is set replaces the answer (the request has no other effect).
struct Fault {
    int delayMs = 0;         // wait this long before answering
    int status = 0;          // answer this error status (400..599) with a JSON error body
    bool malformed = false;  // answer 200 with a body that is not JSON
    bool drop = false;       // close the connection without any answer
};

// One accepted run request: an existing command of an existing computer, with a valid account token.
struct RunRecord {
    std::string computer;
    std::string trigger;
    std::chrono::system_clock::time_point time;
};

// How many pairing attempts live at once and for how long. A full book refuses new attempts.
struct PairingLimits {
    std::size_t codeDigits = 6;
    std::size_t capacity = 10000;             // attempts alive at once, open or paired
    std::chrono::seconds lifetime{10 * 60};   // from the attempt's opening, as device-code flows do
};

// How many wrong pair codes are allowed, per client and over all clients, within a window; the
// allowance comes back evenly over the window.
struct GuessLimits {
    int perClient = 10;
    int overall = 30;
    std::chrono::seconds window{5 * 60};
};

struct StandinConfig {
    std::string dataPath;            // the account: user, computers and their commands (JSON)
    std::string stateDir;            // issued account tokens, the last port, and the certificates made when tls is empty
    int port = 0;                    // 0: the port of the last run in stateDir if free, else a free one
    std::optional<TlsFiles> tls;     // given certificate files; empty makes fresh ones in stateDir/tls
    // Hears what happens (pairings, runs, failures) as human-readable lines that never hold a token.
    // Called from the server's threads, one call at a time; may be empty.
    std::function<void(const std::string&)> onEvent;

    PairingLimits pairing;
    GuessLimits guesses;
    // How long a new connection may take to complete its TLS handshake (and any later read), so that
    // connections that never speak cannot hold the server's workers.
    std::chrono::milliseconds handshakeTimeout{3000};
    // The time that pairing attempts and guess limits run on; empty for the steady clock.
    std::function<std::chrono::steady_clock::time_point()> clock;
};

// "2024-05-01T09:30:00Z": the UTC time of day to the second, as the JSON replies and the page show it.
std::string FormatUtcTime(std::chrono::system_clock::time_point time);

} // namespace standin
