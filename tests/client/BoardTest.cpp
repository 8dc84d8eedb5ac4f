// The command board against the stand-in: order, colours and labels of the buttons, what a failed or
// empty list does to the chalkboard, and the run request each click sends.

#include "tests/client/ClientTest.h"

#include "client/ComputerPalette.h"
#include "client/PopulateGrid.h"
#include "client/RunCommand.h"
#include "platform/http/WebRequests.h"
#include "platform/json/JsonNode.h"
#include "platform/reflect/ResourceStore.h"
#include "platform/render/MeshRenderer.h"
#include "platform/scene/Scene.h"
#include "platform/settings/SettingsStore.h"
#include "platform/ui/Button.h"
#include "platform/ui/Contrast.h"
#include "platform/ui/GridPager.h"
#include "platform/ui/Text.h"
#include "standin/StandinServer.h"

#include <algorithm>
#include <iterator>
#include <map>
#include <optional>

namespace {

using standin::Fault;
using standin::RequestKind;

// The three colours the board sets on a button, in 8-bit form so that tests can compare them
// exactly instead of with float tolerances.
struct Shade {
    eng::Color32 normal;
    eng::Color32 highlighted;
    eng::Color32 pressed;
};

Shade ShadeOf(const eng::ColorBlock& colors) {
    return {eng::Color32::From(colors.NormalColor), eng::Color32::From(colors.HighlightedColor),
            eng::Color32::From(colors.PressedColor)};
}

Shade ShadeOf(const eng::GameObject& button) { return ShadeOf(button.GetComponent<eng::Button>()->Colors); }

// A command's button as the board showed it on its page.
struct ShownButton {
    std::string label;
    eng::ColorBlock colors;
};

// Channels are 8-bit, so std::to_string prints them as numbers where streaming them could print
// characters. The long-list test compares these strings directly, so a mismatch shows both colours
// in full.
std::string Describe(eng::Color32 c) {
    return "(" + std::to_string(c.r) + ", " + std::to_string(c.g) + ", " + std::to_string(c.b) + ", " + std::to_string(c.a) + ")";
}

// An account of `computers` computers named "Computer NN", each with the commands "first" and "second".
std::string ManyComputers(int computers) {
    // The commands are listed as second, first, so a board that kept the reply's order would fail.
    // Numbers are padded to two digits, 7 becoming "07", which makes name order equal numeric
    // order up to 99. With more than 100 computers, "100" would sort between "10" and "11".
    std::string json = R"({"user": {"name": "Ada"}, "computers": [)";
    for (int i = 0; i < computers; ++i) {
        const std::string number = (i < 10 ? "0" : "") + std::to_string(i);
        json += std::string(i ? "," : "") + R"({"name": "Computer )" + number + R"(", "commands": ["second", "first"]})";
    }
    return json + "]}";
}

class BoardTest : public client_test::ClientTest {
protected:
    // Serves the account, stores a paired token and opens the room, which goes straight to the board
    // on its first frame.
    void PrepareBoard(const std::string& accountJson) {
        StartStandin(accountJson);
        const std::string token = IssueAccountToken();
        EditSettings([&](eng::SettingsStore& store) { store.SetString("token", token); });
        OpenScene();
    }

    // Runs the first frame and waits until the list request has been answered.
    ::testing::AssertionResult AwaitBoard() {
        // A step of zero seconds runs a frame without moving game time on.
        GetScene().Step(0.0f);
        if (!GetBoard().populateRoutine.IsRunning()) return ::testing::AssertionFailure() << "the board did not start";
        // The routine goes on running while buttons are still being added, so its end means the
        // whole board is built and not merely that the reply came in.
        return StepUntil([this] { return !GetBoard().populateRoutine.IsRunning(); }, "the command list");
    }

    // ASSERT_TRUE returns from this helper alone: a failure marks the test as failed, but the
    // test's own body carries on.
    void OpenBoard(const std::string& accountJson) {
        PrepareBoard(accountJson);
        ASSERT_TRUE(AwaitBoard());
    }

