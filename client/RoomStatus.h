#pragma once
// The room's status line: one sentence, in plain words, about what the client is doing or what went
// wrong last, shown on the label of its own object (beside the board, never the debug log) and read
// by the application for its window title and overlay, so all three say the same. The client's
// components report here; nothing secret is ever put in a message.

#include "platform/scene/Component.h"
#include "platform/ui/Text.h"

#include <string>

namespace eng {
class HttpRequest;
class Scene;
} // namespace eng

class RoomStatus : public eng::Component {
public:
    static constexpr const char* PairingText = "Pairing: enter the code shown in the room on the Vantrel site";
    static constexpr const char* LoadingText = "Paired: loading your commands";
    static constexpr const char* ReadyText = "Point at a command and pull the trigger to run it";
    static constexpr const char* NoCommandsText = "No commands yet: add some on the Vantrel site";
    static constexpr const char* TokenRejectedText = "Vantrel did not accept this headset's token; pair again";
    static constexpr const char* CannotReachPrefix = "Can't reach Vantrel: ";
    static constexpr const char* UnreadableReason = "unreadable reply";
    static constexpr const char* ListTooLargeText = "Too many commands: the list is too large to load";

    eng::Ref<eng::Text> text;  // the label on this object, found at creation

    // The status of the scene's room; null when the scene has none (reports then go nowhere).
    static RoomStatus* Find(const eng::Scene& scene);

    // The message shown now: the label's authored text until the first report.
    const std::string& GetMessage() const { return message_; }
    void Show(std::string message);

    // "Can't reach Vantrel: " and why the pair, lookup or list request failed.
    void ShowCannotReach(const eng::HttpRequest& failed);
    // "Ran 'command' on computer" or "Could not run 'command' on computer: " and why.
    void ShowRun(const std::string& command, const std::string& computer, const eng::HttpRequest& done);

    // Why a request failed, for people: "not reachable", "certificate not trusted", "time-out",
    // "server error 500", "refused (HTTP 404)", "reply too large", "connection failed"; "unreadable
    // reply" when it succeeded with a body that is not the JSON object expected.
    static std::string Reason(const eng::HttpRequest& request);

    void Awake() override;

    static void Reflect(eng::TypeBuilder<RoomStatus>& t);

private:
    std::string message_;
};
