/*
 * Keeps the animator together with the token its event returned, since removing the handler takes
 * both.
 */
#include "hands/IKPassSubscription.h"

#include "platform/anim/Animator.h"

namespace Orvo {

void IKPassSubscription::Listen(eng::Animator& animator, std::function<void(eng::Animator&)> handler) {
    // The old handler goes first, because its token is about to be overwritten.
    Reset();
    animator_ = &animator;
    token_ = animator.OnAnimatorIK.Add(std::move(handler));
}

void IKPassSubscription::Reset() {
    if (eng::Animator* animator = animator_.Get()) animator->OnAnimatorIK.Remove(token_);
    animator_ = nullptr;
    token_ = 0;
}

} // namespace Orvo