    // Labels in board order, which is what the ordering tests compare. Buttons on hidden pages are
    // included, as the paging test relies on.
    std::vector<std::string> Labels() const {
        std::vector<std::string> labels;
        for (const eng::GameObject* button : Buttons()) labels.push_back(ButtonLabel(*button));
        return labels;
    }

    // Every command's button in board order, page after page through the board's pager (which is
    // back on its first page after).
    std::vector<ShownButton> EveryButton() {
        auto& pager = *Find("BoardCanvas/Board").GetComponent<eng::GridPager>();
        std::vector<ShownButton> every;
        for (int page = 0; page < pager.GetPageCount(); ++page) {
            pager.SetPage(page);
            for (const eng::GameObject* button : Buttons()) {
                if (button->GetActiveSelf()) every.push_back({ButtonLabel(*button), button->GetComponent<eng::Button>()->Colors});
            }
        }
        pager.SetPage(0);
        GetScene().Step(0.0f);
        return every;
    }

    // Clicks the first button with this label and returns it, so that a test can click again
    // without another search. The reference is to the scene's own component and must not outlive
    // the scene.
    eng::Button& Click(const std::string& label) {
        for (eng::GameObject* button : Buttons()) {
            if (ButtonLabel(*button) == label) {
                eng::Button& ui = *button->GetComponent<eng::Button>();
                ui.Click();
                return ui;
            }
        }
        // The function returns a reference, so it cannot use ASSERT macros; the exception ends the
        // test, and GoogleTest reports it as a failure.
        throw std::runtime_error("no button labelled " + label);
    }
};

TEST_F(BoardTest, ButtonsFollowTheCollatedOrderAndEachComputerKeepsOneColour) {
    // Reply order is file order: a computer listed twice, the empty name in the middle, "B" before "a".
    OpenBoard(R"({"user": {"name": "Ada"}, "computers": [
      {"name": "Bravo box", "commands": ["zulu", "Alpha"]},
      {"name": "media & games", "commands": ["Pause & mute", "Volume"]},
      {"name": "", "commands": ["orphan", "Another orphan"]},
      {"name": "alpha box", "commands": ["Restart", "restart"]},
      {"name": "Bravo box", "commands": ["mid"]}
    ]})");

    // Computer first, then command; letter case only breaks ties; "&" stays in the labels.
    const std::vector<std::string> sorted{
        "Another orphan on ",   "orphan on ",
        "restart on alpha box", "Restart on alpha box",
        "Alpha on Bravo box",   "mid on Bravo box", "zulu on Bravo box",
        "Pause & mute on media & games", "Volume on media & games",
    };
    EXPECT_EQ(Labels(), sorted);
    const std::vector<eng::GameObject*> buttons = Buttons();
    // An assertion rather than an expectation, because the indices used below run up to 8.
    ASSERT_EQ(buttons.size(), sorted.size());
    // The object is named after the command alone, while its label adds the computer.
    EXPECT_EQ(buttons[0]->GetName(), "Another orphan");
    EXPECT_EQ(buttons[7]->GetName(), "Pause & mute");
    // One record per command: the second "Bravo box" entry adds its "mid" and replaces nothing.
    EXPECT_EQ(GetBoard().commands.Size(), sorted.size());

    // The empty computer keeps the starting colour.
    for (int i : {0, 1}) {
        SCOPED_TRACE(sorted[static_cast<std::size_t>(i)]);
        const Shade shade = ShadeOf(*buttons[static_cast<std::size_t>(i)]);
        // Normal and pressed are the highlighted colour with green lowered by 50: here (50, 50,
        // 50) gives (50, 0, 50).
        EXPECT_EQ(shade.normal, eng::Color32(50, 0, 50, 255)) << Describe(shade.normal);
        EXPECT_EQ(shade.highlighted, eng::Color32(50, 50, 50, 255)) << Describe(shade.highlighted);
        EXPECT_EQ(shade.pressed, eng::Color32(50, 0, 50, 255)) << Describe(shade.pressed);
    }
    // Each computer's adjacent buttons share its colour; the next computer has another.
    const std::vector<std::vector<int>> groups{{2, 3}, {4, 5, 6}, {7, 8}};
    // The groups are indices into the sorted list. Group 4, 5, 6 joins both "Bravo box" entries of
    // the reply, so the colour has to follow the computer's name and not its entry in the reply.
    std::vector<eng::Color32> groupColours;
    for (const auto& group : groups) {
        const Shade first = ShadeOf(*buttons[static_cast<std::size_t>(group[0])]);
        for (int i : group) {
            EXPECT_EQ(ShadeOf(*buttons[static_cast<std::size_t>(i)]).highlighted, first.highlighted) << sorted[static_cast<std::size_t>(i)];
        }
        groupColours.push_back(first.highlighted);
    }
    // The starting colour joins the comparison, so a named computer that kept it would fail too.
    // The loop then checks all six pairs of the four colours.
    groupColours.push_back(eng::Color32(50, 50, 50, 255));
    for (std::size_t a = 0; a < groupColours.size(); ++a) {
        for (std::size_t b = a + 1; b < groupColours.size(); ++b) EXPECT_NE(groupColours[a], groupColours[b]) << a << " and " << b;
    }
}

