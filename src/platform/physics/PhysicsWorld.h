// The physics of one scene (module-private): the Bullet world for static colliders, triggers
// and rigid bodies, the voxel lattices, and the flying-voxel step. Components tell it what
// changed; it rebuilds those objects at one known point (the start of the next step or
// query), so nothing changes while the world steps.
#pragma once
#include "platform/physics/Physics.h"

#include <btBulletDynamicsCommon.h>

#include <memory>
#include <vector>

namespace platform {

class Scene;

class PhysicsWorld {
  public:
    PhysicsWorld();
    ~PhysicsWorld();
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    /// The world of a scene, made on first use; it lives as long as the program.
    static PhysicsWorld& Of(Scene& scene);
    static PhysicsWorld* Current();

    vec3 gravity{0.0f, -9.81f, 0.0f};
    /// Reused by the facade's single-answer queries, so they allocate nothing once warm.
    std::vector<RaycastHit> firstHitScratch;
    std::vector<Collider*> checkScratch;

    // --- Registration (components call these) ---
    /// The component's object is rebuilt before the next step or query.
    void MarkDirty(Component* c);
    /// Frees what belongs to this component at once (its object may be half destroyed).
    void Forget(Collider* c);
    void Forget(Rigidbody* rb);
    void AddLattice(VoxelLattice* lattice);
    void RemoveLattice(VoxelLattice* lattice);
    /// Applies every pending rebuild.
    void Flush();

    // --- Stepping ---
    void Step(float dt);
    /// Steps run so far.
    uint64_t stepCount() const { return steps_; }
    /// Static colliders placed again so far because their transform had changed.
    uint64_t staticsResynced() const { return staticsResynced_; }

    // --- Queries (input already checked by the facade) ---
    bool Raycast(vec3 origin, vec3 dir, float maxDistance, LayerMask mask, QueryTriggerInteraction triggers,
                 RaycastHit& hit);
    void SphereCast(vec3 origin, float radius, vec3 dir, float maxDistance, LayerMask mask,
                    QueryTriggerInteraction triggers, bool firstOnly, std::vector<RaycastHit>& out);
    /// everything = false: the Bullet world only.
    void Overlap(vec3 centre, float radius, LayerMask mask, QueryTriggerInteraction triggers,
                 std::vector<Collider*>& out, bool everything = true);

    // --- Bodies ---
    unsigned MoveCharacter(CharacterBody& body, vec3 motion);
    vec3 Velocity(const Rigidbody& rb) const;
    vec3 AngularVelocity(const Rigidbody& rb) const;
    void SetVelocity(Rigidbody& rb, vec3 v, vec3 w);
    void SetSleeping(Rigidbody& rb, bool sleeping);
    bool Sleeping(const Rigidbody& rb) const;
    void ApplyProperties(Rigidbody& rb);

    /// Objects in the Bullet world (tests: voxels registered with a lattice are never here).
    int bulletObjectCount() const;
    /// Bodies on the flying-voxel path, and how many of them are awake.
    int debrisCount() const;
    int awakeDebrisCount() const;

  private:
    struct Debris {
        Rigidbody* body = nullptr; // nullptr: free slot
        BoxCollider* box = nullptr;
        vec3 position{0.0f}; // of the box centre
        quat rotation{1, 0, 0, 0};
        vec3 velocity{0.0f}, angular{0.0f};
        vec3 half{0.5f};
        float bound = 0.87f; // radius of the sphere around the box
        vec3 centerOffset{0.0f}; // box centre in the object's local space, scaled
        vec3 invInertia{1.0f};   // body axes
        float invMass = 1;
        float restState = 0; // seconds spent slow while touching ground
        bool sleeping = false;
        bool gravity = true;
        float restitution = 0.3f, friction = 0.6f;
        uint64_t writtenStamp = 0; // the transform's placement stamp after the step wrote it
    };
    /// A static non-trigger collider as the flying-voxel step sees it, in world space.
    struct StaticShape {
        Collider::Kind kind;
        vec3 lo, hi; // bounds
        vec3 centre;
        glm::mat3 axes;   // box: world axes of the box
        vec3 half;        // box half extents; capsule: (radius, half segment, 0)
        float radius = 0; // sphere
        std::vector<vec4> planes; // convex hull: outward normal, offset (n.p <= w inside)
    };

