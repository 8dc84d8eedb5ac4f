#include "client/RoomStatus.h"

#include "platform/http/HttpRequest.h"
#include "platform/reflect/TypeBuilder.h"
#include "platform/scene/Scene.h"

RoomStatus* RoomStatus::Find(const eng::Scene& scene) { return scene.FindObjectOfType<RoomStatus>(true); }

void RoomStatus::Awake() {
    text = GetComponent<eng::Text>();
    if (text) message_ = text->GetText();
}

void RoomStatus::Show(std::string message) {
    message_ = std::move(message);
    if (text) text->SetText(message_);
}

void RoomStatus::ShowCannotReach(const eng::HttpRequest& failed) { Show(CannotReachPrefix + Reason(failed)); }

void RoomStatus::ShowRun(const std::string& command, const std::string& computer, const eng::HttpRequest& done) {
    const std::string what = "'" + command + "' on " + computer;
    if (done.IsNetworkError() || done.IsHttpError()) {
        Show("Could not run " + what + ": " + Reason(done));
    } else {
        Show("Ran " + what);
    }
}

std::string RoomStatus::Reason(const eng::HttpRequest& request) {
    if (request.IsHttpError()) {
        const std::string status = std::to_string(request.GetStatus());
        return request.GetStatus() >= 500 ? "server error " + status : "refused (HTTP " + status + ")";
    }
    if (!request.IsNetworkError()) return UnreadableReason;
    switch (request.GetNetworkFailure()) {
    case eng::NetworkFailure::Unreachable: return "not reachable";
    case eng::NetworkFailure::Untrusted: return "certificate not trusted";
    case eng::NetworkFailure::TimedOut: return "time-out";
    case eng::NetworkFailure::TooLarge: return "reply too large";
    case eng::NetworkFailure::None:
    case eng::NetworkFailure::Other: break;
    }
    return "connection failed";
}

void RoomStatus::Reflect(eng::TypeBuilder<RoomStatus>& t) {
    t.State("text", &RoomStatus::text).Property("Message", [](const RoomStatus& s) { return s.GetMessage(); });
}
