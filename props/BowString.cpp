/*
 * Redraws the string in LateUpdate from three points, so it shows where the Update calls of this
 * frame left them.
 */
#include "props/BowString.h"

#include "platform/reflect/TypeBuilder.h"
#include "platform/render/LineRenderer.h"
#include "platform/scene/Transform.h"

namespace Orvo {

void BowString::Start() {
    line = GetComponent<eng::LineRenderer>();
    // The points handed over in LateUpdate are world positions.
    if (eng::LineRenderer* string = line.Get()) string->UseWorldSpace = true;
}

void BowString::LateUpdate() {
    eng::LineRenderer* string = line.Get();
    // With a point missing, the line keeps its last shape.
    if (!string || !UpperTip || !Knock || !LowerTip) return;
    string->SetPositions({UpperTip->GetPosition(), Knock->GetPosition(), LowerTip->GetPosition()});
}

void BowString::Reflect(eng::TypeBuilder<BowString>& t) {
    using C = BowString;
    t.Field("UpperTip", &C::UpperTip).Field("Knock", &C::Knock).Field("LowerTip", &C::LowerTip);
}

} // namespace Orvo
