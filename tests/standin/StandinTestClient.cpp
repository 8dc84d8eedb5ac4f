#include "tests/standin/StandinTestClient.h"

#include <gtest/gtest.h>
#include <openssl/ssl.h>

#include <arpa/inet.h>
#include <poll.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cctype>
#include <memory>

namespace standin_test {

// The unsigned type matters: a negative char could be invalid for isalnum and would give a bad
// index into Hex. For '&', which is 0x26, the high half picks '2' and the low half '6', giving
// %26.
std::string EncodeQuery(const std::string& value) {
    static constexpr char Hex[] = "0123456789ABCDEF";
    std::string encoded;
    for (unsigned char c : value) {
        if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~') {
            encoded += static_cast<char>(c);
        } else {
            encoded += '%';
            encoded += Hex[c >> 4];
            encoded += Hex[c & 0x0f];
        }
    }
    return encoded;
}

// By address rather than by name: a minimal system may have no hosts file to resolve "localhost";
// the certificate names both.
StandinTestClient::StandinTestClient(int port, const std::string& caPath, const std::string& session)
    : client_("127.0.0.1", port), port_(port) {
    if (!session.empty()) client_.set_default_headers({{"Cookie", "__Host-session=" + session}});
    client_.set_ca_cert_path(caPath.c_str());
    client_.enable_server_certificate_verification(true);
    client_.set_connection_timeout(10);
    client_.set_read_timeout(30);
}

httplib::Result StandinTestClient::Get(const std::string& pathAndQuery) {
    return client_.Get(pathAndQuery.c_str());
}

httplib::Result StandinTestClient::PostForm(const std::string& path, const std::string& formBody) {
    const httplib::Headers fromThePage = {{"Origin", "https://localhost:" + std::to_string(port_)}};
    return client_.Post(path.c_str(), fromThePage, formBody, "application/x-www-form-urlencoded");
}

// Only a request without a response returns null early. A wrong status or content type is recorded
// as a failure, yet the body is still parsed and returned; with exceptions off, malformed JSON
// gives a discarded value.
nlohmann::json StandinTestClient::GetJson(const std::string& pathAndQuery, int expectedStatus) {
    const httplib::Result result = Get(pathAndQuery);
    if (!result) {
        ADD_FAILURE() << pathAndQuery << " failed: " << httplib::to_string(result.error());
        return nullptr;
    }
    EXPECT_EQ(result->status, expectedStatus) << pathAndQuery << ": " << result->body;
    EXPECT_EQ(result->get_header_value("Content-Type"), "application/json");
    const nlohmann::json body = nlohmann::json::parse(result->body, nullptr, false);
    EXPECT_FALSE(body.is_discarded()) << pathAndQuery << ": " << result->body;
    return body;
}

// The order matters: the first reply supplies both the code to confirm and the token to look up,
// and the lookup comes after the confirmation. A missing key reads as an empty string, but a null
// reply makes value() throw.
std::string StandinTestClient::PairAndLookUp() {
    const nlohmann::json attempt = GetJson("/pair");
    GetJson("/pair/confirm?code=" + attempt.value("pairCode", ""));
    return GetJson("/pair/lookup?token=" + attempt.value("pairToken", "")).value("token", "");
}

namespace {

int ConnectToLoopback(int port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (fd >= 0 && ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

} // namespace

// fd_ is declared before connected_, so it is already set when connected_ is worked out from it.
IdleConnection::IdleConnection(int port) : fd_(ConnectToLoopback(port)), connected_(fd_ >= 0) {}

IdleConnection::~IdleConnection() {
    if (fd_ >= 0) ::close(fd_);
}

bool IdleConnection::IsOpen() const {
    return connected_ && !WaitForClose(std::chrono::milliseconds(0));
}

// A close makes the socket readable: recv then returns 0, or -1 after a reset. MSG_PEEK leaves
// data in place, and if a byte is waiting the result is false at once, without using up the
// timeout.
bool IdleConnection::WaitForClose(std::chrono::milliseconds timeout) const {
    pollfd watched{fd_, POLLIN, 0};
    if (::poll(&watched, 1, static_cast<int>(timeout.count())) <= 0) return false;
    char byte;
    return ::recv(fd_, &byte, 1, MSG_DONTWAIT | MSG_PEEK) <= 0;
}

std::string RawTlsExchange(int port, const std::string& caPath, const std::string& request) {
    const std::unique_ptr<SSL_CTX, decltype(&SSL_CTX_free)> context(SSL_CTX_new(TLS_client_method()), SSL_CTX_free);
    EXPECT_EQ(SSL_CTX_load_verify_locations(context.get(), caPath.c_str(), nullptr), 1);
    SSL_CTX_set_verify(context.get(), SSL_VERIFY_PEER, nullptr);

    const int fd = ConnectToLoopback(port);
    EXPECT_GE(fd, 0);

    const std::unique_ptr<SSL, decltype(&SSL_free)> ssl(SSL_new(context.get()), SSL_free);
    SSL_set_fd(ssl.get(), fd);
    SSL_set_tlsext_host_name(ssl.get(), "localhost");
    // SSL_VERIFY_PEER alone checks the certificate chain; this also ties the certificate to the
    // host name. The line before only tells the server which name is wanted.
    SSL_set1_host(ssl.get(), "localhost");
    std::string received;
    if (SSL_connect(ssl.get()) == 1) {
        EXPECT_EQ(SSL_write(ssl.get(), request.data(), static_cast<int>(request.size())), static_cast<int>(request.size()));
        char buffer[4096];
        // Reads until SSL_read reports an end or an error, so the request has to lead the server
        // to close the connection, or this keeps waiting.
        for (int n; (n = SSL_read(ssl.get(), buffer, sizeof buffer)) > 0;) received.append(buffer, static_cast<std::size_t>(n));
    } else {
        ADD_FAILURE() << "the TLS handshake failed";
    }
    ::close(fd);
    return received;
}

} // namespace standin_test
