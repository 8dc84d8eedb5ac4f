#pragma once
// Keeps the world's entries and their components in step around each physics step: before it, the
// components' changed settings and moved transforms go into Bullet; after it, the dynamic bodies' poses
// go back into their transforms; between steps, interpolated bodies are blended for display.
//
// Sleeping bodies are not written back.

namespace eng {
struct Clock;
} // namespace eng

namespace eng::bullet {

class BulletWorld;
struct BodyEntry;

class PoseSync {
public:
    explicit PoseSync(BulletWorld& world) : world_(world) {}

    // Takes changed body settings; marks colliders whose shape, material, trigger flag or placement on
    // their body changed for a rebuild, and those whose layer changed for refiltering.
    void RefreshSettings();
    // Moved transforms and kinematic moves into the bodies and the colliders' own objects.
    void SyncPoses();
    // The bodies' poses after the step into their transforms.
    void WriteBack();
    void Interpolate(const Clock& clock);

private:
    // After the body's transform was set from the physics: its colliders have not moved against it.
    static void TookPose(BodyEntry& body);

    BulletWorld& world_;
};

} // namespace eng::bullet