TEST_F(BoardTest, EachComputerDrawsItsColourFromTheStatedRanges) {
    constexpr int kComputers = 40;
    OpenBoard(ManyComputers(kComputers));
    const std::vector<ShownButton> buttons = EveryButton();
    ASSERT_EQ(buttons.size(), 2u * kComputers);

    eng::ResourceStore& resources = *GetScene().GetSystem<eng::ResourceStore>();
    const eng::ColorBlock authored = resources.GetTemplate("CommandButton")->GetComponent<eng::Button>()->Colors;
    int lowestRed = 255, lowestBlue = 255, lowestGreen = 255;
    for (std::size_t i = 0; i < buttons.size(); i += 2) {
        SCOPED_TRACE(buttons[i].label);
        EXPECT_EQ(buttons[i].label.substr(0, 9), "first on ");
        EXPECT_EQ(buttons[i + 1].label.substr(0, 10), "second on ");
        const Shade shade = ShadeOf(buttons[i].colors);
        const eng::Color32 c = shade.highlighted;
        EXPECT_EQ(shade.normal, eng::Color32(c.r, static_cast<std::uint8_t>(c.g - 50), c.b, 255)) << Describe(shade.normal);
        EXPECT_EQ(shade.pressed, shade.normal);
        EXPECT_EQ(c.a, 255);
        EXPECT_LE(c.r, 254);
        EXPECT_GE(c.g, 100);
        EXPECT_LE(c.g, 254);
        EXPECT_LE(c.b, 254);
        lowestRed = std::min<int>(lowestRed, c.r);
        lowestGreen = std::min<int>(lowestGreen, c.g);
        lowestBlue = std::min<int>(lowestBlue, c.b);
        EXPECT_EQ(ShadeOf(buttons[i + 1].colors).highlighted, c) << "the computer's second button";
        if (i >= 2) {
            EXPECT_NE(ShadeOf(buttons[i - 2].colors).highlighted, c) << "the same colour as the computer before";
        }

        // Only three of the colour set are the board's: the rest stays as the template has it.
        const eng::ColorBlock& colors = buttons[i].colors;
        EXPECT_EQ(colors.SelectedColor, authored.SelectedColor);
        EXPECT_EQ(colors.DisabledColor, authored.DisabledColor);
        EXPECT_EQ(colors.ColorMultiplier, authored.ColorMultiplier);
        EXPECT_EQ(colors.FadeDuration, authored.FadeDuration);
    }
    // Red and blue come from 0..254, green alone from 100..254: over 40 draws red and blue fall below
    // 100 (the odds of missing it are below one in a million), green never does.
    EXPECT_LT(lowestRed, 100);
    EXPECT_LT(lowestBlue, 100);
    EXPECT_GE(lowestGreen, 100);

    // Another start, later in game time, adds a full set after the first, in the same colours.
    std::vector<eng::Color32> firstColours;
    for (const ShownButton& button : buttons) firstColours.push_back(ShadeOf(button.colors).highlighted);
    PassTime(1.5);
    GetBoard().Populate();
    ASSERT_TRUE(StepUntil([this] { return !GetBoard().populateRoutine.IsRunning(); }, "the second list"));
    const std::vector<ShownButton> both = EveryButton();
    ASSERT_EQ(both.size(), 4u * kComputers);
    for (std::size_t i = 0; i < both.size(); ++i) {
        const ShownButton& first = buttons[i % buttons.size()];
        EXPECT_EQ(both[i].label, first.label) << i;
        EXPECT_EQ(Describe(ShadeOf(both[i].colors).highlighted), Describe(ShadeOf(first.colors).highlighted)) << i;
    }
}

