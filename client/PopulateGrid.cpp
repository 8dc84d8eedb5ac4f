/*
 * Turns the account's command list into a board of buttons. Populate reads the token and starts
 * Fetch, which parses the reply and hands the records to BeginBuild for sorting; MakeButtons then
 * creates the buttons in batches. A Build object carries the position, token, random generator and
 * current colour from one batch to the next. populateRoutine holds first the fetch and then the
 * build, so TokenRejected can stop whichever is running before it clears the board.
 */
#include "client/PopulateGrid.h"

#include "client/RoomStatus.h"
#include "client/RunCommand.h"
#include "platform/core/Log.h"
#include "platform/core/Strings.h"
#include "platform/http/HttpRequest.h"
#include "platform/http/WebRequests.h"
#include "platform/reflect/Instantiate.h"
#include "platform/reflect/TypeBuilder.h"
#include "platform/render/MeshRenderer.h"
#include "platform/scene/Scene.h"
#include "platform/settings/SettingsStore.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"

#include <algorithm>
#include <functional>

namespace {

// Skips a label on the root object itself, since the search includes the root; null when no child
// has one.
eng::Text* FirstLabelBelow(eng::GameObject& root) {
    for (eng::Text* label : root.GetComponentsInChildren<eng::Text>(true)) {
        if (&label->GetGameObject() != &root) return label;
    }
    return nullptr;
}

// Channels must lie in 0 to 255: the cast wraps anything else, so -1 would become 255. Alpha is
// fixed at opaque.
eng::Color Color8(int r, int g, int b) {
    return eng::Color32(static_cast<std::uint8_t>(r), static_cast<std::uint8_t>(g), static_cast<std::uint8_t>(b), 255);
}

} // namespace

// Reads the store on each call, so a token saved by a pairing a moment ago is the one used.
void PopulateGrid::Populate() {
    auto* settings = GetScene().GetSystem<eng::SettingsStore>();
    token = settings ? settings->GetString(SettingsKey) : std::string();
    populateRoutine = StartRoutine(Fetch(token));
}

void PopulateGrid::HideChalkboard() {
    if (!chalkboard) return;
    // The position is saved only on the first hide. A second Populate would otherwise save the
    // far-off point set below, and ShowChalkboard could not bring the board back.
    if (!chalkboardHidden_) chalkboardPosition_ = chalkboard->GetTransform().GetPosition();
    chalkboardHidden_ = true;
    chalkboard->GetTransform().SetPosition({-100.0f, -100.0f, -100.0f});
    if (auto* renderer = chalkboard->GetComponent<eng::MeshRenderer>()) renderer->SetEnabled(false);
}

void PopulateGrid::ShowChalkboard() {
    if (!chalkboard || !chalkboardHidden_) return;
    chalkboardHidden_ = false;
    chalkboard->GetTransform().SetPosition(chalkboardPosition_);
    if (auto* renderer = chalkboard->GetComponent<eng::MeshRenderer>()) renderer->SetEnabled(true);
}

// Only 401 counts. A 403, a 500 or a failed connection leaves the token in use and is reported on
// the status line instead.
bool PopulateGrid::IsTokenRejected(const eng::HttpRequest& request) {
    return request.IsHttpError() && request.GetStatus() == 401;
}

void PopulateGrid::TokenRejected() {
    // Buttons made with the token can only fail from now on; the board is as it was before the list.
    StopRoutine(populateRoutine);
    for (RunCommand* run : GetGameObject().GetComponentsInChildren<RunCommand>(true)) GetScene().Destroy(&run->GetGameObject());
    ShowChalkboard();
    if (RoomStatus* status = RoomStatus::Find(GetScene())) status->Show(RoomStatus::TokenRejectedText);
    // Raised last, when the board is already cleared, because the listener starts pairing again at
    // once.
    OnTokenRejected.Invoke();
}

// Takes the token by value, so the routine keeps its own copy across the wait.
eng::Routine PopulateGrid::Fetch(std::string accountToken) {
    auto* web = GetScene().GetSystem<eng::WebRequests>();
    if (!web) {
        eng::Log::Warning("PopulateGrid: no web requests in this scene");
        co_return;
    }
    auto request = web->Get(vantrelUrl + "/api/command/list?token=" + eng::Strings::EncodeQueryComponent(accountToken));
    co_await eng::WaitForRequest(request);
    RoomStatus* status = RoomStatus::Find(GetScene());
    if (request->IsNetworkError() || request->IsHttpError()) {
        eng::Log::Info(request->GetError());
        if (IsTokenRejected(*request)) {
            TokenRejected();
        } else if (status) {
            status->ShowCannotReach(*request);
        }
        co_return;
    }
    eng::JsonParseResult reply = eng::JsonNode::Parse(request->GetBody());
    if (!reply.Ok()) eng::Log::Info(reply.Error);
    // Started before the result is judged below, because BeginBuild is what fills commands, whose
    // size tells an empty list from a full one.
    populateRoutine = BuildButtonsOverFrames(reply.Root["records"], accountToken);
    if (!reply.Ok()) {
        if (status) status->ShowCannotReach(*request);
    } else if (commands.Size() == 0) {
        eng::Log::Info("The command list has no records");
        if (status) status->Show(RoomStatus::NoCommandsText);
    } else if (status) {
        status->Show(RoomStatus::ReadyText);
    }
}

