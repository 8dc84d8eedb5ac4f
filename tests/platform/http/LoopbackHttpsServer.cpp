#include "tests/platform/http/LoopbackHttpsServer.h"

#include <httplib.h>

#include <chrono>
#include <stdexcept>

namespace testing_support {

LoopbackHttpsServer::LoopbackHttpsServer(const standin::TlsFiles& files, const std::string& host)
    : server_(std::make_unique<httplib::SSLServer>(files.certPath.c_str(), files.keyPath.c_str())) {
    if (!server_->is_valid()) throw std::runtime_error("the test server cannot load its certificate");
    AddRoutes();
    // Connections that the client keeps open must not hold up the shut-down for long.
    server_->set_keep_alive_timeout(1);
    server_->set_tcp_nodelay(true);
    port_ = server_->bind_to_any_port(host);
    if (port_ <= 0) throw std::runtime_error("the test server cannot bind " + host);
    thread_ = std::thread([this] { server_->listen_after_bind(); });
    // stop() only reaches a server that is already accepting.
    while (!server_->is_running()) std::this_thread::yield();
}

LoopbackHttpsServer::~LoopbackHttpsServer() {
    ReleaseSlowRequests();
    server_->stop();
    thread_.join();
}

std::string LoopbackHttpsServer::Url(const std::string& pathAndQuery, const std::string& host) const {
    return "https://" + host + ":" + std::to_string(port_) + pathAndQuery;
}

void LoopbackHttpsServer::ReleaseSlowRequests() {
    {
        std::lock_guard lock(slowMutex_);
        ++slowGeneration_;
    }
    slowReleased_.notify_all();
}

void LoopbackHttpsServer::AddRoutes() {
    using httplib::Request;
    using httplib::Response;
    server_->set_pre_routing_handler([this](const Request&, Response&) {
        ++requests_;
        return httplib::Server::HandlerResponse::Unhandled;
    });
    server_->Get("/ok", [](const Request&, Response& response) { response.set_content("hello over TLS", "text/plain"); });
    server_->Get("/status/500", [](const Request&, Response& response) {
        response.status = 500;
        response.set_content("the server broke", "text/plain");
    });
    server_->Get("/status/404", [](const Request&, Response& response) {
        response.status = 404;
        response.set_content("no such thing", "text/plain");
    });
    server_->Get("/big", [](const Request&, Response& response) {
        response.set_content(std::string(BigBodyBytes, 'x'), "text/plain");
    });
    server_->Get("/big-chunked", [](const Request&, Response& response) {
        response.set_chunked_content_provider("text/plain", [](std::size_t offset, httplib::DataSink& sink) {
            if (offset >= BigBodyBytes) {
                sink.done();
                return true;
            }
            const std::string block(1024, 'x');
            return sink.write(block.data(), block.size());
        });
    });
    server_->Get("/slow", [this](const Request&, Response& response) {
        std::unique_lock lock(slowMutex_);
        const int generation = slowGeneration_;
        // Bounded so that a test that forgets to release cannot hang the server's shut-down for ever.
        slowReleased_.wait_for(lock, std::chrono::seconds(30), [&] { return slowGeneration_ != generation; });
        response.set_content("late", "text/plain");
    });
    server_->Get("/redirect-https", [this](const Request&, Response& response) {
        response.set_redirect(Url("/ok", "localhost"));
    });
    server_->Get("/redirect-http", [this](const Request&, Response& response) {
        response.set_redirect("http://127.0.0.1:" + std::to_string(port_) + "/ok");
    });
    server_->Get("/redirect-loop", [](const Request&, Response& response) { response.set_redirect("/redirect-loop"); });
}

} // namespace testing_support