TEST_F(BoardTest, AComputerKeepsItsColourFromRunToRunAndNoTwoComputersLookAlike) {
    // Names that differ in one character, as many as the palette keeps apart all at once.
    constexpr int kComputers = static_cast<int>(ComputerPalette::Window) + 1;
    OpenBoard(ManyComputers(kComputers));
    auto colourOfEachComputer = [this] {
        std::map<std::string, eng::Color32> colours;
        for (const ShownButton& button : EveryButton()) {
            colours[button.label.substr(button.label.find(" on ") + 4)] = ShadeOf(button.colors).highlighted;
        }
        return colours;
    };
    const std::map<std::string, eng::Color32> first = colourOfEachComputer();
    ASSERT_EQ(first.size(), static_cast<std::size_t>(kComputers));
    for (auto a = first.begin(); a != first.end(); ++a) {
        for (auto b = std::next(a); b != first.end(); ++b) {
            const float difference = eng::ColorDifference(eng::LabColor::From(a->second), eng::LabColor::From(b->second));
            EXPECT_GE(difference, 20.0f) << a->first << " " << Describe(a->second) << " and " << b->first << " " << Describe(b->second);
        }
    }

    // Another run, whose list arrives later in game time: every computer has the colour it had.
    CloseScene();
    OpenScene();
    PassTime(1.5);
    ASSERT_TRUE(StepUntil([this] { return GetBoard().commands.Size() == 2u * kComputers; }, "the list"));
    const std::map<std::string, eng::Color32> second = colourOfEachComputer();
    ASSERT_EQ(second.size(), first.size());
    for (const auto& [computer, colour] : first) EXPECT_EQ(Describe(second.at(computer)), Describe(colour)) << computer;
}

