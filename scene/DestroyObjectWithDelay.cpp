/*
 * DestroySeconds is read once, in Start, and the scene times the wait, so changing it later has no
 * effect.
 */
#include "scene/DestroyObjectWithDelay.h"

#include "platform/reflect/TypeBuilder.h"
#include "platform/scene/Scene.h"

namespace Orvo {

void DestroyObjectWithDelay::Start() { GetScene().Destroy(&GetGameObject(), DestroySeconds); }

void DestroyObjectWithDelay::Reflect(eng::TypeBuilder<DestroyObjectWithDelay>& t) {
    t.Field("DestroySeconds", &DestroyObjectWithDelay::DestroySeconds);
}

} // namespace Orvo