    void Rebuild(GameObject* go);
    void TearDown(GameObject* go);
    void TearDownCollider(Collider* c);
    void TearDownBody(Rigidbody* rb);
    btCollisionShape* MakeShape(Collider& c, vec3 scale);
    void AddStatic(Collider* c, vec3 scale);
    void AddBulletBody(Rigidbody* rb, Collider* c, vec3 scale);
    void AddDebris(Rigidbody* rb, BoxCollider* box, vec3 scale);
    void SyncStatics();
    void SyncStaticsUnder(const Transform& t);
    void SyncStatic(Collider* c);
    void SyncBodiesIn();
    void WriteBodiesOut();
    void BuildStaticShapes();
    void StepDebris(float dt);
    bool CollideDebrisCorner(const Debris& d, const StaticShape& s, vec3 prev, vec3 now, vec3& normal, float& depth) const;
    void DebrisOverlap(vec3 centre, float radius, LayerMask mask, QueryTriggerInteraction triggers,
                       std::vector<Collider*>& out) const;
    /// radius 0: a ray. firstOnly: `out` holds just the nearest.
    void DebrisCast(vec3 origin, float radius, vec3 dir, float maxDistance, LayerMask mask,
                    QueryTriggerInteraction triggers, bool firstOnly, std::vector<RaycastHit>& out) const;
    /// Bullet objects in the mask whose grown bounds meet the segment, into candidates_.
    void Candidates(vec3 origin, vec3 dir, float length, float radius, LayerMask mask,
                    QueryTriggerInteraction triggers);
    /// Whether a sphere touches one Bullet object (exact for boxes, spheres and capsules).
    bool Touches(btCollisionObject* obj, vec3 centre, float radius);
    /// Exact first touch of a ray (r = 0) or swept sphere with one Bullet object.
    bool ShapeCast(btCollisionObject* obj, vec3 origin, vec3 dir, float maxT, float r, RaycastHit& hit);
    /// A finite length that reaches past everything in the Bullet world from `origin`.
    float BulletReach(vec3 origin, float radius) const;

    std::unique_ptr<btDefaultCollisionConfiguration> config_;
    std::unique_ptr<btCollisionDispatcher> dispatcher_;
    std::unique_ptr<btDbvtBroadphase> broadphase_;
    std::unique_ptr<btSequentialImpulseConstraintSolver> solver_;
    std::unique_ptr<btDiscreteDynamicsWorld> world_;
    std::unique_ptr<btSphereShape> querySphere_;
    std::unique_ptr<btCollisionObject> queryObject_;

    struct Listed {
        Component* component; // nullptr once forgotten
        int* index;           // the component's own note of its place here
    };
    std::vector<Listed> dirty_;
    void Unlist(int& index);
    std::vector<btCollisionObject*> candidates_;
    std::vector<Collider*> touching_;
    std::vector<RaycastHit> scratchHits_;
    std::vector<Collider*> latticeTouching_;
    /// Nearest voxel the character's capsule (centre, axis) meets moving `len` along `dir`,
    /// facing the motion; a voxel already inside the capsule (the boss moved into it) stops a
    /// motion towards its middle at once. False if none.
    bool CharacterLatticeHit(vec3 centre, vec3 axis, float radius, float halfHeight, vec3 dir, float len,
                             RaycastHit& hit);
    std::vector<GameObject*> rebuildScratch_;
    std::vector<Collider*> statics_;    // Bullet static colliders and characters, registration order
    std::vector<Rigidbody*> bodies_;    // Bullet rigid bodies, registration order
    std::vector<VoxelLattice*> lattices_;
    std::vector<Debris> debris_;
    std::vector<int> freeDebris_;
    int debrisLive_ = 0;

    struct Contact {
        vec3 r, n;     // corner from the centre, contact normal
        float target;  // normal speed the contact aims for (its bounce)
        float pushed;  // impulse accumulated this step
    };
    static constexpr int kMaxContacts = 16;
    Contact contact_[kMaxContacts];

    std::vector<StaticShape> staticShapes_;
    bool staticShapesDirty_ = true;
    // Uniform grid over x and z for the flying-voxel step.
    float gridCell_ = 4.0f;
    glm::ivec2 gridMin_{0}, gridDims_{0};
    std::vector<std::vector<int>> grid_;
    std::vector<int> unbounded_; // shapes too large for the grid, tested by every voxel

    Scene* scene_ = nullptr;
    std::vector<Transform*> movedScratch_;
    bool stepping_ = false;
    uint64_t steps_ = 0;
    uint64_t staticsResynced_ = 0;
};

} // namespace platform
