/*
 * Ties the gadget components to the strings the registry knows them by; these do not follow a
 * renamed class.
 */
#include "player/gadgets/GadgetTypes.h"

#include "platform/reflect/TypeRegistry.h"
#include "player/gadgets/GrappleShot.h"
#include "player/gadgets/HandJet.h"
#include "player/gadgets/Zipline.h"

namespace Orvo {

void RegisterGadgetTypes(eng::TypeRegistry& registry) {
    registry.Register<Zipline>("Zipline");
    registry.Register<GrappleShot>("GrappleShot");
    registry.Register<HandJet>("HandJet");
}

} // namespace Orvo
