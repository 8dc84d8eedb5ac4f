/*
 * Fills the registry it is given with the three gadget components, each under its own class name
 * as text.
 */
#include "gadgets/GadgetTypes.h"

#include "platform/reflect/TypeRegistry.h"
#include "gadgets/GrappleShot.h"
#include "gadgets/HandJet.h"
#include "gadgets/Zipline.h"

namespace Orvo {

void RegisterGadgetTypes(eng::TypeRegistry& registry) {
    registry.Register<Zipline>("Zipline");
    registry.Register<GrappleShot>("GrappleShot");
    registry.Register<HandJet>("HandJet");
}

} // namespace Orvo
