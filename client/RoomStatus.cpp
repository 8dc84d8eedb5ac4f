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
    // Stored even when there is no label, because PairCode reads it back through GetMessage to
    // decide whether to replace it.
    message_ = std::move(message);
    if (text) text->SetText(message_);
}

void RoomStatus::ShowRun(const std::string& command, const std::string& computer, const eng::HttpRequest& done) {
    const std::string what = "'" + command + "' on " + computer;
    if (done.IsNetworkError() || done.IsHttpError()) {
        Show("Couldn't run " + what + ": " + RunFailure(done));
    } else {
        Show("Ran " + what);
    }
}

std::string RoomStatus::RunFailure(const eng::HttpRequest& failed) {
    if (!failed.IsHttpError()) return "Vantrel can't be reached right now";
    if (failed.GetStatus() >= 500) return "Vantrel had a problem";
    if (failed.GetStatus() == 404) return "Vantrel doesn't know that command";
    return "Vantrel refused it";
}

void RoomStatus::Reflect(eng::TypeBuilder<RoomStatus>& t) {
    t.State("text", &RoomStatus::text).Property("Message", [](const RoomStatus& s) { return s.GetMessage(); });
}
