/*
 * Runs a scripted tour as a coroutine: Start launches Tour, which reads the labels and buttons a
 * person would see and talks to the service through WebRequests. Pairing, the board and the click
 * come in that order, since each step needs the outcome of the one before. Waits on the scene
 * yield one frame at a time and check a deadline. Each way out of Tour calls finish once, just
 * before the coroutine ends, so OnFinished hears one result.
 */
#include "app/DemoUser.h"

#include "client/PairCode.h"
#include "client/PopulateGrid.h"
#include "client/RunCommand.h"
#include "platform/core/Strings.h"
#include "platform/http/WebRequests.h"
#include "platform/json/JsonNode.h"
#include "platform/scene/Scene.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>

namespace {

// These must match the room's label to the letter, since the tour tells the state of the pairing
// from that text alone.
const std::string kCodePrefix = "This is your Vantrel pair code: ";
const std::string kPaired = "You have a token.";

// Steps are timed on the wall clock: headless runs may step game time far faster than real time,
// while the service answers in real time.
using WallClock = std::chrono::steady_clock;

// A missing label reads as empty text, so the tour waits on and stops at its deadline instead of
// reading through null.
std::string LabelOf(const PairCode& pairing) { return pairing.text ? pairing.text->GetText() : std::string(); }

std::string ButtonLabel(eng::GameObject& button) {
    auto* label = button.GetComponentInChildren<eng::Text>(true);
    return label ? label->GetText() : button.GetName();
}

} // namespace

void DemoUser::Start() {
    const char* session = std::getenv(SessionVariable);
    // getenv gives null for an unset variable, and a std::string must not be built from null.
    session_ = session ? session : "";
    StartRoutine(Tour());
}

// The separator depends on whether `path` already has a query: "/pair/confirm?code=7" goes on with
// "&session=", "/admin/runs" with "?session=". The session is encoded so that an & or = inside it
// cannot split the query.
std::string DemoUser::AtPage(const std::string& base, const std::string& path) const {
    const char* separator = path.find('?') == std::string::npos ? "?" : "&";
    return base + path + separator + "session=" + eng::Strings::EncodeQueryComponent(session_);
}

void DemoUser::Say(const std::string& line) const {
    std::printf("[user] %s\n", line.c_str());
    // Flushed line by line, so that the output shows up at once even when stdout is a pipe or a
    // file.
    std::fflush(stdout);
}

