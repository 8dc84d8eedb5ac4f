// The engine log writes one line of printable text per call, whatever the text holds: what a reply
// or a pair code carries cannot break a line in two or reach the terminal as a control sequence.

#include "platform/core/Log.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Collects the log lines written during its lifetime.
struct Heard {
    Heard() {
        token = eng::Log::AddListener([this](eng::LogLevel, std::string_view line) { lines.emplace_back(line); });
    }
    ~Heard() { eng::Log::RemoveListener(token); }
    // The listener holds this object's address, so a copy would remove the same token twice and
    // collect nothing itself.
    Heard(const Heard&) = delete;
    Heard& operator=(const Heard&) = delete;

    std::vector<std::string> lines;
    eng::Log::Listeners::Token token = 0;
};

TEST(Log, ControlCharactersAndBytesThatAreNotUtf8AreWrittenAsVisibleEscapes) {
    struct Case {
        const char* name;
        std::string text;
        std::string written;
    };
    const std::vector<Case> cases = {
        {"plain text", "Ran Back up on attic-server", "Ran Back up on attic-server"},
        {"UTF-8 letters and symbols", "Lüfter an on Küchen-PC \xE2\x82\xAC \xF0\x9F\x98\x80",
         "Lüfter an on Küchen-PC \xE2\x82\xAC \xF0\x9F\x98\x80"},
        {"a forged second line", "{\"status\": \"ok\"}\nYou have a token.", "{\"status\": \"ok\"}\\nYou have a token."},
        {"carriage return and tab", "a\rb\tc", "a\\rb\\tc"},
        {"a terminal colour sequence", "\x1b[31mred\x1b[0m", "\\x1b[31mred\\x1b[0m"},
        {"NUL, bell and DEL", std::string("a\0b\x07" "c\x7f", 6), "a\\x00b\\x07c\\x7f"},
        {"C1 controls (CSI, NEL)", "x\xC2\x9B" "2J\xC2\x85y", "x\\u009b2J\\u0085y"},
        {"the first character past C1 stays", "\xC2\xA0no-break", "\xC2\xA0no-break"},
        {"a stray continuation byte", "a\x9B" "b", "a\\x9bb"},
        {"an overlong newline", "a\xC0\x8A" "b", "a\\xc0\\x8ab"},
        {"an encoded surrogate", "\xED\xA0\x80", "\\xed\\xa0\\x80"},
        {"a sequence cut short at the end", "end\xE2\x82", "end\\xe2\\x82"},
        {"past U+10FFFF", "\xF4\x90\x80\x80", "\\xf4\\x90\\x80\\x80"},
        {"the backslash itself stays", "C:\\path", "C:\\path"},
        {"nothing at all", "", ""},
    };
    eng::Log::SetEchoToStderr(false);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Heard heard;
        eng::Log::Info(c.text);
        eng::Log::Warning(c.text);
        // Two calls must give exactly two lines, so a raw newline that split the text would fail
        // here as well.
        EXPECT_EQ(heard.lines, (std::vector<std::string>{c.written, c.written}));
    }
    eng::Log::SetEchoToStderr(true);
}

TEST(Log, StandardErrorGetsTheSameEscapedTextAsOneLine) {
    eng::Log::SetEchoToStderr(true);
    testing::internal::CaptureStderr();
    eng::Log::Info("code 123456\n\x1b]0;owned\x07");
    const std::string written = testing::internal::GetCapturedStderr();
    // The only real newline is the last one, which ends the line. The one inside the text has
    // become a backslash and an n.
    EXPECT_EQ(written, "code 123456\\n\\x1b]0;owned\\x07\n");
}

TEST(Log, AQuietTerminalShowsOnlyErrorsWhileListenersHearEveryLine) {
    Heard heard;
    // The level limits the echo alone, so the listener above still gets all three lines.
    eng::Log::SetEchoLevel(eng::LogLevel::Error);
    testing::internal::CaptureStderr();
    eng::Log::Info("WaitAndPrint 5");
    eng::Log::Warning("No subsystems detected. Unable to set Tracking Origin to Floor");
    eng::Log::Error("Settings store s.db is read-only; changes cannot be saved");
    const std::string written = testing::internal::GetCapturedStderr();
    // The level outlives the test, so it is set back for those that follow.
    eng::Log::SetEchoLevel(eng::LogLevel::Info);
    EXPECT_EQ(written, "Settings store s.db is read-only; changes cannot be saved\n");
    EXPECT_EQ(heard.lines.size(), 3u);
}

} // namespace
