#pragma once
// The engine log: plain information, warning and error lines, written to standard error and handed to
// every listener (tests, tools). Lines carry no prefixes; callers write exactly the words they mean.
// Information and warnings are diagnostics, for whoever looks into what the program did; an error is
// a failure the person running the program should hear of (their settings cannot be saved, text
// cannot be drawn, the headset refused), so a quiet terminal still shows it.
// Every line reaches them as one line of printable text: control characters (line breaks, terminal
// escapes) and bytes that are not UTF-8 are written as visible escapes ("\n", "\x1b", "\u009b"), so
// text from outside cannot forge lines or drive the terminal.

#include "platform/core/ListenerList.h"

#include <string>
#include <string_view>

namespace eng {

enum class LogLevel { Info, Warning, Error };

class Log {
public:
    using Listeners = ListenerList<LogLevel, std::string_view>;
    using Listener = Listeners::Handler;

    static void Info(std::string_view line);
    static void Warning(std::string_view line);
    static void Error(std::string_view line);
    // The line as the log writes it: one line of printable text, whatever the text holds. For other
    // text from outside that goes to a terminal.
    static std::string Printable(std::string_view line);

    // Adds a listener and returns its token; RemoveListener(token) takes it away again. Listeners may
    // be added and removed from inside a listener.
    static Listeners::Token AddListener(Listener listener);
    static void RemoveListener(Listeners::Token token);

    // Standard error output can be switched off (benchmarks, quiet tests), or kept to lines of at least
    // one level (a quiet terminal); listeners still hear every line.
    static void SetEchoToStderr(bool echo);
    static void SetEchoLevel(LogLevel lowest);
};

} // namespace eng
