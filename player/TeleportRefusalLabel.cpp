/*
 * Checks the parent teleport once a frame, after the updates, and turns its current refusal into
 * floating text. A refusal that has words places the panel, turns it and pushes a deadline
 * forward. Visibility depends only on that deadline, so the last text stays where it was until the
 * time runs out.
 */
#include "player/TeleportRefusalLabel.h"

#include "platform/reflect/TypeBuilder.h"
#include "platform/render/Camera.h"
#include "platform/scene/Scene.h"
#include "platform/ui/Text.h"
#include "player/PlayerTeleport.h"

namespace Orvo {

void TeleportRefusalLabel::Start() {
    teleport_ = GetComponentInParent<PlayerTeleport>();
    if (eng::Text* label = Label.Get()) label->SetEnabled(false);
}

void TeleportRefusalLabel::LateUpdate() {
    eng::Text* label = Label.Get();
    const PlayerTeleport* teleport = teleport_.Get();
    if (!label || !teleport) return;
    const double now = GetClock().Time;
    const std::string reason = teleport->IsAiming() ? TeleportRefusalText(teleport->GetRefusal()) : "";
    if (!reason.empty()) {
        label->SetText(reason);
        eng::Transform& panel = GetTransform();
        panel.SetPosition(teleport->GetTargetPoint() + Offset);
        // A world-space panel is read from behind its forward axis: it looks away from the view.
        if (const eng::Camera* view = eng::Camera::Main(GetScene())) {
            const eng::Vec3 away = panel.GetPosition() - view->GetTransform().GetPosition();
            // With the panel exactly at the camera there is no direction to face, so the old
            // rotation stays.
            if (away.SqrMagnitude() > 0.0f) panel.SetRotation(eng::Quat::LookRotation(away));
        }
        shownUntil_ = now + HoldSeconds;
    }
    // A refusal last seen at 10.0 s with HoldSeconds 1.5 shows until 11.5 s.
    label->SetEnabled(now < shownUntil_);
}

void TeleportRefusalLabel::Reflect(eng::TypeBuilder<TeleportRefusalLabel>& t) {
    t.Field("Label", &TeleportRefusalLabel::Label)
        .Field("HoldSeconds", &TeleportRefusalLabel::HoldSeconds)
        .Field("Offset", &TeleportRefusalLabel::Offset);
}

} // namespace Orvo