eng::Routine DemoUser::Tour() {
    auto finish = [this](bool ok) {
        if (OnFinished) OnFinished(ok);
    };
    eng::Scene& scene = GetScene();
    auto* pairing = scene.FindObjectOfType<PairCode>();
    auto* board = scene.FindObjectOfType<PopulateGrid>();
    auto* web = scene.GetSystem<eng::WebRequests>();
    if (!pairing || !board || !web) {
        Say("This scene has no pairing label, command board or web access to try.");
        finish(false);
        co_return;
    }

    // 1. Pairing: read the label until it shows a code (or says the headset is paired already).
    auto deadline = WallClock::now() + std::chrono::duration<float>(TimeoutSeconds);
    // Either text ends the wait: a code to enter, or the notice that a token is already there.
    while (!eng::Strings::StartsWith(LabelOf(*pairing), kCodePrefix) && LabelOf(*pairing) != kPaired) {
        if (WallClock::now() > deadline) {
            Say("No pair code appeared; the label still reads \"" + LabelOf(*pairing) + "\".");
            finish(false);
            co_return;
        }
        co_await eng::NextFrame();
    }
    if (LabelOf(*pairing) == kPaired) {
        Say("The room says \"You have a token.\": this headset was paired before.");
    } else {
        std::string label = LabelOf(*pairing);
        // The code runs from the end of the prefix to the line break. If the prefix is followed by
        // "AB12" and a line break, the position of the break less the prefix length gives 4. With
        // no break, find returns npos, the count stays huge and substr takes the rest.
        std::string code = label.substr(kCodePrefix.size(), label.find('\n') - kCodePrefix.size());
        Say("The room shows pair code " + code + ".");
        auto confirm = web->Get(AtPage(pairing->vantrelUrl, "/pair/confirm?code=" + eng::Strings::EncodeQueryComponent(code)));
        co_await eng::WaitForRequest(confirm);
        if (confirm->IsNetworkError() || confirm->IsHttpError()) {
            // A 401 means the page did not accept the session, so the message names the variable
            // that carries it.
            Say("Pairing on the stand-in's page failed: " + confirm->GetError() +
                (confirm->GetStatus() == 401 ? " (set " + std::string(SessionVariable) + " to the session it printed)" : ""));
            finish(false);
            co_return;
        }
        Say("Entered " + code + " on the stand-in's page and clicked Pair.");
        // The deadline starts afresh, so time spent waiting for the code does not shorten this
        // step.
        deadline = WallClock::now() + std::chrono::duration<float>(TimeoutSeconds);
        while (LabelOf(*pairing) != kPaired) {
            if (WallClock::now() > deadline) {
                Say("The headset did not receive its token.");
                finish(false);
                co_return;
            }
            co_await eng::NextFrame();
        }
        Say("The room now says \"You have a token.\"");
    }

    // 2. The board: wait for its buttons, all of them (a long list is built over several frames).
    deadline = WallClock::now() + std::chrono::duration<float>(TimeoutSeconds);
    while (board->GetTransform().GetChildCount() == 0 || board->populateRoutine.IsRunning()) {
        if (WallClock::now() > deadline) {
            Say("No command buttons appeared on the board.");
            finish(false);
            co_return;
        }
        co_await eng::NextFrame();
    }
    co_await eng::NextFrame();
    eng::Transform& grid = board->GetTransform();
    Say("The board shows " + std::to_string(grid.GetChildCount()) + " buttons:");
    for (int i = 0; i < grid.GetChildCount(); ++i) {
        eng::GameObject& button = grid.GetChild(i)->GetGameObject();
        // A child without a Button component is reported as white.
        eng::Color32 c = eng::Color32::From(button.GetComponent<eng::Button>() ? button.GetComponent<eng::Button>()->Colors.NormalColor
                                                                              : eng::Color::White());
        Say("  \"" + ButtonLabel(button) + "\" in (" + std::to_string(c.r) + ", " + std::to_string(c.g) + ", " +
            std::to_string(c.b) + ")");
    }

    // 3. Click the first button and see what the stand-in received.
    eng::GameObject& first = grid.GetChild(0)->GetGameObject();
    auto* run = first.GetComponent<RunCommand>();
    auto* button = first.GetComponent<eng::Button>();
    if (!run || !button) {
        Say("The first button cannot run anything.");
        finish(false);
        co_return;
    }
    Say("Clicking \"" + ButtonLabel(first) + "\".");
    button->Click();
    // Without this frame, a routine that had not started yet would look finished to the loop
    // below.
    co_await eng::NextFrame();
    deadline = WallClock::now() + std::chrono::duration<float>(TimeoutSeconds);
    while (run->triggerRoutine.IsRunning()) {
        // Running out of time only leaves the loop: the service's own list of runs decides the
        // result.
        if (WallClock::now() > deadline) break;
        co_await eng::NextFrame();
    }
    auto runs = web->Get(AtPage(pairing->vantrelUrl, "/admin/runs"));
    co_await eng::WaitForRequest(runs);
    if (runs->IsNetworkError() || runs->IsHttpError()) {
        Say("The stand-in's list of runs could not be read: " + runs->GetError());
        finish(false);
        co_return;
    }
    eng::JsonNode list = eng::JsonNode::Parse(runs->GetBody()).Root;
    if (list.Size() == 0) {
        Say("The stand-in received no run.");
        finish(false);
        co_return;
    }
    eng::JsonNode last = list[list.Size() - 1];
    Say("The stand-in received a run of \"" + last["trigger"].AsString() + "\" on \"" + last["computer"].AsString() + "\".");
    // Success needs both the trigger and the computer of the last listed run to match those of the
    // clicked button.
    finish(last["trigger"].AsString() == run->trigger && last["computer"].AsString() == run->computer);
}
