#include "platform/core/Log.h"

#include <cstdint>
#include <cstdio>
#include <string>

namespace eng {
namespace {

struct LogState {
    Log::Listeners listeners;
    bool echo = true;
    LogLevel lowestEchoed = LogLevel::Info;
};

LogState& State() {
    static LogState state;
    return state;
}

// The length of the well-formed UTF-8 sequence at text[at], or 0 when the bytes there are not one
// (a stray continuation byte, an overlong form, a surrogate, past U+10FFFF, or cut short).
std::size_t Utf8SequenceLength(std::string_view text, std::size_t at) {
    const auto byte = [&](std::size_t i) { return static_cast<std::uint8_t>(text[i]); };
    const std::uint8_t lead = byte(at);
    std::size_t length = 0;
    std::uint8_t secondLow = 0x80, secondHigh = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0) secondLow = 0xA0;
        if (lead == 0xED) secondHigh = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0) secondLow = 0x90;
        if (lead == 0xF4) secondHigh = 0x8F;
    } else {
        return 0;
    }
    if (at + length > text.size()) return 0;
    if (byte(at + 1) < secondLow || byte(at + 1) > secondHigh) return 0;
    for (std::size_t i = at + 2; i < at + length; ++i) {
        if (byte(i) < 0x80 || byte(i) > 0xBF) return 0;
    }
    return length;
}

void AppendHex(std::string& out, const char* prefix, unsigned value, int digits) {
    static constexpr char kDigits[] = "0123456789abcdef";
    out += prefix;
    for (int shift = 4 * (digits - 1); shift >= 0; shift -= 4) out += kDigits[(value >> shift) & 0xF];
}

// How many bytes at text[at] stand as they are (printable ASCII or a printable UTF-8 character);
// 0 when the byte there must be escaped.
std::size_t PlainLength(std::string_view text, std::size_t at) {
    const auto lead = static_cast<std::uint8_t>(text[at]);
    if (lead < 0x80) return lead >= 0x20 && lead != 0x7F ? 1 : 0;
    const std::size_t length = Utf8SequenceLength(text, at);
    // U+0080..U+009F, the C1 controls, are C2 80..C2 9F.
    if (length == 2 && lead == 0xC2 && static_cast<std::uint8_t>(text[at + 1]) <= 0x9F) return 0;
    return length;
}

// The line as it is written: text from outside (a reply body, a pair code) may carry line breaks
// that forge lines of their own, or escape sequences that drive the terminal. Control characters
// (C0, DEL, C1) become visible escapes ("\n", "\t", "\x1b", "\u009b") and bytes that are not UTF-8
// become "\xNN", so one call writes exactly one line of plain text. A clean line is not copied.
std::string_view Escaped(std::string_view line, std::string& storage) {
    std::size_t at = 0;
    while (at < line.size()) {
        const std::size_t plain = PlainLength(line, at);
        if (plain == 0) break;
        at += plain;
    }
    if (at == line.size()) return line;
    storage.assign(line.substr(0, at));
    while (at < line.size()) {
        if (const std::size_t plain = PlainLength(line, at)) {
            storage.append(line.substr(at, plain));
            at += plain;
            continue;
        }
        const auto byte = static_cast<std::uint8_t>(line[at]);
        switch (byte) {
        case '\n': storage += "\\n"; break;
        case '\r': storage += "\\r"; break;
        case '\t': storage += "\\t"; break;
        default:
            if (byte == 0xC2 && Utf8SequenceLength(line, at) == 2) {
                AppendHex(storage, "\\u00", static_cast<std::uint8_t>(line[at + 1]), 2);
                ++at;  // the C1 control's second byte
            } else {
                AppendHex(storage, "\\x", byte, 2);
            }
        }
        ++at;
    }
    return storage;
}

void Write(LogLevel level, std::string_view line) {
    LogState& state = State();
    std::string storage;
    const std::string_view written = Escaped(line, storage);
    if (state.echo && level >= state.lowestEchoed) {
        std::fprintf(stderr, "%.*s\n", static_cast<int>(written.size()), written.data());
    }
    state.listeners.Invoke(level, written);
}

} // namespace

void Log::Info(std::string_view line) { Write(LogLevel::Info, line); }
void Log::Warning(std::string_view line) { Write(LogLevel::Warning, line); }
void Log::Error(std::string_view line) { Write(LogLevel::Error, line); }

std::string Log::Printable(std::string_view line) {
    std::string storage;
    return std::string(Escaped(line, storage));
}

Log::Listeners::Token Log::AddListener(Listener listener) { return State().listeners.Add(std::move(listener)); }

void Log::RemoveListener(Listeners::Token token) { State().listeners.Remove(token); }

void Log::SetEchoToStderr(bool echo) { State().echo = echo; }

void Log::SetEchoLevel(LogLevel lowest) { State().lowestEchoed = lowest; }

} // namespace eng