TEST_F(BoardTest, RefreshShowsTheListAsTheServiceHasItNowAndKeepsThePage) {
    OpenBoard(ManyComputers(8));  // 16 commands: two pages of ten
    auto& pager = *Find("BoardCanvas/Board").GetComponent<eng::GridPager>();
    ASSERT_EQ(pager.GetPageSize(), 10);
    pager.NextPage();
    GetScene().Step(0.0f);
    eng::Button& refresh = *Find("BoardCanvas/PageBar/Refresh").GetComponent<eng::Button>();
    auto shown = [this] {
        std::vector<std::string> labels;
        for (const eng::GameObject* button : Buttons()) {
            if (button->GetActiveSelf()) labels.push_back(ButtonLabel(*button));
        }
        return labels;
    };

    // Commands added on the site show on the next refresh, in place of the list before, not after it.
    RestartStandin(ManyComputers(9));
    refresh.Click();
    refresh.Click();  // a click while the list is on its way asks for nothing more
    ASSERT_TRUE(StepUntil([&] { return GetBoard().commands.Size() == 18u; }, "the new list"));
    ASSERT_TRUE(WaitForNetwork());
    GetScene().Step(0.0f);
    EXPECT_EQ(server_->GetRequestCount(RequestKind::List), 1);
    EXPECT_EQ(pager.GetPage(), 1);
    const std::vector<std::string> secondPage = shown();
    ASSERT_EQ(secondPage.size(), 8u);
    EXPECT_EQ(secondPage.front(), "first on Computer 05");
    EXPECT_EQ(secondPage.back(), "second on Computer 08");

    // Commands removed: the page that is gone gives way to the last one there is.
    RestartStandin(ManyComputers(2));
    refresh.Click();
    ASSERT_TRUE(StepUntil([&] { return GetBoard().commands.Size() == 4u; }, "the shorter list"));
    GetScene().Step(0.0f);
    EXPECT_EQ(pager.GetPage(), 0);
    EXPECT_EQ(shown(), (std::vector<std::string>{"first on Computer 00", "second on Computer 00", "first on Computer 01",
                                                 "second on Computer 01"}));
    EXPECT_EQ(StatusLine(), "Point at a command and pull the trigger to run it");
}

