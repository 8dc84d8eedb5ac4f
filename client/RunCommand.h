#pragma once
// Sits on each command button: a click asks the service to run the button's command on its computer
// and writes the outcome (the reply body or the error) to the log and to the room's status line. A
// 401 goes to the board above the button: the service rejected the token.

#include "platform/scene/Component.h"
#include "platform/ui/Button.h"

#include <string>

class RunCommand : public eng::Component {
public:
    std::string token;       // account token, set by the board
    std::string trigger;     // command name, set by the board
    std::string computer;    // computer name, set by the board
    std::string vantrelUrl;  // base URL, set by the board
    eng::Ref<eng::Button> myButton;        // the button on this object, found at creation
    eng::RoutineHandle triggerRoutine;     // the run request started last

    void Awake() override;
    void OnDestroy() override;

    static void Reflect(eng::TypeBuilder<RunCommand>& t);

private:
    eng::Routine Run(std::string computerName, std::string command, std::string accountToken);

    int clickListener_ = 0;
};
