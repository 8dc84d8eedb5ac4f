#pragma once
// Web requests inside the frame loop: the scene system that owns the HTTP client and advances it
// once per frame (in the poll phase), and the await that lets a routine wait for a request.
//
//     auto request = GetScene().GetSystem<eng::WebRequests>()->Get(url);
//     co_await eng::WaitForRequest(request);

#include "platform/http/HttpClient.h"
#include "platform/scene/Routine.h"
#include "platform/scene/SceneSystem.h"

#include <memory>
#include <string>

namespace eng {

class WebRequests : public SceneSystem {
public:
    explicit WebRequests(HttpClientOptions options = {}) : client_(std::move(options)) {}

    std::shared_ptr<HttpRequest> Get(std::string url) { return client_.Get(std::move(url)); }
    void Poll(Scene&) override { client_.Poll(); }
    HttpClient& GetClient() { return client_; }

private:
    HttpClient client_;
};

// Resumes the routine in the first frame after the request has completed.
inline RoutineAwait<RoutineWait::Until> WaitForRequest(std::shared_ptr<HttpRequest> request) {
    return WaitUntil([request = std::move(request)] { return request->IsDone(); });
}

} // namespace eng
