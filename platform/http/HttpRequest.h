#pragma once
// One GET request started by HttpClient. It is filled in by HttpClient::Poll and reads as pending until
// then; once IsDone() it ends in exactly one of three ways: success, a network error (no usable
// response) or an HTTP error (a complete response whose status is 400 or more).
//
// The object belongs to whoever holds it: the client keeps its own reference while the transfer runs,
// so letting go of a request early is safe, and a request outlives the client that started it (a
// client that shuts down first ends it as a network error).

#include <string>
#include <utility>

namespace eng {

// What kind of network error ended a request, for callers that explain it to people.
enum class NetworkFailure {
    None,          // not a network error
    Unreachable,   // the host name did not resolve or the connection was refused
    Untrusted,     // the server's certificate or host name did not verify
    TimedOut,      // the connection or the whole request took too long
    TooLarge,      // the response body was over the client's cap
    Other,         // anything else: dropped connection, bad URL, shut-down
};

class HttpRequest {
public:
    HttpRequest(const HttpRequest&) = delete;
    HttpRequest& operator=(const HttpRequest&) = delete;

    // The URL as given to HttpClient::Get. It may carry credentials: do not log it.
    const std::string& GetUrl() const { return url_; }

    bool IsDone() const { return outcome_ != Outcome::Pending; }
    // The request failed before a complete response arrived: malformed or non-https URL, connection
    // refused, name not found, TLS failure (untrusted or mismatching certificate), time-out, body over
    // the size cap, redirect to a non-https URL, too many redirects, or shut-down of the client.
    bool IsNetworkError() const { return outcome_ == Outcome::NetworkError; }
    // A complete response arrived with status 400 or more; its body is readable.
    bool IsHttpError() const { return outcome_ == Outcome::HttpError; }

    // The status of the last response received (after redirects), 0 while none was.
    long GetStatus() const { return status_; }
    // Why the request failed, in words fit for a log line: the transport's reason for a network error
    // ("Failed to connect to 127.0.0.1 port 9 ...", "response body exceeds 16777216 bytes"), or
    // "HTTP error 500" for an HTTP error. Empty on success and while pending. Never contains the URL.
    const std::string& GetError() const { return error_; }
    // The kind of a network error; None for every other outcome.
    NetworkFailure GetNetworkFailure() const { return failure_; }
    // The response body on success and on an HTTP error; empty otherwise.
    const std::string& GetBody() const { return body_; }

private:
    friend class HttpClient;

    enum class Outcome { Pending, Succeeded, NetworkError, HttpError };

    explicit HttpRequest(std::string url) : url_(std::move(url)) {}

    void Succeed(long status, std::string body);
    void FailHttp(long status, std::string body);
    void FailNetwork(long status, std::string error, NetworkFailure failure = NetworkFailure::Other);

    std::string url_;
    Outcome outcome_ = Outcome::Pending;
    long status_ = 0;
    std::string error_;
    NetworkFailure failure_ = NetworkFailure::None;
    std::string body_;
};

} // namespace eng
