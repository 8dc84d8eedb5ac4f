#pragma once
// Ties the headset to the user's Vantrel account. On its first frame it reads the stored account
// token: with one it says so and starts the command board; without one it asks the service for a
// pair code, shows it with instructions, and polls every 5 seconds of game time until the user has
// paired on the web site, then stores the token and starts the board. No token is ever logged.
//
// It recovers by itself. A pair-code request that fails (the service unreachable at start) is sent
// again after a growing delay (RetryDelay), or at once on RetryNow (a click of the board). A code
// the service no longer knows (it restarted while the user was pairing: the lookup answers 401) is
// replaced by a new one. When the service rejects the stored token (the board reports a 401 on the
// list or a run), the token is removed from the store and pairing starts again in the same run.
// What it is doing, and what failed, goes to the room's status line (RoomStatus).

#include "client/RetryDelay.h"
#include "platform/scene/Component.h"
#include "platform/ui/Text.h"

#include <string>

class PopulateGrid;
class RoomStatus;

// Where pairing stands: checking the stored token, asking for a pair code, waiting to ask again after
// a failure, polling for the token, paired (until the service rejects the token: then asking again).
enum class PairingState { Checking, Requesting, WaitingToRetry, Polling, Paired };

class PairCode : public eng::Component {
public:
    eng::RoutineHandle pollTimer;       // the running poll timer (WaitAndPrint)
    eng::RoutineHandle lookupRoutine;   // the lookup (CheckForToken) started last
    std::string SettingsKey = "token";
    std::string token;                  // the token read at start
    eng::Ref<eng::Text> text;           // the label on this object, found on the first frame
    eng::Ref<eng::Text> codeText;       // optional: the pair code alone, in large type, while pairing
    eng::Ref<PopulateGrid> populateGrid;
    std::string vantrelUrl = "https://vantrel.app";
    std::string vantrelHost = "vantrel.app";  // the web site's host name shown in the instructions

    void Start() override;
    void OnDestroy() override;
    PairingState GetState() const { return state_; }
    // A pair-code request waiting to go out again goes now; otherwise nothing happens.
    void RetryNow() { retry_.TryNow(); }

    static void Reflect(eng::TypeBuilder<PairCode>& t);

private:
    eng::Routine GetPairCode();
    eng::Routine WaitAndPrint(float interval, std::string pairToken);
    eng::Routine CheckForToken(std::string pairToken);
    void SetLabel(const std::string& value);
    void ShowCode(const std::string& code);
    RoomStatus* Status() const;
    void ShowStatus(const char* message) const;
    // Back to asking for a pair code, with `why` on the status line once the new code is shown.
    void RequestCode(const char* why);
    // The service rejected the token: forget it and pair again.
    void PairAgain();

    PairingState state_ = PairingState::Checking;  // once Paired, overlapping lookups are ignored
    std::string sceneText_;                         // the label's authored text
    std::string pairToken_;                         // the attempt being polled; replies for others are stale
    const char* codeNote_ = nullptr;                // what the status line says with the next code shown
    RetryDelay retry_;
    int rejectionListener_ = 0;
};
