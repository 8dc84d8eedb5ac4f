#pragma once
// Talks to a stand-in the way clients do: HTTPS to localhost, trusting only the stand-in's CA.

#include <httplib.h>
#include <nlohmann/json.hpp>

#include <string>

namespace standin_test {

// value percent-encoded as a URL query component (everything but unreserved characters).
std::string EncodeQuery(const std::string& value);

class StandinTestClient {
public:
    StandinTestClient(int port, const std::string& caPath);

    httplib::Result Get(const std::string& pathAndQuery);
    httplib::Result PostForm(const std::string& path, const std::string& formBody);

    // GETs and returns the JSON body after checking the status; fails the test (and returns null) otherwise.
    nlohmann::json GetJson(const std::string& pathAndQuery, int expectedStatus = 200);

    // Opens a pairing attempt, confirms its code through the page's plain GET and returns the account
    // token the lookup then hands out.
    std::string PairAndLookUp();

private:
    httplib::SSLClient client_;
};

// Sends request bytes over a TLS connection of its own (verifying the CA) and returns every byte that came
// back before the connection ended.
std::string RawTlsExchange(int port, const std::string& caPath, const std::string& request);

} // namespace standin_test
