/*
 * Keeps the handlers in an unchanging list behind an atomic shared pointer. Add and Remove copy
 * the list, change the copy and swap it in. Invoke walks the list it loaded at the start, so
 * handlers may add or remove others while it runs.
 */
#include "input/InputActionEvent.h"

#include <algorithm>

namespace Orvo {

InputActionEvent::Token InputActionEvent::Add(InputAction handler) {
    const Token token = nextToken_.fetch_add(1);
    std::shared_ptr<const List> current = handlers_.load();
    for (;;) {
        auto next = std::make_shared<List>(*current);
        next->push_back({token, handler});
        // A failed exchange loads the newer list into current, so the next round copies that one
        // and loses no other change.
        if (handlers_.compare_exchange_weak(current, std::shared_ptr<const List>(std::move(next)))) return token;
    }
}

void InputActionEvent::Remove(Token token) {
    std::shared_ptr<const List> current = handlers_.load();
    for (;;) {
        if (!Holds(*current, token)) return;
        auto next = std::make_shared<List>(*current);
        std::erase_if(*next, [token](const Entry& e) { return e.token == token; });
        if (handlers_.compare_exchange_weak(current, std::shared_ptr<const List>(std::move(next)))) return;
    }
}

bool InputActionEvent::HasHandlers() const { return !handlers_.load()->empty(); }

std::size_t InputActionEvent::HandlerCount() const { return handlers_.load()->size(); }

bool InputActionEvent::Holds(const List& list, Token token) {
    return std::any_of(list.begin(), list.end(), [token](const Entry& e) { return e.token == token; });
}

void InputActionEvent::Invoke() const {
    const std::shared_ptr<const List> snapshot = handlers_.load();
    for (const Entry& entry : *snapshot) {
        // The list is replaced on every change, so an unchanged pointer means nothing was removed.
        std::shared_ptr<const List> now = handlers_.load();
        // A handler removed during this Invoke is skipped; one added now waits for the next.
        if (now != snapshot && !Holds(*now, entry.token)) continue;
        entry.handler();
    }
}

} // namespace Orvo
