#pragma once
// The HTTPS server as the stand-in runs it, so that idle or slow peers cannot keep others out: every
// connection gets a worker of its own (up to a limit) and must finish its TLS handshake within a
// time-out, the listening socket queues a full backlog of connections rather than httplib's five, and
// the port is never shared with another listener. Small answers go out at once (no Nagle delay).

#include <httplib.h>

#include <chrono>
#include <string>

namespace standin {

class StandinHttpsServer : public httplib::SSLServer {
public:
    StandinHttpsServer(const std::string& certPath, const std::string& keyPath,
                       std::chrono::milliseconds handshakeTimeout);

    // Binds host on port (0: any free port) and returns the port, or -1 when it cannot be bound.
    int Bind(const std::string& host, int port);
};

} // namespace standin
