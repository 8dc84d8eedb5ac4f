/*
 * Sends one command to the service when its button is clicked, then reports the outcome. Awake
 * connects the click to Run; after the reply, a rejected token goes to the board above this
 * object, and any other result goes to the room's status line.
 */
#include "client/RunCommand.h"

#include "client/PopulateGrid.h"
#include "client/RoomStatus.h"
#include "platform/core/Log.h"
#include "platform/core/Strings.h"
#include "platform/http/WebRequests.h"
#include "platform/reflect/TypeBuilder.h"
#include "platform/scene/Scene.h"

void RunCommand::Awake() {
    myButton = GetComponent<eng::Button>();
    if (!myButton) return;
    // The fields are read at click time, after PopulateGrid has filled them in, and passed by
    // value so the request keeps its own copies.
    clickListener_ = myButton->OnClick.AddListener([this] { triggerRoutine = StartRoutine(Run(computer, trigger, token)); });
}

void RunCommand::OnDestroy() {
    if (myButton) myButton->OnClick.RemoveListener(clickListener_);
}

eng::Routine RunCommand::Run(std::string computerName, std::string command, std::string accountToken) {
    auto* web = GetScene().GetSystem<eng::WebRequests>();
    if (!web) co_return;
    using eng::Strings::EncodeQueryComponent;
    // Names are encoded because they are free text: a raw "&" in a command would end its parameter
    // early.
    auto request = web->Get(vantrelUrl + "/api/run/triggerSave?computer=" + EncodeQueryComponent(computerName) +
                            "&trigger=" + EncodeQueryComponent(command) + "&token=" + EncodeQueryComponent(accountToken));
    co_await eng::WaitForRequest(request);
    bool failed = request->IsNetworkError() || request->IsHttpError();
    eng::Log::Info(failed ? request->GetError() : request->GetBody());
    if (PopulateGrid::IsTokenRejected(*request)) {
        // Nothing follows this call, since the board destroys its buttons, this one included.
        if (PopulateGrid* board = GetComponentInParent<PopulateGrid>()) board->TokenRejected();
    } else if (RoomStatus* status = RoomStatus::Find(GetScene())) {
        status->ShowRun(command, computerName, *request);
    }
}

void RunCommand::Reflect(eng::TypeBuilder<RunCommand>& t) {
    t.SecretField("token", &RunCommand::token)
        .Field("trigger", &RunCommand::trigger)
        .Field("computer", &RunCommand::computer)
        .Field("vantrelUrl", &RunCommand::vantrelUrl)
        .State("myButton", &RunCommand::myButton)
        .Property("triggerRoutine", [](const RunCommand& r) { return r.triggerRoutine.IsRunning(); });
}