TEST_F(BoardTest, WhatTheListReplyDoesToTheChalkboardTheLogAndTheStatusLine) {
    struct Case {
        const char* name;
        const char* account;
        std::optional<Fault> fault;      // at the stand-in
        std::optional<int> transport;    // a libcurl error forced on the list request instead
        bool hidden;
        bool retried;        // the list is asked for again a second later
        const char* logged;  // the exact line, "" for some error text
        const char* status;
    };
    const char* someCommands = R"({"user": {"name": "Ada"}, "computers": [{"name": "PC", "commands": ["Lock"]}]})";
    const char* noCommands = R"({"user": {"name": "Ada"}, "computers": []})";
    const char* cannotReach = "Can't reach Vantrel right now; trying again";
    const Case cases[] = {
        {"no commands", noCommands, std::nullopt, std::nullopt, true, false, "The command list has no records",
         "No commands yet: add some on the Vantrel site"},
        {"malformed reply", someCommands, Fault{.malformed = true}, std::nullopt, false, true, "", cannotReach},
        {"error status", someCommands, Fault{.status = 500}, std::nullopt, false, true, "HTTP error 500", cannotReach},
        {"refused", someCommands, Fault{.status = 403}, std::nullopt, false, true, "HTTP error 403", cannotReach},
        {"dropped connection", someCommands, Fault{.drop = true}, std::nullopt, false, true, "", cannotReach},
        {"connection refused", someCommands, std::nullopt, 7, false, true, "", cannotReach},
        {"certificate not trusted", someCommands, std::nullopt, 60, false, true, "", cannotReach},
        {"time-out", someCommands, std::nullopt, 28, false, true, "", cannotReach},
        {"over the size cap", someCommands, std::nullopt, 63, false, false,
         "The command list is too large: response body exceeds 16777216 bytes", "Too many commands: the list is too large to load"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PrepareBoard(c.account);
        const std::size_t mark = log_.Lines().size();
        if (c.fault) server_->SetFault(RequestKind::List, *c.fault);
        if (c.transport) GetWeb().GetClient().AddFault({.UrlContains = "/api/command/list", .CurlCode = *c.transport});
        eng::GameObject& chalkboard = Find("Chalkboard");
        const eng::Vec3 authored = chalkboard.GetTransform().GetPosition();
        GetScene().Step(0.0f);
        ASSERT_TRUE(StepUntil([&] { return !LinesSince(mark).empty(); }, "the reply"));
        ASSERT_TRUE(WaitForNetwork());

        EXPECT_TRUE(Buttons().empty());
        EXPECT_EQ(server_->GetRequestCount(RequestKind::List), c.transport ? 0 : 1);
        const bool rendered = chalkboard.GetComponent<eng::MeshRenderer>()->GetEnabled();
        if (c.hidden) {
            EXPECT_EQ(chalkboard.GetTransform().GetPosition(), eng::Vec3(-100.0f, -100.0f, -100.0f));
            EXPECT_FALSE(rendered);
        } else {
            EXPECT_EQ(chalkboard.GetTransform().GetPosition(), authored);
            EXPECT_TRUE(rendered);
        }
        const std::vector<std::string> logged = LinesSince(mark);
        ASSERT_EQ(logged.size(), 1u);
        EXPECT_FALSE(logged[0].empty());
        if (*c.logged) {
            EXPECT_EQ(logged[0], c.logged);
        }
        EXPECT_EQ(StatusLine(), c.status);
        // No failure but a rejected token costs the pairing.
        EXPECT_FALSE(GetSettings().GetString("token").empty());

        // The service answers now: a failure is asked again after a second of game time and brings the
        // board; an empty list, or one too large, is not asked for again.
        server_->ClearFaults();
        PassTimeWithService(1.0);
        EXPECT_EQ(server_->GetRequestCount(RequestKind::List), (c.transport ? 0 : 1) + (c.retried ? 1 : 0));
        EXPECT_EQ(Buttons().size(), c.retried ? 1u : 0u);
        if (c.retried) {
            EXPECT_EQ(StatusLine(), "Point at a command and pull the trigger to run it");
        }
        CloseScene();
    }
}

TEST_F(BoardTest, EachClickSendsOneRunWithTheExactNamesAndLogsTheOutcome) {
    OpenBoard(R"({"user": {"name": "Ada"}, "computers": [
      {"name": "media & games PC", "commands": ["Pause & mute", "50% = half #1", "Volume +"]},
      {"name": "Küchen-PC", "commands": ["Lüfter an"]}
    ]})");
    const std::vector<std::pair<std::string, std::string>> names{
        {"Küchen-PC", "Lüfter an"},
        {"media & games PC", "50% = half #1"},
        {"media & games PC", "Pause & mute"},
        {"media & games PC", "Volume +"},
    };
    std::vector<std::pair<std::string, std::string>> expectedRuns;
    for (const auto& [computer, command] : names) {
        SCOPED_TRACE(command);
        const std::size_t mark = log_.Lines().size();
        Click(command + " on " + computer);
        ASSERT_TRUE(WaitForNetwork());
        expectedRuns.push_back({computer, command});
        const std::vector<std::string> logged = LinesSince(mark);
        ASSERT_EQ(logged.size(), 1u);
        eng::JsonNode body = eng::JsonNode::Parse(logged[0]).Root;
        EXPECT_EQ(body["status"].AsString(), "ok");
        EXPECT_EQ(body["computer"].AsString(), computer);
        EXPECT_EQ(body["trigger"].AsString(), command);
        EXPECT_EQ(StatusLine(), "Ran '" + command + "' on " + computer);
    }

    // Clicks do not wait for each other: two clicks in one frame, two runs.
    eng::Button& volume = Click("Volume + on media & games PC");
    volume.Click();
    ASSERT_TRUE(WaitForNetwork());
    expectedRuns.insert(expectedRuns.end(), 2, {"media & games PC", "Volume +"});

    // A failed run is logged and not tried again; the button stays usable.
    server_->SetFault(RequestKind::Run, Fault{.status = 503});
    const std::size_t mark = log_.Lines().size();
    volume.Click();
    ASSERT_TRUE(WaitForNetwork());
    EXPECT_EQ(LinesSince(mark), std::vector<std::string>{"HTTP error 503"});
    EXPECT_EQ(StatusLine(), "Couldn't run 'Volume +' on media & games PC: Vantrel had a problem");
    server_->ClearFaults();
    volume.Click();
    ASSERT_TRUE(WaitForNetwork());
    expectedRuns.push_back({"media & games PC", "Volume +"});

    std::vector<std::pair<std::string, std::string>> received;
    for (const standin::RunRecord& run : server_->GetRuns()) received.push_back({run.computer, run.trigger});
    EXPECT_EQ(received, expectedRuns);
    EXPECT_EQ(server_->GetRequestCount(RequestKind::Run), static_cast<int>(expectedRuns.size()) + 1);
}

