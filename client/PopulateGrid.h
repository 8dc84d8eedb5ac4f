#pragma once
// The command board. Populate() fetches the user's command list with the stored account token, hides
// the chalkboard that stood in its place, and makes one button per command under this object, sorted
// by computer and command, each computer's buttons in a colour of their own. A long list is built
// over several frames, ButtonsPerFrame at a time, so no frame of the build takes long.
//
// A 401 on the list, or on a run from one of its buttons, means the service rejected the token: the
// board removes its buttons, shows the chalkboard again and raises OnTokenRejected (the pairing
// component pairs again). Other outcomes go to the room's status line.

#include "client/CommandOrder.h"
#include "platform/core/Vec3.h"
#include "platform/json/JsonNode.h"
#include "platform/reflect/EventList.h"
#include "platform/scene/Component.h"

#include <cstddef>
#include <random>
#include <string>
#include <vector>

namespace eng {
class HttpRequest;
}

class PopulateGrid : public eng::Component {
public:
    eng::Ref<eng::GameObject> buttonTemplate;  // a UI button with a text label among its children and a RunCommand
    eng::Ref<eng::GameObject> chalkboard;      // shown until the list arrives; carries a mesh renderer
    eng::RoutineHandle populateRoutine;        // the running fetch, then the build of its buttons
    eng::JsonNode commands;                    // the "records" of the last list reply
    std::string vantrelUrl = "https://vantrel.app";
    std::string token;                         // the token read at start
    std::string SettingsKey = "token";
    eng::EventList<> OnTokenRejected;          // the service rejected the token (HTTP 401)

    // Reads the stored token and starts the fetch. Each call adds a full new set of buttons.
    void Populate();
    // What the fetch does once the list reply has arrived: keeps records as commands, hides the
    // chalkboard and adds one button per record under this object, sorted, coloured by computer.
    // This call makes every button at once; the fetch spreads the same work over frames.
    void BuildButtons(const eng::JsonNode& records, const std::string& accountToken);
    // The service answered 401 to a request with the token (the list, or a run of a button).
    void TokenRejected();
    // Whether the request's answer means the service does not accept the token it carried.
    static bool IsTokenRejected(const eng::HttpRequest& request);

    // The same, spread over frames: ButtonsPerFrame buttons now, as many after each following
    // frame's updates. The fetch builds this way; the handle runs until the last button is made.
    eng::RoutineHandle BuildButtonsOverFrames(const eng::JsonNode& records, const std::string& accountToken);

    // The buttons a build over frames makes in one frame.
    static constexpr std::size_t ButtonsPerFrame = 200;

    static void Reflect(eng::TypeBuilder<PopulateGrid>& t);

private:
    // A board being built: the sorted entries and the colour state carried from button to button.
    struct Build {
        std::vector<CommandOrder::Entry> Entries;
        std::size_t Next = 0;  // the entry the next button is made for
        std::string Token;
        std::mt19937 Random;
        int Red = 50, Green = 50, Blue = 50;
        std::string PreviousComputer;
        bool Done() const { return Next >= Entries.size(); }
    };

    eng::Routine Fetch(std::string accountToken);
    eng::Routine MakeButtonsOverFrames(Build build);
    void HideChalkboard();
    void ShowChalkboard();
    // Keeps the records, hides the chalkboard and sorts; false (with the warning logged) when
    // buttons are due but there is no template.
    bool BeginBuild(const eng::JsonNode& records, const std::string& accountToken, Build& build);
    void MakeButtons(Build& build, std::size_t count);

    bool chalkboardHidden_ = false;
    eng::Vec3 chalkboardPosition_;  // where the chalkboard stood before it was hidden
};
