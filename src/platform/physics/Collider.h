// Collider components: box, sphere, capsule and convex mesh. They follow their object's
// transform every physics step; their shape and trigger flag change through setters so the
// world hears of it.
#pragma once
#include "platform/core/Component.h"
#include "platform/core/Math.h"

#include <cstdint>
#include <vector>

class btCollisionObject;
class btCollisionShape;

namespace platform {

class PhysicsWorld;
class VoxelLattice;
class Rigidbody;

class Collider : public Component {
  public:
    enum class Kind { Box, Sphere, Capsule, Mesh, Character };

    Collider();
    Collider(const Collider& other);
    ~Collider() override;

    Kind kind() const { return kind_; }
    /// Triggers are found by queries (unless asked not to) but never collide.
    bool isTrigger() const { return isTrigger_; }
    void SetTrigger(bool trigger);
    /// Offset of the shape from the object's origin, in the object's local space.
    vec3 center() const { return center_; }
    void SetCenter(vec3 c);
    /// Query tie-break: unique, increasing in creation order (copies get new ids).
    uint64_t id() const { return id_; }
    /// The rigid body driving this collider, if any (on the same object).
    Rigidbody* attachedRigidbody() const;
    /// The voxel lattice this collider was registered with, if any.
    VoxelLattice* lattice() const { return lattice_; }

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void RemapReferences(const CloneMap& map) override;

  protected:
    explicit Collider(Kind kind);
    /// Tells the world that this object's physics must be rebuilt before the next use.
    void Changed();

  private:
    friend class PhysicsWorld;
    friend class VoxelLattice;

    Kind kind_ = Kind::Box;
    bool isTrigger_ = false;
    vec3 center_{0.0f};
    uint64_t id_ = 0;
    VoxelLattice* lattice_ = nullptr; // not owned
    // World-side state, owned by the world.
    PhysicsWorld* world_ = nullptr;
    int dirtyIndex_ = -1; // its place in the world's list of changed components
    btCollisionObject* object_ = nullptr;
    btCollisionShape* shape_ = nullptr;
    Rigidbody* usedBy_ = nullptr; // the body simulating this shape
    vec3 builtScale_{1.0f};
    uint64_t placedStamp_ = 0; // the transform's placementStamp() when last placed
    int staticIndex_ = -1;
};

class BoxCollider : public Behaviour<BoxCollider, Collider> {
  public:
    BoxCollider() : Behaviour(Kind::Box) {}
    /// Full edge lengths in the object's local units.
    vec3 size() const { return size_; }
    void SetSize(vec3 s);

  private:
    vec3 size_{1.0f};
};

class SphereCollider : public Behaviour<SphereCollider, Collider> {
  public:
    SphereCollider() : Behaviour(Kind::Sphere) {}
    float radius() const { return radius_; }
    void SetRadius(float r);

  private:
    float radius_ = 0.5f;
};

/// A capsule along the object's local y axis; height includes both caps.
class CapsuleCollider : public Behaviour<CapsuleCollider, Collider> {
  public:
    CapsuleCollider() : Behaviour(Kind::Capsule) {}
    float radius() const { return radius_; }
    float height() const { return height_; }
    void SetRadius(float r);
    void SetHeight(float h);

  private:
    float radius_ = 0.5f;
    float height_ = 2.0f;
};

/// A convex hull of the given vertices (object-local). Always convex: the hull is what
/// collides and what queries see.
class MeshCollider : public Behaviour<MeshCollider, Collider> {
  public:
    MeshCollider() : Behaviour(Kind::Mesh) {}
    /// The hull's corners: the given vertices without repeats and without those inside.
    const std::vector<vec3>& vertices() const { return vertices_; }
    void SetVertices(std::vector<vec3> vertices);

  private:
    std::vector<vec3> vertices_;
};

} // namespace platform
