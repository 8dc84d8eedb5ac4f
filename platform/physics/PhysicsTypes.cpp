/*
 * Enters the physics enums and component types into the type registry under their names. Enums
 * come first, then the rigid body, the colliders and the joints, with Collider and Joint each
 * ahead of the types derived from them. The function keeps no state of its own: the result lives
 * in the registry passed in.
 */
#include "platform/physics/PhysicsTypes.h"

#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/CharacterController.h"
#include "platform/physics/ConfigurableJoint.h"
#include "platform/physics/FixedJoint.h"
#include "platform/physics/HingeJoint.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/physics/SpringJoint.h"
#include "platform/reflect/TypeRegistry.h"

namespace eng {

// Only type names and enum values are given here; the fields of a component are described in its
// own Reflect. A new type in one of these groups goes after its base.
void RegisterPhysicsTypes(TypeRegistry& registry) {
    // Each pair ties a name to its constant, so reordering the enumerators leaves the names
    // correct, but a new enumerator has no name until it is added to the list.
    registry.RegisterEnum<RigidbodyInterpolation>("RigidbodyInterpolation",
                                                  {{"None", RigidbodyInterpolation::None},
                                                   {"Interpolate", RigidbodyInterpolation::Interpolate},
                                                   {"Extrapolate", RigidbodyInterpolation::Extrapolate}});
    registry.RegisterEnum<CollisionDetectionMode>("CollisionDetectionMode",
                                                  {{"Discrete", CollisionDetectionMode::Discrete},
                                                   {"Continuous", CollisionDetectionMode::Continuous},
                                                   {"ContinuousDynamic", CollisionDetectionMode::ContinuousDynamic},
                                                   {"ContinuousSpeculative", CollisionDetectionMode::ContinuousSpeculative}});
    // Besides the six single axes, the list gives names to the combinations FreezePosition,
    // FreezeRotation and FreezeAll.
    registry.RegisterEnum<RigidbodyConstraints>("RigidbodyConstraints",
                                                {{"None", RigidbodyConstraints::None},
                                                 {"FreezePositionX", RigidbodyConstraints::FreezePositionX},
                                                 {"FreezePositionY", RigidbodyConstraints::FreezePositionY},
                                                 {"FreezePositionZ", RigidbodyConstraints::FreezePositionZ},
                                                 {"FreezeRotationX", RigidbodyConstraints::FreezeRotationX},
                                                 {"FreezeRotationY", RigidbodyConstraints::FreezeRotationY},
                                                 {"FreezeRotationZ", RigidbodyConstraints::FreezeRotationZ},
                                                 {"FreezePosition", RigidbodyConstraints::FreezePosition},
                                                 {"FreezeRotation", RigidbodyConstraints::FreezeRotation},
                                                 {"FreezeAll", RigidbodyConstraints::FreezeAll}});
    // The names stand for the values 0, 1 and 2 in this order.
    registry.RegisterEnum<ConfigurableJointMotion>("ConfigurableJointMotion",
                                                   {{"Locked", ConfigurableJointMotion::Locked},
                                                    {"Limited", ConfigurableJointMotion::Limited},
                                                    {"Free", ConfigurableJointMotion::Free}});
    // XYAndZ is the mode a new ConfigurableJoint starts with.
    registry.RegisterEnum<RotationDriveMode>("RotationDriveMode",
                                             {{"XYAndZ", RotationDriveMode::XYAndZ}, {"Slerp", RotationDriveMode::Slerp}});

    registry.Register<Rigidbody>("Rigidbody");
    // Collider is abstract, as DescribeShape is pure virtual, so it is registered as a base and
    // cannot be created itself. MeshCollider and CharacterController name it as their base in
    // Reflect.
    registry.Register<Collider>("Collider");
    registry.Register<BoxCollider>("BoxCollider");
    registry.Register<SphereCollider>("SphereCollider");
    registry.Register<CapsuleCollider>("CapsuleCollider");
    registry.Register<MeshCollider>("MeshCollider");
    registry.Register<CharacterController>("CharacterController");
    // Joint is abstract too, through GetKind, and joints such as HingeJoint and FixedJoint build
    // on its fields.
    registry.Register<Joint>("Joint");
    registry.Register<ConfigurableJoint>("ConfigurableJoint");
    registry.Register<HingeJoint>("HingeJoint");
    registry.Register<SpringJoint>("SpringJoint");
    registry.Register<FixedJoint>("FixedJoint");
}

} // namespace eng
