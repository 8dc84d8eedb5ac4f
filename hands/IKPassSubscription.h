#pragma once
// A component's listening to one animator's IK pass: set it to an animator and a handler, and it
// stops listening when set again, reset or destroyed (nothing happens when the animator is gone).

#include "platform/scene/Object.h"

#include <cstdint>
#include <functional>

namespace eng {
class Animator;
}

namespace Orvo {

class IKPassSubscription {
public:
    IKPassSubscription() = default;
    IKPassSubscription(const IKPassSubscription&) = delete;
    IKPassSubscription& operator=(const IKPassSubscription&) = delete;
    ~IKPassSubscription() { Reset(); }

    void Listen(eng::Animator& animator, std::function<void(eng::Animator&)> handler);
    void Reset();

private:
    eng::Ref<eng::Animator> animator_;
    std::uint64_t token_ = 0;
};

} // namespace Orvo
