/*
 * Rebuilds the ammunition text from the weapon each frame but hands it to the label only when it
 * differs from the text already there; with no weapon or no label it does nothing and the old text
 * stays.
 */
#include "props/AmmoDisplay.h"

#include "platform/reflect/TypeBuilder.h"
#include "platform/ui/Text.h"
#include "props/RaycastWeapon.h"

#include <string>

namespace Orvo {
namespace {

std::string Describe(bool chambered, int rounds) { return std::string(chambered ? "1" : "0") + " / " + std::to_string(rounds); }

} // namespace

void AmmoDisplay::LateUpdate() {
    RaycastWeapon* weapon = Weapon.Get();
    eng::Text* label = AmmoLabel.Get();
    if (!weapon || !label) return;
    std::string text = Describe(weapon->BulletInChamber, weapon->GetBulletCount());
    if (text != label->GetText()) label->SetText(std::move(text));
}

void AmmoDisplay::Reflect(eng::TypeBuilder<AmmoDisplay>& t) {
    t.Field("Weapon", &AmmoDisplay::Weapon).Field("AmmoLabel", &AmmoDisplay::AmmoLabel);
}

} // namespace Orvo
