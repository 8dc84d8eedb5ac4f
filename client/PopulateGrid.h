#pragma once
// The command board. Populate() fetches the user's command list with the stored account token, hides
// the chalkboard that stood in its place, and makes one button per command under this object, sorted
// by computer and command, each computer's buttons in a colour of their own.
//
// A 401 on the list, or on a run from one of its buttons, means the service rejected the token: the
// board removes its buttons, shows the chalkboard again and raises OnTokenRejected (the pairing
// component pairs again). Other outcomes go to the room's status line.

#include "platform/core/Vec3.h"
#include "platform/json/JsonNode.h"
#include "platform/reflect/EventList.h"
#include "platform/scene/Component.h"

#include <string>

namespace eng {
class HttpRequest;
}

class PopulateGrid : public eng::Component {
public:
    eng::Ref<eng::GameObject> buttonTemplate;  // a UI button with a text label among its children and a RunCommand
    eng::Ref<eng::GameObject> chalkboard;      // shown until the list arrives; carries a mesh renderer
    eng::RoutineHandle populateRoutine;        // the running fetch
    eng::JsonNode commands;                    // the "records" of the last list reply
    std::string vantrelUrl = "https://vantrel.app";
    std::string token;                         // the token read at start
    std::string SettingsKey = "token";
    eng::EventList<> OnTokenRejected;          // the service rejected the token (HTTP 401)

    // Reads the stored token and starts the fetch. Each call adds a full new set of buttons.
    void Populate();
    // What the fetch does once the list reply has arrived: keeps records as commands, hides the
    // chalkboard and adds one button per record under this object, sorted, coloured by computer.
    void BuildButtons(const eng::JsonNode& records, const std::string& accountToken);
    // The service answered 401 to a request with the token (the list, or a run of a button).
    void TokenRejected();
    // Whether the request's answer means the service does not accept the token it carried.
    static bool IsTokenRejected(const eng::HttpRequest& request);

    static void Reflect(eng::TypeBuilder<PopulateGrid>& t);

private:
    eng::Routine Fetch(std::string accountToken);
    void HideChalkboard();
    void ShowChalkboard();

    bool chalkboardHidden_ = false;
    eng::Vec3 chalkboardPosition_;  // where the chalkboard stood before it was hidden
};
