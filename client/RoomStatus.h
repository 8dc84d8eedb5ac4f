#pragma once
// The room's status line: one sentence, in words a person knows, about what the client is doing or
// what went wrong last, shown on the label of its own object (beside the board, never the debug log)
// and read by the application for its window title and overlay, so all three say the same. The
// technical reason of a failure goes to the log, not here; nothing secret is ever put in a message.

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
    static constexpr const char* CodeRefusedText = "Vantrel did not know that code; here is a new one";
    static constexpr const char* LoadingText = "Paired; loading your commands";
    static constexpr const char* ReadyText = "Point at a command and pull the trigger to run it";
    static constexpr const char* NoCommandsText = "No commands yet: add some on the Vantrel site";
    static constexpr const char* TokenRejectedText = "Vantrel has forgotten this headset; pair it again with the new code";
    static constexpr const char* CannotReachText = "Can't reach Vantrel right now; trying again";
    static constexpr const char* ListTooLargeText = "Too many commands: the list is too large to load";

    eng::Ref<eng::Text> text;  // the label on this object, found at creation

    // The status of the scene's room; null when the scene has none (reports then go nowhere).
    static RoomStatus* Find(const eng::Scene& scene);

    // The message shown now: the label's authored text until the first report.
    const std::string& GetMessage() const { return message_; }
    void Show(std::string message);

    // "Ran 'command' on computer", or "Couldn't run 'command' on computer: " and why, in plain words.
    void ShowRun(const std::string& command, const std::string& computer, const eng::HttpRequest& done);

    // Why a run failed, for people: "Vantrel can't be reached right now", "Vantrel had a problem",
    // "Vantrel doesn't know that command" (404), "Vantrel refused it" (any other refusal).
    static std::string RunFailure(const eng::HttpRequest& failed);

    void Awake() override;

    static void Reflect(eng::TypeBuilder<RoomStatus>& t);

private:
    std::string message_;
};
