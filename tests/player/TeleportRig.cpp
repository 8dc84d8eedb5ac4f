/*
 * Assembles a player in teleport mode together with the scene objects that teleporting needs: the
 * aiming point, the marker with its landing point and direction indicator, and the line. The
 * constructor hands all of them to the PlayerTeleport component before it returns, and tests then
 * change settings, call Step and read the results through the public pointers. The scene creates
 * these objects, and the rig only points at them.
 */
#include "tests/player/TeleportRig.h"

#include "platform/physics/BoxCollider.h"

namespace testing_support {
namespace {

// A function, because the options must be ready in the initializer list, before the base class
// builds the player.
PlayerRigOptions TeleportLocomotion() {
    PlayerRigOptions options;
    options.locomotion = Orvo::LocomotionType::Teleport;
    return options;
}

} // namespace

TeleportRig::TeleportRig() : PlayerRig(TeleportLocomotion()) {
    WearHeadset(true);
    teleport = player->GetGameObject().GetComponent<Orvo::PlayerTeleport>();
    teleport->ApplyGravity = true;
    teleport->ControlType = Orvo::TeleportControls::BButton;
    // The mask value 1 is bit 0, that is layer 0, where AddBox puts a box unless told otherwise.
    teleport->CollisionLayers = eng::LayerMask{1};
    teleport->ValidLayers = eng::LayerMask{1};

    aim = &scene->CreateObject("TeleportStart").GetTransform();
    teleport->TeleportBeginTransform = aim;
    teleport->TeleportBeginTransformAlt = aim;
    marker = &scene->CreateObject("TeleportMarker");
    landing = &scene->CreateObject("Destination", &marker->GetTransform()).GetTransform();
    landing->SetLocalPosition({0.0f, 1.0f, 0.0f});
    indicator = &scene->CreateObject("DirectionIndicator", &marker->GetTransform());
    // Marker and line start hidden, so a test that later finds them shown knows that aiming did
    // it.
    marker->SetActive(false);
    teleport->TeleportMarker = marker;
    teleport->TeleportDestination = landing;
    teleport->DirectionIndicator = &indicator->GetTransform();
    line = &scene->CreateObject("TeleportLine", &player->GetTransform()).AddComponent<eng::LineRenderer>();
    line->StartWidth = 0.02f;
    line->SetEnabled(false);
    teleport->TeleportLine = line;
    Aim({0.0f, 1.5f, 0.0f}, 30.0f);
}

void TeleportRig::Aim(eng::Vec3 origin, float pitchDown) {
    aim->SetPositionAndRotation(origin, eng::Quat::Euler(pitchDown, 0.0f, 0.0f));
}

void TeleportRig::HoldB(bool held) { right->SetFeature(eng::XRFeature::SecondaryButton, held); }

eng::BoxCollider& TeleportRig::AddBox(const std::string& name, eng::Vec3 position, eng::Vec3 size, eng::Vec3 euler,
                                      int layer) {
    eng::GameObject& box = scene->CreateObject(name);
    box.SetLayer(layer);
    box.GetTransform().SetPositionAndRotation(position, eng::Quat::Euler(euler));
    auto& collider = box.AddComponent<eng::BoxCollider>();
    collider.Size = size;
    return collider;
}

// Half the height below the capsule's centre: a body at y = 1 with centre offset 0 and height 2
// gives 0. The offset is added along world y, so this counts on an upright, unscaled body.
float TeleportRig::BodyBottom() const {
    return Body().GetPosition().y + capsule->Center.y - capsule->Height * 0.5f;
}

} // namespace testing_support
