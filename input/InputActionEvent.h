#pragma once
// A multicast event of handlers without arguments. Adding and removing replace the whole handler
// list with an atomic compare-and-swap, retried until it succeeds, so the list a raise walks is never
// changed under it. A handler removed while the event is being raised is not called after its removal.

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace Orvo {

using InputAction = std::function<void()>;

class InputActionEvent {
public:
    using Token = std::uint64_t;

    // Adds a handler; the token removes it.
    Token Add(InputAction handler);
    // Removes the handler with this token (no effect when it is not there).
    void Remove(Token token);
    bool HasHandlers() const;
    std::size_t HandlerCount() const;
    // Calls every handler, in the order added.
    void Invoke() const;

private:
    struct Entry {
        Token token;
        InputAction handler;
    };
    using List = std::vector<Entry>;

    static bool Holds(const List& list, Token token);

    std::atomic<std::shared_ptr<const List>> handlers_{std::make_shared<const List>()};
    std::atomic<Token> nextToken_{1};
};

} // namespace Orvo
