#pragma once
// Scene-bound event lists: callbacks bound with the scene (an object, a component type, an operation
// and optionally an argument fixed in the file) plus listeners added from code. Invoke calls the
// bound callbacks in list order, then the code listeners. A bound operation with one parameter and
// no fixed argument receives the caller's first argument.

#include "platform/reflect/ArgValue.h"

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace eng {

struct MethodInfo;

struct BoundCall {
    Ref<Object> Target;          // the component (or the GameObject) whose operation is called
    std::string TargetPath;      // where the target was found, for diagnostics and dumps
    std::string TargetType;      // registered type name, or "GameObject"
    std::string Method;
    bool HasArgument = false;    // the argument is fixed in the file
    ArgValue Argument;
    const MethodInfo* Operation = nullptr;  // resolved when the file is read
};

class EventListBase {
public:
    std::vector<BoundCall> Calls;

protected:
    // Runs every bound call; `dynamicArgument` is the caller's first argument (or empty).
    void InvokeBound(const ArgValue& dynamicArgument) const;
};

template <class... Args>
class EventList : public EventListBase {
public:
    using Listener = std::function<void(Args...)>;

    int AddListener(Listener listener) {
        int id = nextId_++;
        listeners_.emplace_back(id, std::move(listener));
        return id;
    }
    void RemoveListener(int id) {
        std::erase_if(listeners_, [id](const auto& entry) { return entry.first == id; });
    }
    void RemoveAllListeners() { listeners_.clear(); }
    std::size_t GetListenerCount() const { return listeners_.size(); }

    void Invoke(Args... args) const {
        if constexpr (sizeof...(Args) == 0) {
            InvokeBound(ArgValue{});
        } else {
            InvokeBound(FirstArgument(args...));
        }
        // A copy: a listener may add or remove listeners.
        auto listeners = listeners_;
        for (auto& [id, listener] : listeners) listener(args...);
    }

private:
    template <class First, class... Rest>
    static ArgValue FirstArgument(const First& first, const Rest&...) {
        return ToArgValue(first);
    }

    std::vector<std::pair<int, Listener>> listeners_;
    int nextId_ = 1;
};

} // namespace eng
