#include "client/PairCode.h"

#include "client/PopulateGrid.h"
#include "client/RoomStatus.h"
#include "client/ServiceReply.h"
#include "platform/core/Log.h"
#include "platform/core/Strings.h"
#include "platform/http/WebRequests.h"
#include "platform/reflect/TypeBuilder.h"
#include "platform/scene/Scene.h"
#include "platform/settings/SettingsStore.h"

namespace {
constexpr float kPollIntervalSeconds = 5.0f;
const char* const kPairedText = "You have a token.";
} // namespace

void PairCode::Start() {
    text = GetComponent<eng::Text>();
    if (text) sceneText_ = text->GetText();
    if (PopulateGrid* board = populateGrid.Get()) {
        rejectionListener_ = board->OnTokenRejected.AddListener([this] { PairAgain(); });
    }
    auto* settings = GetScene().GetSystem<eng::SettingsStore>();
    token = settings ? settings->GetString(SettingsKey) : std::string();
    if (!token.empty()) {
        state_ = PairingState::Paired;
        SetLabel(kPairedText);
        ShowStatus(RoomStatus::LoadingText);
        if (populateGrid) populateGrid->Populate();
        return;
    }
    RequestCode(RoomStatus::PairingText);
}

void PairCode::OnDestroy() {
    // The listener captures this, so it must not outlive the component on a board that is still
    // there.
    if (PopulateGrid* board = populateGrid.Get()) board->OnTokenRejected.RemoveListener(rejectionListener_);
}

void PairCode::SetLabel(const std::string& value) {
    if (text) text->SetText(value);
}

void PairCode::ShowCode(const std::string& code) {
    if (eng::Text* label = codeText.Get()) label->SetText(code);
}

RoomStatus* PairCode::Status() const { return RoomStatus::Find(GetScene()); }

void PairCode::ShowStatus(const char* message) const {
    if (RoomStatus* status = Status()) status->Show(message);
}

void PairCode::RequestCode(const char* why) {
    state_ = PairingState::Requesting;
    codeNote_ = why;
    StartRoutine(GetPairCode());
}

void PairCode::PairAgain() {
    // Every request still carrying the token answers 401: only the first starts pairing again.
    if (state_ != PairingState::Paired) return;
    token.clear();
    // The stored token would be rejected at every start: it goes, on disk at once.
    if (auto* settings = GetScene().GetSystem<eng::SettingsStore>()) {
        settings->DeleteKey(SettingsKey, eng::SettingsStore::Durability::Flush);
    }
    eng::Log::Info("Vantrel did not accept the stored token; pairing again");
    SetLabel(sceneText_);
    ShowCode("");
    ShowStatus(RoomStatus::TokenRejectedText);
    RequestCode(RoomStatus::TokenRejectedText);
}

eng::Routine PairCode::GetPairCode() {
    auto* web = GetScene().GetSystem<eng::WebRequests>();
    if (!web) {
        eng::Log::Warning("PairCode: no web requests in this scene");
        co_return;
    }
    std::optional<PairReply> reply;
    for (;;) {
        state_ = PairingState::Requesting;
        auto request = web->Get(vantrelUrl + "/pair");
        co_await eng::WaitForRequest(request);
        std::string error;
        if (request->IsNetworkError() || request->IsHttpError()) {
            error = request->GetError();
        } else {
            reply = ServiceReply::ReadPair(request->GetBody(), error);
        }
        if (reply) break;
        // The service may be starting, or the network coming back: ask again in a while.
        eng::Log::Info(error);
        state_ = PairingState::WaitingToRetry;
        ShowStatus(RoomStatus::CannotReachText);
        co_await retry_.Wait(GetClock());
    }
    retry_.Reset();
    eng::Log::Info(reply->pairCode);
    SetLabel("This is your Vantrel pair code: " + reply->pairCode + "\n\nLogin at " + vantrelHost +
             ", click your name, and click Pair.");
    ShowCode(reply->pairCode);
    pairToken_ = reply->pairToken;
    state_ = PairingState::Polling;
    ShowStatus(codeNote_);
    pollTimer = StartRoutine(WaitAndPrint(kPollIntervalSeconds, std::move(reply->pairToken)));
}

