/*
 * Makes the scene behaviours known by name in a single call. The component types go into the
 * registry the caller passes, each as a pair of class and string, while the shader goes into the
 * global shader library.
 */
#include "scene/SceneUtilityTypes.h"

#include "platform/reflect/TypeRegistry.h"
#include "platform/render/ShaderLibrary.h"
#include "scene/DestroyIfPlayMode.h"
#include "scene/DestroyObjectWithDelay.h"
#include "scene/FPSText.h"
#include "scene/FollowRigidbody.h"
#include "scene/FollowTransform.h"
#include "scene/IgnoreColliders.h"
#include "scene/LiquidShader.h"
#include "scene/LiquidWobble.h"
#include "scene/LookAtTransform.h"
#include "scene/MoveToWaypoint.h"
#include "scene/RotateTowards.h"
#include "scene/ReturnWhenOutOfBounds.h"
#include "scene/RotateWithHMD.h"
#include "scene/ScaleBetweenPoints.h"
#include "scene/ScaleMaterialHelper.h"
#include "scene/StaticBatch.h"
#include "scene/VRUtils.h"
#include "scene/Waypoint.h"

namespace Orvo {

void RegisterSceneUtilityTypes(eng::TypeRegistry& registry) {
    // The string is written apart from the class, so renaming a class leaves its registered name
    // as it was. A new behaviour needs its header above and a line here.
    registry.Register<VRUtils>("VRUtils");
    registry.Register<FollowRigidbody>("FollowRigidbody");
    registry.Register<FollowTransform>("FollowTransform");
    registry.Register<LookAtTransform>("LookAtTransform");
    registry.Register<RotateTowards>("RotateTowards");
    registry.Register<RotateWithHMD>("RotateWithHMD");
    registry.Register<ScaleBetweenPoints>("ScaleBetweenPoints");
    registry.Register<ScaleMaterialHelper>("ScaleMaterialHelper");
    registry.Register<IgnoreColliders>("IgnoreColliders");
    registry.Register<DestroyIfPlayMode>("DestroyIfPlayMode");
    registry.Register<DestroyObjectWithDelay>("DestroyObjectWithDelay");
    registry.Register<FPSText>("FPSText");
    registry.Register<Waypoint>("Waypoint");
    registry.Register<MoveToWaypoint>("MoveToWaypoint");
    registry.Register<StaticBatch>("StaticBatch");
    registry.Register<LiquidWobble>("LiquidWobble");
    registry.Register<ReturnWhenOutOfBounds>("ReturnWhenOutOfBounds");
    // This does not depend on the registry passed in: a second call with another registry would
    // still register the shader with the same global library.
    RegisterLiquidShader(eng::ShaderLibrary::Global());
}

} // namespace Orvo
