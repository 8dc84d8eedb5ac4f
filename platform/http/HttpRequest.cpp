/*
 * Records how a request ended: each method sets the outcome together with the status and the text
 * or body that belong to it, and leaves the remaining fields untouched.
 */
#include "platform/http/HttpRequest.h"

namespace eng {

void HttpRequest::Succeed(long status, std::string body) {
    outcome_ = Outcome::Succeeded;
    status_ = status;
    body_ = std::move(body);
}

void HttpRequest::FailHttp(long status, std::string body) {
    outcome_ = Outcome::HttpError;
    status_ = status;
    error_ = "HTTP error " + std::to_string(status);
    body_ = std::move(body);
}

void HttpRequest::FailNetwork(long status, std::string error, NetworkFailure failure) {
    outcome_ = Outcome::NetworkError;
    status_ = status;
    error_ = std::move(error);
    failure_ = failure;
}

} // namespace eng