// Loops until StopRoutine(pollTimer). Lookups are started, not awaited, so they can overlap: with
// a lookup every 5 seconds, one that takes 12 seconds sees two more start before its reply
// arrives.
eng::Routine PairCode::WaitAndPrint(float interval, std::string pairToken) {
    for (;;) {
        co_await eng::WaitForSeconds(interval);
        eng::Log::Info("WaitAndPrint " + eng::Strings::FloatToString(static_cast<float>(GetClock().Time)));
        lookupRoutine = StartRoutine(CheckForToken(pairToken));
    }
}

eng::Routine PairCode::CheckForToken(std::string pairToken) {
    auto* web = GetScene().GetSystem<eng::WebRequests>();
    if (!web) co_return;
    auto request = web->Get(vantrelUrl + "/pair/lookup?token=" + eng::Strings::EncodeQueryComponent(pairToken));
    co_await eng::WaitForRequest(request);
    // A reply about an attempt given up since (paired, or its code replaced) changes nothing.
    const bool current = state_ == PairingState::Polling && pairToken == pairToken_;
    if (request->IsNetworkError() || request->IsHttpError()) {
        eng::Log::Info(request->GetError());
        if (!current) co_return;
        if (request->IsHttpError() && request->GetStatus() == 401) {
            // The service does not know the attempt (it restarted, or the attempt expired): the code
            // on show can never pair, so a new one takes its place.
            eng::Log::Info("Vantrel did not know the pair code; asking for a new one");
            StopRoutine(pollTimer);
            SetLabel(sceneText_);
            ShowCode("");
            RequestCode(RoomStatus::CodeRefusedText);
        } else {
            ShowStatus(RoomStatus::CannotReachText);
        }
        co_return;
    }
    std::string error;
    std::string accountToken = ServiceReply::ReadLookupToken(request->GetBody(), error);
    if (!error.empty()) {
        eng::Log::Info(error);
        co_return;
    }
    if (!current) co_return;
    if (accountToken.empty()) {
        // Reached again after a failed lookup: back to waiting for the code.
        if (RoomStatus* status = Status(); status && status->GetMessage() == RoomStatus::CannotReachText) {
            status->Show(RoomStatus::PairingText);
        }
        co_return;
    }
    state_ = PairingState::Paired;
    StopRoutine(pollTimer);
    SetLabel(kPairedText);
    ShowCode("");
    // On disk before anything else happens: a headset's system may kill the application at any moment,
    // and a lost token means pairing again.
    if (auto* settings = GetScene().GetSystem<eng::SettingsStore>()) {
        settings->SetString(SettingsKey, accountToken, eng::SettingsStore::Durability::Flush);
    }
    ShowStatus(RoomStatus::LoadingText);
    if (populateGrid) populateGrid->Populate();
}

void PairCode::Reflect(eng::TypeBuilder<PairCode>& t) {
    t.Property("State", [](const PairCode& p) { return p.GetState(); })
        .Property("pollTimer", [](const PairCode& p) { return p.pollTimer.IsRunning(); })
        .Property("lookupRoutine", [](const PairCode& p) { return p.lookupRoutine.IsRunning(); })
        .Field("SettingsKey", &PairCode::SettingsKey)
        .Property("token", [](const PairCode& p) { return std::string(p.token.empty() ? "" : "(set)"); })
        .State("text", &PairCode::text)
        .Field("codeText", &PairCode::codeText)
        .Field("populateGrid", &PairCode::populateGrid)
        .Field("vantrelUrl", &PairCode::vantrelUrl)
        .Field("vantrelHost", &PairCode::vantrelHost)
        .Method("RetryNow", &PairCode::RetryNow);
}
