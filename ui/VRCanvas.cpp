/*
 * Registers its object's canvas with the UI module once, at start.
 */
#include "ui/VRCanvas.h"

#include "platform/ui/Canvas.h"
#include "ui/VRUISystem.h"

namespace Orvo {

void VRCanvas::Start() {
    if (VRUISystem* module = VRUISystem::Instance()) module->AddCanvas(GetComponent<eng::Canvas>());
}

} // namespace Orvo
