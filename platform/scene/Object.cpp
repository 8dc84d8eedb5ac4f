/*
 * Ties each object to a counted token that its handles share, freed by its last holder.
 */
#include "platform/scene/Object.h"

namespace eng {
namespace {
std::uint64_t nextInstanceId = 1;
}

Object::Object() : token_(new LifeToken{this, 1}), instanceId_(nextInstanceId++) {}

Object::~Object() {
    token_->target = nullptr;
    if (--token_->refs == 0) delete token_;
}

} // namespace eng
