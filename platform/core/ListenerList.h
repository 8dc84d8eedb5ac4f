#pragma once
// A list of handlers that are all called when the list is raised (an event, a notification, the
// log's listeners). Adding and removing replace the whole list with an atomic compare-and-swap,
// retried until it succeeds, so the list a raise walks is never changed under it and handlers may be
// added or removed from any thread, or from inside a handler. A handler added during a raise is
// first called by the next raise; one removed during a raise is not called after its removal.

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace eng {

template <class... Args>
class ListenerList {
public:
    using Handler = std::function<void(Args...)>;
    using Token = std::uint64_t;  // never 0, never reused by the same list

    ListenerList() = default;
    ListenerList(const ListenerList&) = delete;
    ListenerList& operator=(const ListenerList&) = delete;

    // Adds a handler, called after those added before it; the token removes it.
    Token Add(Handler handler) {
        const Token token = nextToken_.fetch_add(1);
        std::shared_ptr<const List> current = handlers_.load();
        for (;;) {
            auto next = std::make_shared<List>(*current);
            next->push_back({token, handler});
            if (handlers_.compare_exchange_weak(current, std::shared_ptr<const List>(std::move(next)))) return token;
        }
    }

    // Removes the handler with this token (no effect when it is not there).
    void Remove(Token token) {
        std::shared_ptr<const List> current = handlers_.load();
        for (;;) {
            if (!Holds(*current, token)) return;
            auto next = std::make_shared<List>(*current);
            std::erase_if(*next, [token](const Entry& e) { return e.token == token; });
            if (handlers_.compare_exchange_weak(current, std::shared_ptr<const List>(std::move(next)))) return;
        }
    }

    bool HasHandlers() const { return !handlers_.load()->empty(); }
    std::size_t HandlerCount() const { return handlers_.load()->size(); }

    // Calls every handler, in the order added.
    void Invoke(Args... args) const {
        const std::shared_ptr<const List> snapshot = handlers_.load();
        for (const Entry& entry : *snapshot) {
            // The list is replaced on every change, so an unchanged pointer means nothing was removed.
            const std::shared_ptr<const List> now = handlers_.load();
            if (now != snapshot && !Holds(*now, entry.token)) continue;
            entry.handler(args...);
        }
    }

private:
    struct Entry {
        Token token;
        Handler handler;
    };
    using List = std::vector<Entry>;

    static bool Holds(const List& list, Token token) {
        return std::any_of(list.begin(), list.end(), [token](const Entry& e) { return e.token == token; });
    }

    std::atomic<std::shared_ptr<const List>> handlers_{std::make_shared<const List>()};
    std::atomic<Token> nextToken_{1};
};

} // namespace eng
