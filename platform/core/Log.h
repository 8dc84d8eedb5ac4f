#pragma once
// The engine log: plain information and warning lines, written to standard error and handed to every
// listener (tests, tools). Lines carry no prefixes; callers write exactly the words they mean.
// Every line reaches them as one line of printable text: control characters (line breaks, terminal
// escapes) and bytes that are not UTF-8 are written as visible escapes ("\n", "\x1b", "\u009b"), so
// text from outside cannot forge lines or drive the terminal.

#include "platform/core/ListenerList.h"

#include <string>
#include <string_view>

namespace eng {

enum class LogLevel { Info, Warning };

class Log {
public:
    using Listeners = ListenerList<LogLevel, std::string_view>;
    using Listener = Listeners::Handler;

    static void Info(std::string_view line);
    static void Warning(std::string_view line);

    // Adds a listener and returns its token; RemoveListener(token) takes it away again. Listeners may
    // be added and removed from inside a listener.
    static Listeners::Token AddListener(Listener listener);
    static void RemoveListener(Listeners::Token token);

    // Standard error output can be switched off (benchmarks, quiet tests); listeners still hear every line.
    static void SetEchoToStderr(bool echo);
};

} // namespace eng
