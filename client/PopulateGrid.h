#pragma once
// The command board. Populate() fetches the user's command list with the stored account token, hides
// the chalkboard that stood in its place, and shows one button per command under this object,
// sorted by computer and command, each computer's buttons in a colour of their own.
//
// A list of any length keeps every frame short and the room small: a reply longer than
// ReadOnFrameBytes is read (parsed, sorted and coloured) off the frame, on a worker thread, and
// handed over in one frame (a shorter one is read at once, in the frame it arrives); the board keeps
// the commands as names and colours (CommandList) and makes buttons only for the page its GridPager
// shows, made afresh whenever the page changes. A board without a pager shows every command. A
// reply over the web client's size cap is refused with its own status line.
//
// A list request that fails (the service unreachable, a server error, an unreadable reply) is sent
// again after a growing delay (RetryDelay); Refresh sends it at once, and on a board that stands it
// fetches the list anew and puts it in place of the commands shown. A 401 on the list, or on a run
// from one of its buttons, means the service rejected the token: the board removes its commands,
// shows the chalkboard again and raises OnTokenRejected (the pairing component pairs again). Other
// outcomes go to the room's status line.

#include "client/CommandList.h"
#include "client/RetryDelay.h"
#include "platform/core/Vec3.h"
#include "platform/reflect/EventList.h"
#include "platform/scene/Component.h"

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace eng {
class GridPager;
class HttpRequest;
} // namespace eng

class PopulateGrid : public eng::Component {
public:
    eng::Ref<eng::GameObject> buttonTemplate;  // a UI button with a text label among its children and a RunCommand
    eng::Ref<eng::GameObject> chalkboard;      // shown until the list arrives; carries a mesh renderer
    eng::RoutineHandle populateRoutine;        // the running fetch, then the reading of its reply
    CommandList commands;                      // every command on the board, in board order
    std::string vantrelUrl = "https://vantrel.app";
    std::string token;                         // the token read at start
    std::string SettingsKey = "token";
    eng::EventList<> OnTokenRejected;          // the service rejected the token (HTTP 401)

    // What a list that arrives does with the commands on the board.
    enum class Arrival { Add, Replace };

    // Reads the stored token and starts the fetch. Each call adds a full new set of commands after
    // those already on the board.
    void Populate();
    // A list request waiting to go out again goes now. Otherwise, on a board started with a token and
    // fetching nothing, the list is fetched anew and replaces the commands shown (the page stays
    // where it is while it still exists). Before the board has started it does nothing.
    void Refresh();
    // What the fetch does with a list reply that has arrived: reads it off the frame, then puts its
    // commands on the board (AddCommands or ReplaceCommands) and says on the status line whether
    // there are any. The handle runs until the commands are on the board.
    eng::RoutineHandle ReadCommands(std::shared_ptr<const std::string> body, std::string accountToken,
                                    Arrival arrival = Arrival::Add);
    // Hides the chalkboard and puts the list's commands on the board after those there already;
    // their buttons run them with this token.
    void AddCommands(CommandList list, const std::string& accountToken);
    // The same, in place of every command on the board.
    void ReplaceCommands(CommandList list, const std::string& accountToken);
    // The longest reply read in the frame it arrives, some 500 commands: reading it takes under a
    // millisecond.
    static constexpr std::size_t ReadOnFrameBytes = 32 * 1024;
    // The service answered 401 to a request with the token (the list, or a run of a button).
    void TokenRejected();
    // Whether the request's answer means the service does not accept the token it carried.
    static bool IsTokenRejected(const eng::HttpRequest& request);

    void Awake() override;
    void OnDestroy() override;

    static void Reflect(eng::TypeBuilder<PopulateGrid>& t);

private:
    // A run of commands added with one token: those before index End and after the run before.
    struct TokenRun {
        std::size_t End = 0;
        std::string Token;
    };

    eng::Routine Fetch(std::string accountToken, Arrival arrival);
    eng::Routine ReadOffFrame(std::shared_ptr<const std::string> body, std::string accountToken, Arrival arrival);
    void HideChalkboard();
    void ShowChalkboard();
    // The commands changed: the pager counts them anew, or a board without one shows them all.
    void CommandsChanged();
    // Replaces the buttons shown by those of `count` commands from `first`.
    void ShowCommands(int first, int count);
    // Takes the buttons shown off the board.
    void RemoveButtons();
    // The button of one command; false when the template cannot be made.
    bool MakeButton(std::size_t index);
    const std::string& TokenOf(std::size_t index) const;

    eng::Ref<eng::GridPager> pager_;
    int pageListener_ = 0;
    std::vector<TokenRun> tokens_;
    std::vector<eng::Ref<eng::GameObject>> shown_;  // the buttons of the commands shown, in order
    int shownFirst_ = 0;
    bool chalkboardHidden_ = false;
    eng::Vec3 chalkboardPosition_;  // where the chalkboard stood before it was hidden
    RetryDelay retry_;
};