eng::RoutineHandle PopulateGrid::BuildButtonsOverFrames(const eng::JsonNode& records, const std::string& accountToken) {
    Build build;
    if (!BeginBuild(records, accountToken, build)) return {};
    return StartRoutine(MakeButtonsOverFrames(std::move(build)));
}

// Owns the Build by value, so its state lasts between frames. With 450 entries it makes 200 at
// once, 200 after the next frame and the last 50 after another.
eng::Routine PopulateGrid::MakeButtonsOverFrames(Build build) {
    MakeButtons(build, ButtonsPerFrame);
    while (!build.Done()) {
        co_await eng::NextFrame();
        MakeButtons(build, ButtonsPerFrame);
    }
}

void PopulateGrid::BuildButtons(const eng::JsonNode& records, const std::string& accountToken) {
    Build build;
    // A count equal to the number of entries makes the single call cover the whole list.
    if (BeginBuild(records, accountToken, build)) MakeButtons(build, build.Entries.size());
}

bool PopulateGrid::BeginBuild(const eng::JsonNode& records, const std::string& accountToken, Build& build) {
    // Kept before anything can fail, so the record count is right even when no button can be made.
    commands = records;

    // Colours differ from run to run: the generator is seeded from the time since start.
    build.Random.seed(static_cast<std::uint32_t>(
        std::hash<std::string>{}(eng::Strings::FloatToString(static_cast<float>(GetClock().Time)))));
    HideChalkboard();

    build.Entries.reserve(commands.Size());
    for (const eng::JsonNode& record : commands.AsArray()) {
        build.Entries.push_back({record["computer"]["name"].AsString(), record["name"].AsString()});
    }
    // MakeButtons depends on this order: it picks a new colour whenever the computer changes, so
    // one computer's entries must be adjacent.
    CommandOrder().Sort(build.Entries);

    // An empty list needs no template and returns true with nothing left to make.
    if (!build.Entries.empty() && !buttonTemplate) {
        eng::Log::Warning("PopulateGrid: no button template");
        return false;
    }
    build.Token = accountToken;
    return true;
}

void PopulateGrid::MakeButtons(Build& build, std::size_t count) {
    // The template may have gone between frames of a long build.
    if (!build.Done() && !buttonTemplate) {
        eng::Log::Warning("PopulateGrid: no button template");
        // Moving Next to the end makes Done() true; otherwise the routine would come back and log
        // the warning on every frame.
        build.Next = build.Entries.size();
        return;
    }
    std::uniform_int_distribution<int> anyChannel(0, 254);
    // Green starts at 100 so that the 50 subtracted for the normal and pressed colours cannot go
    // below zero: 100 gives 50, 254 gives 204.
    std::uniform_int_distribution<int> brightChannel(100, 254);
    for (const std::size_t end = std::min(build.Entries.size(), build.Next + count); build.Next < end; ++build.Next) {
        const CommandOrder::Entry& entry = build.Entries[build.Next];
        eng::GameObject* made = eng::Instantiate(*buttonTemplate, GetScene(), &GetTransform());
        if (!made) {
            build.Next = build.Entries.size();  // the template cannot be made: the build ends here
            return;
        }
        eng::GameObject& button = *made;
        button.SetName(entry.command);
        if (eng::Text* label = FirstLabelBelow(button)) label->SetText(entry.command + " on " + entry.computer);
        // PreviousComputer and the colour live in the Build, so a computer whose buttons fall on
        // both sides of a batch boundary, such as entries 199 and 200, keeps one colour.
        if (entry.computer != build.PreviousComputer) {
            build.Red = anyChannel(build.Random);
            build.Green = brightChannel(build.Random);
            build.Blue = anyChannel(build.Random);
        }
        if (auto* ui = button.GetComponent<eng::Button>()) {
            ui->Colors.NormalColor = Color8(build.Red, build.Green - 50, build.Blue);
            ui->Colors.HighlightedColor = Color8(build.Red, build.Green, build.Blue);
            ui->Colors.PressedColor = Color8(build.Red, build.Green - 50, build.Blue);
        }
        build.PreviousComputer = entry.computer;
        // RunCommand reads these fields when the button is clicked, so filling them in after the
        // button is created is early enough.
        if (auto* run = button.GetComponent<RunCommand>()) {
            run->token = build.Token;
            run->trigger = entry.command;
            run->computer = entry.computer;
            run->vantrelUrl = vantrelUrl;
        }
    }
}

// Commands are given out as a count, and the token is not listed.
void PopulateGrid::Reflect(eng::TypeBuilder<PopulateGrid>& t) {
    t.Field("buttonTemplate", &PopulateGrid::buttonTemplate)
        .Field("chalkboard", &PopulateGrid::chalkboard)
        .Property("populateRoutine", [](const PopulateGrid& p) { return p.populateRoutine.IsRunning(); })
        .Property("commands", [](const PopulateGrid& p) { return static_cast<int>(p.commands.Size()); })
        .Field("vantrelUrl", &PopulateGrid::vantrelUrl)
        .Field("SettingsKey", &PopulateGrid::SettingsKey);
}
