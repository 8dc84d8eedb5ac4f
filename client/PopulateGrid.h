#pragma once
// The command board. Populate() fetches the user's command list with the stored account token, hides
// the chalkboard that stood in its place, and makes one button per command under this object, sorted
// by computer and command, each computer's buttons in a colour of their own.

#include "platform/json/JsonNode.h"
#include "platform/scene/Component.h"

#include <string>

class PopulateGrid : public eng::Component {
public:
    eng::Ref<eng::GameObject> buttonTemplate;  // a UI button with a text label among its children and a RunCommand
    eng::Ref<eng::GameObject> chalkboard;      // shown until the list arrives; carries a mesh renderer
    eng::RoutineHandle populateRoutine;        // the running fetch
    eng::JsonNode commands;                    // the "records" of the last list reply
    std::string vantrelUrl = "https://vantrel.app";
    std::string token;                         // the token read at start
    std::string SettingsKey = "token";

    // Reads the stored token and starts the fetch. Each call adds a full new set of buttons.
    void Populate();
    // What the fetch does once the list reply has arrived: keeps records as commands, hides the
    // chalkboard and adds one button per record under this object, sorted, coloured by computer.
    void BuildButtons(const eng::JsonNode& records, const std::string& accountToken);

    static void Reflect(eng::TypeBuilder<PopulateGrid>& t);

private:
    eng::Routine Fetch(std::string accountToken);
    void HideChalkboard();
};
