#include "standin/StandinHttpsServer.h"

#include "standin/ConnectionWorkers.h"

#include <sys/socket.h>

namespace standin {

namespace {

// Enough that idle peers waiting out their handshake time-out leave workers for everyone else.
constexpr std::size_t MaxConnectionWorkers = 256;

// Only SO_REUSEADDR, so that a port in TIME_WAIT can be bound again; httplib's default SO_REUSEPORT
// would also let a second server share a port that another one is listening on.
void ListeningSocketOptions(int socket) {
    const int yes = 1;
    ::setsockopt(socket, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
}

} // namespace

StandinHttpsServer::StandinHttpsServer(const std::string& certPath, const std::string& keyPath,
                                       std::chrono::milliseconds handshakeTimeout)
    : httplib::SSLServer(certPath.c_str(), keyPath.c_str()) {
    set_socket_options(ListeningSocketOptions);
    set_tcp_nodelay(true);
    // The TLS handshake is read under the read time-out, in the connection's worker.
    const auto timeout = std::chrono::duration_cast<std::chrono::microseconds>(handshakeTimeout);
    set_read_timeout(timeout.count() / 1000000, timeout.count() % 1000000);
    new_task_queue = [] { return new ConnectionWorkers(MaxConnectionWorkers); };
}

int StandinHttpsServer::Bind(const std::string& host, int port) {
    const int bound = port == 0 ? bind_to_any_port(host) : (bind_to_port(host, port) ? port : -1);
    // httplib listens with a backlog of five: a burst of connections beyond that waits for the kernel's
    // retries, seconds later. Listening again on the bound socket widens the queue.
    if (bound > 0 && ::listen(svr_sock_, SOMAXCONN) != 0) return -1;
    return bound;
}

} // namespace standin
