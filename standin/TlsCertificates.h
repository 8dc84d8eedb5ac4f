#pragma once
// Certificates for serving HTTPS on loopback: a private certificate authority and a server certificate
// for "localhost" and 127.0.0.1 signed by it. Clients trust the authority's file, nothing else.

#include <string>

namespace standin {

struct TlsFiles {
    std::string caCertPath;  // PEM: the authority's certificate, to be trusted by clients
    std::string certPath;    // PEM: the server's certificate
    std::string keyPath;     // PEM: the server's private key, written with mode 0600
};

// Creates a fresh authority and server certificate into folder (created if missing) and returns the
// paths. Throws std::runtime_error with a readable reason on failure.
TlsFiles MakeLoopbackCertificates(const std::string& folder);

} // namespace standin
