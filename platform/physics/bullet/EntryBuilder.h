#pragma once
// Builds the Bullet objects of the world's entries from their components: a collider's own collision
// object, and a rigid body with the shape its solid colliders make (one shape, or a compound around the
// centre of mass). Rebuilding a body takes its joints down; the world makes them again.

namespace eng::bullet {

class BulletWorld;
struct BodyEntry;
struct ColliderEntry;

class EntryBuilder {
public:
    explicit EntryBuilder(BulletWorld& world) : world_(world) {}

    void BuildCollider(ColliderEntry& entry);
    void BuildBody(BodyEntry& entry);

private:
    // Gives the body its compound or single shape from its solids (built already); null: the empty shape.
    void BuildBodyShape(BodyEntry& entry);

    BulletWorld& world_;
};

} // namespace eng::bullet
