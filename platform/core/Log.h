#pragma once
// The engine log: plain information and warning lines, written to standard error and handed to every
// listener (tests, tools). Lines carry no prefixes; callers write exactly the words they mean.

#include <functional>
#include <string>
#include <string_view>

namespace eng {

enum class LogLevel { Info, Warning };

class Log {
public:
    using Listener = std::function<void(LogLevel, std::string_view)>;

    static void Info(std::string_view line);
    static void Warning(std::string_view line);

    // Adds a listener and returns its id; RemoveListener(id) takes it away again.
    static int AddListener(Listener listener);
    static void RemoveListener(int id);

    // Standard error output can be switched off (benchmarks, quiet tests); listeners still hear every line.
    static void SetEchoToStderr(bool echo);
};

} // namespace eng