TEST_F(BoardTest, AReplyWithControlCharactersIsLoggedAsOneLineOfVisibleEscapes) {
    // The run reply echoes the names as JSON, which leaves DEL and the C1 controls (here CSI, which
    // terminals take as ESC [) as they are.
    OpenBoard(R"({"user": {"name": "Ada"}, "computers": [{"name": "PC\u009b2J", "commands": ["Wipe\u007f"]}]})");
    const std::size_t mark = log_.Lines().size();
    // U+009B is the two bytes c2 9b in UTF-8. The literal is split before "2J" because a hex
    // escape takes all hex digits that follow, and would read 9b2 as one number.
    Click("Wipe\x7f on PC\xc2\x9b" "2J");
    ASSERT_TRUE(WaitForNetwork());
    const std::vector<std::string> logged = LinesSince(mark);
    ASSERT_EQ(logged.size(), 1u);
    EXPECT_NE(logged[0].find(R"("computer":"PC\u009b2J")"), std::string::npos) << logged[0];
    EXPECT_NE(logged[0].find(R"("trigger":"Wipe\x7f")"), std::string::npos) << logged[0];
    // unsigned char keeps bytes from 0x80 up from comparing as negative. 0xc2 is ruled out because
    // it is the UTF-8 lead byte of the C1 controls, so finding it would mean that one got through.
    for (unsigned char c : logged[0]) EXPECT_TRUE(c >= 0x20 && c != 0x7f && c != 0xc2) << logged[0];
    ASSERT_EQ(server_->GetRuns().size(), 1u);
    // The escapes belong to the log alone: the service still receives the name with its real
    // control character.
    EXPECT_EQ(server_->GetRuns()[0].computer, "PC\xc2\x9b" "2J");
}

TEST_F(BoardTest, ARunWhoseConnectionDropsReachesTheServiceOnce) {
    OpenBoard(R"({"user": {"name": "Ada"}, "computers": [{"name": "PC", "commands": ["Volume up"]}]})");
    // A first run leaves a kept-alive connection behind, the one the next run goes out on.
    Click("Volume up on PC");
    ASSERT_TRUE(WaitForNetwork());

    // libcurl by itself resends a request when a reused connection closes before any reply
    // arrives. That is why the run above comes first: on a fresh connection this drop would not
    // exercise that path.
    server_->SetFault(RequestKind::Run, Fault{.drop = true});
    const std::size_t mark = log_.Lines().size();
    Click("Volume up on PC");
    ASSERT_TRUE(WaitForNetwork());
    const std::vector<std::string> logged = LinesSince(mark);
    ASSERT_EQ(logged.size(), 1u);
    EXPECT_FALSE(logged[0].empty());
    // The service may have run the command before the connection dropped: sending the request again
    // could run it twice.
    EXPECT_EQ(server_->GetRequestCount(RequestKind::Run), 2) << "the dropped run was sent again";

    server_->ClearFaults();
    Click("Volume up on PC");
    ASSERT_TRUE(WaitForNetwork());
    // The first run and this last one. The dropped request was counted above but left no run
    // record.
    EXPECT_EQ(server_->GetRuns().size(), 2u);
}

// 100 computers named "Computer NNN" of ten commands "j" to "a": a reply of some 45 KB, longer than
// the board reads on the frame.
std::string HundredComputersOfTenCommands() {
    std::string json = R"({"user": {"name": "Ada"}, "computers": [)";
    for (int i = 0; i < 100; ++i) {
        json += std::string(i ? "," : "") + R"({"name": "Computer )" + std::to_string(i + 1000).substr(1) +
                R"(", "commands": ["j", "i", "h", "g", "f", "e", "d", "c", "b", "a"]})";
    }
    return json + "]}";
}

