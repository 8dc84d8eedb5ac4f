#pragma once
// Asynchronous HTTPS GET requests, advanced by polling once a frame: Get() starts a request and returns
// at once, Poll() moves every running transfer forward without waiting and completes the requests that
// finished. Only https is spoken, redirects included, and the server's certificate and host name are
// always verified. The client logs nothing (URLs carry credentials); callers decide what to report.
//
// One thread: create, Get, Poll and read requests on the same thread (the frame loop's).

#include "platform/http/HttpRequest.h"

#include <chrono>
#include <cstddef>
#include <memory>
#include <string>

namespace eng {

struct HttpClientOptions {
    // A PEM file of certificate authorities to trust on top of the system's store (a private authority
    // for a local service); empty for the system store alone. Read at each Get, so a renewed file is
    // picked up without a new client.
    std::string ExtraCaFile;
    // Longest wait for the connection, TLS handshake included.
    std::chrono::milliseconds ConnectTimeout{10'000};
    // Longest time a whole request may take, redirects and body included.
    std::chrono::milliseconds TotalTimeout{30'000};
    // Largest response body accepted; a larger one fails the request instead of growing without bound.
    std::size_t MaxBodyBytes = 16 * 1024 * 1024;
    // Most redirects followed for one request.
    int MaxRedirects = 10;
};

// A transport failure forced on chosen requests, so that tests reach every failure path of their callers
// deterministically, without a broken network or chance. A struck request is never sent: it ends at the
// next Poll as a network error with the text the real failure gives (libcurl's words for the code).
struct HttpFault {
    // The requests it strikes: of those whose URL contains this text ("" for every one), counted from the
    // fault's adding on, the first Skip pass and the Count after them fail (a negative Count: all the rest).
    // Only requests that would be sent are counted (not those refused at once for a bad URL).
    std::string UrlContains;
    int Skip = 0;
    int Count = 1;
    // The libcurl error the requests fail with, as a CURLcode value (7: could not connect).
    int CurlCode = 7;
};

class HttpClient {
public:
    explicit HttpClient(HttpClientOptions options = {});
    // Aborts the transfers still running; their requests end as network errors.
    ~HttpClient();
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    // Starts a GET of url. Never blocks; a request that cannot start (bad or non-https URL, unreadable
    // ExtraCaFile) comes back already done, as a network error.
    std::shared_ptr<HttpRequest> Get(std::string url);

    // Advances all transfers once without waiting and completes those that finished.
    void Poll();

    // Transfers still running, whether or not anyone still holds their request.
    std::size_t GetActiveCount() const;

    // Forces failures on the requests started from now on (see HttpFault); several faults count side
    // by side, and the first that strikes a request decides its error. A client without faults behaves
    // exactly as one that never had any.
    void AddFault(HttpFault fault);
    void ClearFaults();

private:
    struct State;
    std::unique_ptr<State> state_;
};

} // namespace eng
