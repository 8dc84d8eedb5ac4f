#pragma once
// A real HTTPS server on a loopback address for the HTTP client's tests, serving from its own thread:
//   /ok              200 "hello over TLS"
//   /status/500      500 "the server broke" (and /status/404, 404 "no such thing")
//   /big             4096 bytes with a Content-Length;  /big-chunked  the same bytes, chunked
//   /slow            answers only once ReleaseSlowRequests() is called
//   /redirect-https  302 to https://localhost:<port>/ok
//   /redirect-http   302 to http://127.0.0.1:<port>/ok
//   /redirect-loop   302 to itself
// It counts the requests that reach it.

#include "standin/TlsCertificates.h"

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace httplib {
class SSLServer;
}

namespace testing_support {

class LoopbackHttpsServer {
public:
    static constexpr std::size_t BigBodyBytes = 4096;

    // Listens on host (a loopback address) at a port of the system's choosing.
    LoopbackHttpsServer(const standin::TlsFiles& files, const std::string& host);
    ~LoopbackHttpsServer();
    LoopbackHttpsServer(const LoopbackHttpsServer&) = delete;
    LoopbackHttpsServer& operator=(const LoopbackHttpsServer&) = delete;

    int GetPort() const { return port_; }
    // "https://<host>:<port><pathAndQuery>"
    std::string Url(const std::string& pathAndQuery, const std::string& host) const;

    // Lets every /slow request that is waiting now answer.
    void ReleaseSlowRequests();

    // Requests received since the server started, whatever their path.
    int GetRequestCount() const { return requests_; }

private:
    void AddRoutes();

    std::unique_ptr<httplib::SSLServer> server_;
    int port_ = 0;
    std::atomic<int> requests_ {0};
    std::thread thread_;

    std::mutex slowMutex_;
    std::condition_variable slowReleased_;
    int slowGeneration_ = 0;
};

} // namespace testing_support