TEST_F(BoardTest, ALongListIsReadOffTheFrameAndShownAPageAtATimeInOrderWithOneColourPerComputer) {
    OpenBoard(HundredComputersOfTenCommands());
    ASSERT_EQ(GetBoard().commands.Size(), 1000u);
    // Only the page shown is made of objects.
    const int pageSize = Find("BoardCanvas/Board").GetComponent<eng::GridPager>()->GetPageSize();
    EXPECT_EQ(Buttons().size(), static_cast<std::size_t>(pageSize));

    const std::vector<ShownButton> buttons = EveryButton();
    ASSERT_EQ(buttons.size(), 1000u);
    for (std::size_t i = 0; i < buttons.size(); ++i) {
        const std::string number = std::to_string(i / 10 + 1000).substr(1);
        EXPECT_EQ(buttons[i].label, std::string(1, static_cast<char>('a' + i % 10)) + " on Computer " + number);
        if (i % 10 == 0) continue;
        EXPECT_EQ(Describe(ShadeOf(buttons[i].colors).highlighted), Describe(ShadeOf(buttons[i - 1].colors).highlighted)) << "button " << i;
    }
}

TEST_F(BoardTest, ARoomClosedWhileItsBoardReadsALongListClosesQuietly) {
    PrepareBoard(HundredComputersOfTenCommands());
    GetScene().Step(0.0f);
    // The frame the reply arrives in starts its reading; the commands come in a later frame.
    ASSERT_TRUE(WaitForNetwork());
    ASSERT_TRUE(GetBoard().populateRoutine.IsRunning());
    ASSERT_EQ(GetBoard().commands.Size(), 0u);
    const std::size_t mark = log_.Lines().size();
    CloseScene();
    EXPECT_EQ(LinesSince(mark), std::vector<std::string>{});
}

TEST_F(BoardTest, ThePageButtonsStepThroughTheBoardAndStopAtItsEnds) {
    OpenBoard(ManyComputers(15));  // 30 buttons
    GetScene().Step(0.0f);
    auto* pager = Find("BoardCanvas/Board").GetComponent<eng::GridPager>();
    ASSERT_NE(pager, nullptr);
    const int pageSize = pager->GetPageSize();
    ASSERT_GT(pageSize, 1);
    const int pages = (30 + pageSize - 1) / pageSize;
    ASSERT_GT(pages, 1);
    eng::Button& next = *Find("BoardCanvas/PageBar/NextPage").GetComponent<eng::Button>();
    eng::Button& previous = *Find("BoardCanvas/PageBar/PreviousPage").GetComponent<eng::Button>();
    const eng::Text& label = *Find("BoardCanvas/PageBar/PageLabel").GetComponent<eng::Text>();
    // The buttons shown: those of the page, in order.
    auto shown = [this] {
        std::vector<std::string> labels;
        for (const eng::GameObject* button : Buttons()) {
            if (button->GetActiveSelf()) labels.push_back(ButtonLabel(*button));
        }
        return labels;
    };
    std::vector<std::string> all;
    for (const ShownButton& button : EveryButton()) all.push_back(button.label);
    ASSERT_EQ(all.size(), 30u);
    for (int page = 0; page < pages + 1; ++page) {
        SCOPED_TRACE(page);
        const int expected = std::min(page, pages - 1);  // Next on the last page stays there
        EXPECT_EQ(pager->GetPage(), expected);
        EXPECT_EQ(label.GetText(), "Page " + std::to_string(expected + 1) + " of " + std::to_string(pages));
        const auto first = all.begin() + expected * pageSize;
        EXPECT_EQ(shown(), std::vector<std::string>(first, std::min(first + pageSize, all.end())));
        next.Click();
        GetScene().Step(0.0f);
    }
    for (int i = 0; i < pages + 1; ++i) previous.Click();
    GetScene().Step(0.0f);
    EXPECT_EQ(pager->GetPage(), 0);
}

} // namespace
