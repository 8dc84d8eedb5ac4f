#pragma once
// Talks to a stand-in the way clients do: HTTPS to localhost, trusting only the stand-in's CA. Given the
// page's session, it sends it as the browser of the person at the page would: as the cookie, with form
// posts from the page's own origin.

#include <httplib.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <string>

namespace standin_test {

// value percent-encoded as a URL query component (everything but unreserved characters).
std::string EncodeQuery(const std::string& value);

class StandinTestClient {
public:
    StandinTestClient(int port, const std::string& caPath, const std::string& session = "");

    httplib::Result Get(const std::string& pathAndQuery);
    httplib::Result PostForm(const std::string& path, const std::string& formBody);

    // GETs and returns the JSON body after checking the status; fails the test (and returns null) otherwise.
    nlohmann::json GetJson(const std::string& pathAndQuery, int expectedStatus = 200);

    // Opens a pairing attempt, confirms its code through the page's plain GET and returns the account
    // token the lookup then hands out.
    std::string PairAndLookUp();

private:
    httplib::SSLClient client_;
    int port_;
};

// A plain TCP connection to 127.0.0.1:port that sends nothing; closed when the object goes.
class IdleConnection {
public:
    explicit IdleConnection(int port);
    ~IdleConnection();
    IdleConnection(const IdleConnection&) = delete;
    IdleConnection& operator=(const IdleConnection&) = delete;

    bool IsConnected() const { return connected_; }
    // Whether the server has not closed it yet (checked without waiting).
    bool IsOpen() const;
    // Waits up to timeout for the server to close it; true if it did.
    bool WaitForClose(std::chrono::milliseconds timeout) const;

private:
    int fd_ = -1;
    bool connected_ = false;
};

// Sends request bytes over a TLS connection of its own (verifying the CA) and returns every byte that came
// back before the connection ended.
std::string RawTlsExchange(int port, const std::string& caPath, const std::string& request);

} // namespace standin_test
