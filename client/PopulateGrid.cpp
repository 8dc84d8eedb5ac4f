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
#include "platform/ui/GridPager.h"
#include "platform/ui/Text.h"

#include <algorithm>
#include <chrono>
#include <future>

namespace {

// Skips a label on the root object itself, since the search includes the root; null when no child
// has one.
eng::Text* FirstLabelBelow(eng::GameObject& root) {
    for (eng::Text* label : root.GetComponentsInChildren<eng::Text>(true)) {
        if (&label->GetGameObject() != &root) return label;
    }
    return nullptr;
}

// A button's normal and pressed colour: its highlighted one, 50 less green.
eng::Color Dimmed(eng::Color32 c) { return eng::Color32(c.r, static_cast<std::uint8_t>(c.g - 50), c.b, 255); }

template <class T> bool IsReady(const std::future<T>& future) {
    return future.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
}

} // namespace

void PopulateGrid::Populate() {
    auto* settings = GetScene().GetSystem<eng::SettingsStore>();
    token = settings ? settings->GetString(SettingsKey) : std::string();
    populateRoutine = StartRoutine(Fetch(token, Arrival::Add));
}

void PopulateGrid::Refresh() {
    if (retry_.IsWaiting()) {
        retry_.TryNow();
        return;
    }
    if (token.empty() || populateRoutine.IsRunning()) return;
    populateRoutine = StartRoutine(Fetch(token, Arrival::Replace));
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

void PopulateGrid::Awake() {
    pager_ = GetComponent<eng::GridPager>();
    if (eng::GridPager* pager = pager_.Get()) {
        pageListener_ = pager->OnPageShown.AddListener([this](int first, int count) { ShowCommands(first, count); });
    }
}

void PopulateGrid::OnDestroy() {
    if (eng::GridPager* pager = pager_.Get()) pager->OnPageShown.RemoveListener(pageListener_);
}

void PopulateGrid::TokenRejected() {
    // Commands shown with the token can only fail from now on; the board is as it was before the list.
    StopRoutine(populateRoutine);
    retry_.Reset();
    token.clear();
    commands.Clear();
    tokens_.clear();
    CommandsChanged();
    ShowChalkboard();
    if (RoomStatus* status = RoomStatus::Find(GetScene())) status->Show(RoomStatus::TokenRejectedText);
    OnTokenRejected.Invoke();
}

eng::Routine PopulateGrid::Fetch(std::string accountToken, Arrival arrival) {
    auto* web = GetScene().GetSystem<eng::WebRequests>();
    if (!web) {
        eng::Log::Warning("PopulateGrid: no web requests in this scene");
        co_return;
    }
    for (;;) {
        auto request = web->Get(vantrelUrl + "/api/command/list?token=" + eng::Strings::EncodeQueryComponent(accountToken));
        co_await eng::WaitForRequest(request);
        if (!request->IsNetworkError() && !request->IsHttpError()) {
            retry_.Reset();
            // The body stays with its request, which the reading keeps alive.
            populateRoutine = ReadCommands(std::shared_ptr<const std::string>(request, &request->GetBody()), accountToken, arrival);
            co_return;
        }
        RoomStatus* status = RoomStatus::Find(GetScene());
        if (request->GetNetworkFailure() == eng::NetworkFailure::TooLarge) {
            // Asking again brings the same list: it stays too large.
            eng::Log::Info("The command list is too large: " + request->GetError());
            if (status) status->Show(RoomStatus::ListTooLargeText);
            co_return;
        }
        eng::Log::Info(request->GetError());
        if (IsTokenRejected(*request)) {
            TokenRejected();
            co_return;
        }
        // The service may be starting, or the network coming back: ask again in a while.
        if (status) status->Show(RoomStatus::CannotReachText);
        co_await retry_.Wait(GetClock());
    }
}

eng::RoutineHandle PopulateGrid::ReadCommands(std::shared_ptr<const std::string> body, std::string accountToken, Arrival arrival) {
    return StartRoutine(ReadOffFrame(std::move(body), std::move(accountToken), arrival));
}

eng::Routine PopulateGrid::ReadOffFrame(std::shared_ptr<const std::string> body, std::string accountToken, Arrival arrival) {
    CommandList list;
    if (body->size() <= ReadOnFrameBytes) {
        list = CommandList::Read(*body, CommandOrder());
    } else {
        // The worker owns what it reads with; if the board goes first, its routine waits for the worker.
        auto order = std::make_shared<const CommandOrder>();
        std::future<CommandList> reading =
            std::async(std::launch::async, [body = std::move(body), order] { return CommandList::Read(*body, *order); });
        co_await eng::WaitUntil([&reading] { return IsReady(reading); });
        list = reading.get();
    }

    RoomStatus* status = RoomStatus::Find(GetScene());
    if (!list.GetError().empty()) {
        // An answer that is not the list: like a failed request, asked for again in a while.
        eng::Log::Info(list.GetError());
        if (status) status->Show(RoomStatus::CannotReachText);
        co_await retry_.Wait(GetClock());
        populateRoutine = StartRoutine(Fetch(std::move(accountToken), arrival));
        co_return;
    }
    if (list.Size() == 0) {
        eng::Log::Info("The command list has no records");
        if (status) status->Show(RoomStatus::NoCommandsText);
    } else if (status) {
        status->Show(RoomStatus::ReadyText);
    }
    if (arrival == Arrival::Replace) {
        ReplaceCommands(std::move(list), accountToken);
    } else {
        AddCommands(std::move(list), accountToken);
    }
}

void PopulateGrid::AddCommands(CommandList list, const std::string& accountToken) {
    HideChalkboard();
    if (list.Size() > 0) {
        tokens_.push_back({commands.Size() + list.Size(), accountToken});
        commands.Append(std::move(list));
    }
    CommandsChanged();
}

void PopulateGrid::ReplaceCommands(CommandList list, const std::string& accountToken) {
    // The buttons shown may show commands that are gone: the page is made afresh.
    RemoveButtons();
    commands.Clear();
    tokens_.clear();
    AddCommands(std::move(list), accountToken);
}

void PopulateGrid::CommandsChanged() {
    if (eng::GridPager* pager = pager_.Get()) {
        pager->SetItemCount(static_cast<int>(commands.Size()));
    } else {
        ShowCommands(0, static_cast<int>(commands.Size()));
    }
}

void PopulateGrid::ShowCommands(int first, int count) {
    const bool same = first == shownFirst_ && static_cast<std::size_t>(count) == shown_.size() &&
                      std::all_of(shown_.begin(), shown_.end(), [](const auto& button) { return static_cast<bool>(button); });
    if (same) return;
    RemoveButtons();
    shownFirst_ = first;
    if (count <= 0) return;
    if (!buttonTemplate) {
        eng::Log::Warning("PopulateGrid: no button template");
        return;
    }
    for (int i = first; i < first + count; ++i) {
        if (!MakeButton(static_cast<std::size_t>(i))) return;
    }
}

void PopulateGrid::RemoveButtons() {
    // Switched off at once (nothing lays them out or draws them again), destroyed at the end of the frame.
    for (const eng::Ref<eng::GameObject>& button : shown_) {
        if (eng::GameObject* gone = button.Get()) {
            gone->SetActive(false);
            GetScene().Destroy(gone);
        }
    }
    shown_.clear();
}

bool PopulateGrid::MakeButton(std::size_t index) {
    eng::GameObject* made = eng::Instantiate(*buttonTemplate, GetScene(), &GetTransform());
    if (!made) return false;  // the template cannot be made: the rest of the page cannot either
    shown_.emplace_back(made);
    const CommandOrder::Entry& entry = commands[index];
    made->SetName(entry.command);
    if (eng::Text* label = FirstLabelBelow(*made)) label->SetText(entry.command + " on " + entry.computer);
    if (auto* ui = made->GetComponent<eng::Button>()) {
        const eng::Color32 color = commands.GetColor(index);
        ui->Colors.NormalColor = Dimmed(color);
        ui->Colors.HighlightedColor = color;
        ui->Colors.PressedColor = Dimmed(color);
    }
    if (auto* run = made->GetComponent<RunCommand>()) {
        run->token = TokenOf(index);
        run->trigger = entry.command;
        run->computer = entry.computer;
        run->vantrelUrl = vantrelUrl;
    }
    return true;
}

const std::string& PopulateGrid::TokenOf(std::size_t index) const {
    for (const TokenRun& run : tokens_) {
        if (index < run.End) return run.Token;
    }
    return token;
}

void PopulateGrid::Reflect(eng::TypeBuilder<PopulateGrid>& t) {
    t.Field("buttonTemplate", &PopulateGrid::buttonTemplate)
        .Field("chalkboard", &PopulateGrid::chalkboard)
        .Property("populateRoutine", [](const PopulateGrid& p) { return p.populateRoutine.IsRunning(); })
        .Property("commands", [](const PopulateGrid& p) { return static_cast<int>(p.commands.Size()); })
        .Field("vantrelUrl", &PopulateGrid::vantrelUrl)
        .Field("SettingsKey", &PopulateGrid::SettingsKey)
        .Method("Refresh", &PopulateGrid::Refresh);
}
