/*
 * Assembles guns, magazines, targets and effect templates in code and puts them in the hands of a
 * simulated player. Live objects go into the grab rig's scene, while the templates they copy from
 * are made in a separate holder scene owned by the rig. Guns and magazines are built inactive and
 * woken last, so their components start with the parts and settings in place. Tests then hold an
 * item, work the trigger and buttons, step the rig, and read the outcome back by counting played
 * clips and root objects by name.
 */
#include "tests/props/PropsRig.h"

#include "grab/GrabberArea.h"
#include "modules/Modules.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/ConfigurableJoint.h"
#include "platform/physics/SphereCollider.h"
#include "platform/reflect/Instantiate.h"
#include "platform/reflect/TypeRegistry.h"
#include "props/Bullet.h"
#include "props/BulletHole.h"
#include "props/Damageable.h"
#include "props/MagazineSlide.h"
#include "props/Projectile.h"
#include "props/RaycastWeapon.h"
#include "props/WeaponSlide.h"
#include "scene/VRUtils.h"

#include <stdexcept>

namespace testing_support {
namespace {

// Throws instead of returning null, so asking a gun for a part it was built without fails with the
// object and the path named.
eng::Transform& Child(const eng::GameObject& root, const std::string& path) {
    eng::Transform* found = root.GetTransform().Find(path);
    if (!found) throw std::runtime_error(root.GetName() + " has no " + path);
    return *found;
}

eng::GameObject& AddChild(eng::Scene& scene, eng::GameObject& parent, const std::string& name, eng::Vec3 local) {
    eng::GameObject& go = scene.CreateObject(name, &parent.GetTransform());
    go.GetTransform().SetLocalPosition(local);
    return go;
}

// The slide: a body that travels 0.03 m back along the gun's z on a joint (2 mm past either stop, so
// that the stops are always reached), without gravity; a hand
// takes it only while the gun is held, so an empty hand near both takes the gun.
void AddSlide(eng::Scene& scene, eng::GameObject& gun, eng::Rigidbody& gunBody, Orvo::Grabbable& gunGrabbable) {
    eng::GameObject& slide = AddChild(scene, gun, "Slide", eng::Vec3::Zero());
    auto& shape = slide.AddComponent<eng::BoxCollider>();
    // The box is offset and not the object, so the slide's local position is zero at rest. It
    // spans 0.06 to 0.09 m in height, starting right at the top of the gun's 0.12 m tall box.
    shape.Center = {0.0f, 0.075f, 0.0f};
    shape.Size = {0.035f, 0.03f, 0.16f};
    auto& body = slide.AddComponent<eng::Rigidbody>();
    body.Mass = 0.1f;
    body.UseGravity = false;
    auto& joint = slide.AddComponent<eng::ConfigurableJoint>();
    joint.ConnectedBody = &gunBody;
    // With the axis along z, the joint's X motion is the slide's travel; the five other motions
    // are locked.
    joint.Axis = eng::Vec3::Forward();
    // Has to be off, or the joint would work out the connected anchor by itself and the one set
    // next would not count.
    joint.AutoConfigureConnectedAnchor = false;
    // The middle of the travel: 0.017 to either side of -0.015 lets the slide move from -0.032 to
    // +0.002, which is 2 mm past the stops at -0.03 and 0.
    joint.ConnectedAnchor = {0.0f, 0.0f, -0.015f};
    joint.XMotion = eng::ConfigurableJointMotion::Limited;
    joint.LinearLimit.Limit = 0.017f;
    joint.YMotion = eng::ConfigurableJointMotion::Locked;
    joint.ZMotion = eng::ConfigurableJointMotion::Locked;
    joint.AngularXMotion = eng::ConfigurableJointMotion::Locked;
    joint.AngularYMotion = eng::ConfigurableJointMotion::Locked;
    joint.AngularZMotion = eng::ConfigurableJointMotion::Locked;
    auto& grabbable = slide.AddComponent<Orvo::Grabbable>();
    grabbable.GrabMechanic = Orvo::GrabType::Precise;
    grabbable.ParentToHands = false;
    grabbable.OtherGrabbableMustBeGrabbed = &gunGrabbable;
    slide.AddComponent<eng::AudioSource>().Clip = PropsRig::Clip("Racking", 0.4f);
    auto& weaponSlide = slide.AddComponent<Orvo::WeaponSlide>();
    weaponSlide.LockedBackSound = PropsRig::Clip("SlideLock");
    weaponSlide.SlideReleaseSound = PropsRig::Clip("SlideRelease");
}

// The well: a trigger box below the grip, its y axis the magazine's way in, with a grab area from
// which a hand takes the magazine while the gun is held.
void AddWell(eng::Scene& scene, eng::GameObject& gun, Orvo::Grabbable& gunGrabbable) {
    // In the gun's space the well reaches from -0.12 to -0.04 in y, 2 cm up into the gun's box.
    // The grab sphere, centred at -0.10, reaches from -0.15 to -0.05.
    eng::GameObject& well = AddChild(scene, gun, "MagazineWell", {0.0f, -0.08f, 0.0f});
    auto& volume = well.AddComponent<eng::BoxCollider>();
    volume.IsTrigger = true;
    volume.Size = {0.03f, 0.08f, 0.05f};
    auto& magazineSlide = well.AddComponent<Orvo::MagazineSlide>();
    magazineSlide.AttachedWeapon = &gunGrabbable;
    magazineSlide.ClipAttachSound = PropsRig::Clip("ClipAttach");
    magazineSlide.ClipDetachSound = PropsRig::Clip("ClipDetach");
    eng::GameObject& area = AddChild(scene, well, "ClipArea", {0.0f, -0.02f, 0.0f});
    auto& areaVolume = area.AddComponent<eng::SphereCollider>();
    areaVolume.IsTrigger = true;
    areaVolume.Radius = 0.05f;
    area.AddComponent<Orvo::GrabberArea>();
}

} // namespace

PropsRig::PropsRig() : GrabRig(true) {
    // Comes before a template can be loaded from the store added below, as a template may hold
    // components of these libraries' types.
    RegisterModules(eng::TypeRegistry::Global());
    auto backend = std::make_unique<eng::NullAudioBackend>();
    audio = backend.get();
    scene->AddSystem<eng::AudioSystem>(std::move(backend));
    resources = &scene->AddSystem(std::make_shared<eng::ResourceStore>(eng::ResourceStore::DefaultAssetsRoot()));
    scene->CreateObject("VRUtils").AddComponent<Orvo::VRUtils>();
}

eng::GameObject& PropsRig::Place(const std::string& templateName, eng::Vec3 position, eng::Quat rotation) {
    std::string error;
    // The store's own message is passed on, so a failing test tells why the template did not load.
    eng::GameObject* original = resources->LoadTemplate(templateName, error);
    if (!original) throw std::runtime_error(error);
    eng::GameObject* copy = eng::Instantiate(*original, *scene, position, rotation);
    if (!copy) throw std::runtime_error("could not place " + templateName);
    return *copy;
}

Orvo::RaycastWeapon& PropsRig::AddGun(const std::string& name, eng::Vec3 position, GunBuild build,
                                      const std::function<void(Orvo::RaycastWeapon&)>& configure) {
    eng::GameObject& go = scene->CreateObject(name);
    // Kept inactive until the parts, the references between them and the caller's settings are in
    // place; the components wake at SetActive(true) with the final values.
    go.SetActive(false);
    go.GetTransform().SetPosition(position);
    go.AddComponent<eng::BoxCollider>().Size = {0.04f, 0.12f, 0.2f};
    auto& body = go.AddComponent<eng::Rigidbody>();
    auto& grabbable = go.AddComponent<Orvo::Grabbable>();
    grabbable.GrabMechanic = Orvo::GrabType::Precise;
    grabbable.GrabPhysics = build.physics;
    grabbable.CanBeDropped = true;
    auto& gun = go.AddComponent<Orvo::RaycastWeapon>();
    gun.MuzzlePointTransform = &AddChild(*scene, go, "Muzzle", {0.0f, MuzzleUp, MuzzleAhead}).GetTransform();
    gun.EjectPointTransform = &AddChild(*scene, go, "EjectPoint", {0.03f, MuzzleUp, 0.0f}).GetTransform();
    gun.MuzzleFlashObject = &AddChild(*scene, go, "MuzzleFlash", {0.0f, MuzzleUp, MuzzleAhead});
    gun.GunShotSound = Clip("GunShot");
    gun.EmptySound = Clip("Empty");
    if (build.slide) {
        AddSlide(*scene, go, body, grabbable);
        gun.SlideTransform = &Child(go, "Slide");
    }
    if (build.well) AddWell(*scene, go, grabbable);
    // Last before waking, so a caller can override what was set above. The default is an empty
    // function, which would throw if called, hence the check.
    if (configure) configure(gun);
    go.SetActive(true);
    return gun;
}

Orvo::WeaponSlide& PropsRig::SlideOf(const Orvo::RaycastWeapon& gun) {
    return *Child(gun.GetGameObject(), "Slide").GetComponent<Orvo::WeaponSlide>();
}

Orvo::MagazineSlide& PropsRig::WellOf(const Orvo::RaycastWeapon& gun) {
    return *Child(gun.GetGameObject(), "MagazineWell").GetComponent<Orvo::MagazineSlide>();
}

eng::Transform& PropsRig::MuzzleOf(const Orvo::RaycastWeapon& gun) { return Child(gun.GetGameObject(), "Muzzle"); }

Orvo::Grabbable& PropsRig::AddMagazine(const std::string& name, eng::Vec3 position, int rounds) {
    eng::GameObject& go = scene->CreateObject(name);
    go.SetActive(false);
    go.GetTransform().SetPosition(position);
    go.AddComponent<eng::BoxCollider>().Size = {0.025f, 0.1f, 0.04f};
    go.AddComponent<eng::Rigidbody>().Mass = 0.2f;
    auto& grabbable = go.AddComponent<Orvo::Grabbable>();
    grabbable.GrabMechanic = Orvo::GrabType::Precise;
    grabbable.GrabPhysics = Orvo::GrabPhysics::Kinematic;
    grabbable.ParentToHands = false;
    for (int i = 0; i < rounds; ++i) {
        // Rounds are stacked downwards 8 mm apart: the first at 0.04, the sixth at 0, the twelfth
        // at -0.048, just inside the 0.1 m tall box. More than twelve would hang out below it.
        AddChild(*scene, go, "Round", {0.0f, 0.04f - 0.008f * static_cast<float>(i), 0.0f}).AddComponent<Orvo::Bullet>();
    }
    go.SetActive(true);
    return grabbable;
}

void PropsRig::Load(Orvo::RaycastWeapon& gun, int rounds) {
    eng::Scene& scene = gun.GetScene();
    // Adds to the rounds already there and needs nothing of the gun but its scene and transform,
    // so AddGun's configure can call it before the gun wakes. Zero rounds add nothing.
    for (int i = 0; i < rounds; ++i) scene.CreateObject("Bullet", &gun.GetTransform()).AddComponent<Orvo::Bullet>();
}

Orvo::Damageable& PropsRig::AddTarget(const std::string& name, eng::Vec3 position, eng::Vec3 size, float health) {
    eng::GameObject& go = AddWall(name, position, size);
    auto& target = go.AddComponent<Orvo::Damageable>();
    target.Health = health;
    return target;
}

eng::GameObject& PropsRig::AddTemplate(const std::string& name) { return templates.CreateObject(name); }

eng::GameObject& PropsRig::CasingTemplate() {
    eng::GameObject& casing = AddTemplate("BulletCasing");
    casing.AddComponent<eng::BoxCollider>().Size = {0.01f, 0.01f, 0.025f};
    casing.AddComponent<eng::Rigidbody>().Mass = 0.01f;
    return casing;
}

eng::GameObject& PropsRig::ProjectileTemplate() {
    // Each call makes a new template, so a test that changes one does not change the next. Without
    // gravity the copies fly straight, which lets tests place targets level with the muzzle.
    eng::GameObject& round = AddTemplate("Projectile");
    round.AddComponent<eng::SphereCollider>().Radius = 0.01f;
    auto& body = round.AddComponent<eng::Rigidbody>();
    body.Mass = 0.01f;
    body.UseGravity = false;
    round.AddComponent<Orvo::Projectile>();
    return round;
}

eng::GameObject& PropsRig::ImpactTemplate() {
    eng::GameObject& effect = AddTemplate("BulletImpact");
    effect.AddComponent<eng::AudioSource>().Clip = Clip("Impact");
    auto& hole = effect.AddComponent<Orvo::BulletHole>();
    // The child takes its name from BulletHole itself, so the two cannot drift apart.
    eng::GameObject& decal = templates.CreateObject(std::string(Orvo::BulletHole::DecalName), &effect.GetTransform());
    decal.GetTransform().SetLocalScale({0.02f, 0.02f, 0.001f});
    hole.BulletHoleDecal = &decal.GetTransform();
    return effect;
}

void PropsRig::HoldIn(GrabHand& hand, Orvo::Grabbable& item) {
    // The item is not moved: the controller goes to the item's origin. The grip is left closed
    // afterwards, so the hand must be free before the call and is taken after it.
    hand.controller->SetPosition(item.GetTransform().GetPosition());
    Step();
    SetGrip(hand, 1.0f);
    Step(2);
    if (!item.BeingHeld()) throw std::runtime_error(item.GetGameObject().GetName() + " was not taken");
}

void PropsRig::HoldInRightHand(Orvo::Grabbable& item) { HoldIn(right, item); }
void PropsRig::HoldInLeftHand(Orvo::Grabbable& item) { HoldIn(left, item); }

// Sets the button on the simulated device without running a frame; the caller has to step the rig
// for it to take effect.
void PropsRig::PressButton1(bool down) { right.device->SetFeature(eng::XRFeature::PrimaryButton, down); }
void PropsRig::PressButton2(bool down) { right.device->SetFeature(eng::XRFeature::SecondaryButton, down); }

std::shared_ptr<const eng::AudioClip> PropsRig::Clip(const std::string& name, float seconds) {
    // One channel at 1000 samples a second, so the default 0.5 s gives 500 samples. The name
    // matters most, as Played finds clips by it.
    return eng::AudioClip::Create(name, 1, 1000, std::vector<float>(static_cast<std::size_t>(seconds * 1000.0f), 0.25f));
}

int PropsRig::Played(const std::string& clip) const {
    int count = 0;
    for (const eng::AudioPlayRecord& r : audio->GetRecords()) count += r.Clip == clip ? 1 : 0;
    return count;
}

int PropsRig::Count(const std::string& name) const {
    int count = 0;
    // Looks at the scene's roots alone and by exact name: children, such as a magazine's rounds,
    // are not counted, and an instance has to be asked for with its "(Clone)" ending.
    for (eng::Transform* root : scene->GetRoots()) count += root->GetGameObject().GetName() == name ? 1 : 0;
    return count;
}

} // namespace testing_support
