/*
 * Simulates one scene's colliders and rigid bodies and answers ray, sphere and character queries
 * against them. Changed components go on a dirty list, and Flush turns it into Bullet objects or
 * flying-voxel slots; steps, queries and character moves flush first so they see current shapes. A
 * step copies transforms into Bullet, simulates, writes the results back, then moves the flying
 * voxels against a separate copy of the solid static shapes. Queries merge Bullet's objects, the
 * lattices and the flying voxels. Scratch lists and the query sphere are shared members, so their
 * contents last only until the next use.
 */
#include "platform/physics/PhysicsWorld.h"

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/physics/Geometry.h"

#include <LinearMath/btConvexHullComputer.h>

#include <algorithm>
#include <cmath>
#include <unordered_map>

namespace platform {

namespace {

btVector3 Bt(vec3 v) { return {v.x, v.y, v.z}; }
vec3 Gl(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
btQuaternion Bt(quat q) { return {q.x, q.y, q.z, q.w}; }
// glm's constructor takes w first while Bullet's takes it last; swapping the order would give a
// wrong rotation without any compile error.
quat Gl(const btQuaternion& q) { return quat(q.w(), q.x(), q.y(), q.z()); }

// Makes a scale usable as a size: (-2, 0, 1) comes out as (2, 1e-6, 1), so a mirrored or flattened
// object still gets shapes with extents above zero.
vec3 AbsScale(const Transform& t) { return glm::max(glm::abs(t.lossyScale()), vec3(1e-6f)); }

// The filter shared by the Bullet queries. A body built without a collider has a null user
// pointer, so queries pass it by, and code that runs on accepted objects may use the pointer
// unchecked.
bool Accepts(const btCollisionObject* obj, LayerMask mask, QueryTriggerInteraction triggers) {
    auto* c = static_cast<Collider*>(obj->getUserPointer());
    if (!c || !c->gameObject()) return false;
    if (!Layers::Contains(mask, c->gameObject()->layer)) return false;
    return !(triggers == QueryTriggerInteraction::Ignore && c->isTrigger());
}

// Searches by address, so the list must be sorted by pointer value. Overlap returns id order,
// which is why SphereCast sorts its list again before calling this.
bool Contains(const std::vector<Collider*>& sorted, Collider* c) {
    return std::binary_search(sorted.begin(), sorted.end(), c);
}

// The order of hits in the results. Ids are unique, so two hits at equal distance on different
// colliders still sort the same way in each run; both hits need a collider set.
bool HitBefore(const RaycastHit& a, const RaycastHit& b) {
    if (a.distance != b.distance) return a.distance < b.distance;
    return a.collider->id() < b.collider->id();
}

bool IdBefore(const Collider* a, const Collider* b) { return a->id() < b->id(); }

// --- Bullet query callbacks ---

/// Bullet objects in the mask whose bounds meet a box.
struct BoundsCallback : btBroadphaseAabbCallback {
    LayerMask mask;
    QueryTriggerInteraction triggers;
    std::vector<btCollisionObject*>* out;
    bool process(const btBroadphaseProxy* proxy) override {
        auto* obj = static_cast<btCollisionObject*>(proxy->m_clientObject);
        if (Accepts(obj, mask, triggers)) out->push_back(obj);
        return true;
    }
};

/// Any contact at all between the query sphere and one object.
struct TouchCallback : btCollisionWorld::ContactResultCallback {
    bool touched = false;
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper*, int, int,
                             const btCollisionObjectWrapper*, int, int) override {
        // A contact point can carry a positive distance, which means a gap between the shapes;
        // zero or less means they really meet.
        if (cp.getDistance() <= 0) touched = true;
        return 0;
    }
};

/// Objects whose bounds, grown by the query radius, meet the segment: the candidates that
/// the exact tests below look at.
struct CandidateCallback : btBroadphaseRayCallback {
    LayerMask mask;
    QueryTriggerInteraction triggers;
    std::vector<btCollisionObject*>* out;
    CandidateCallback(const btVector3& from, const btVector3& to, LayerMask m, QueryTriggerInteraction t,
                      std::vector<btCollisionObject*>* o)
        : mask(m), triggers(t), out(o) {
        btVector3 span = to - from;
        // Normalizing a zero span would divide by zero. With a zero direction the length below is
        // 0 as well.
        btVector3 dir = span.fuzzyZero() ? btVector3(0, 0, 0) : span.normalized();
        for (int i = 0; i < 3; ++i) {
            // An axis the ray does not move along gets a huge finite inverse instead of infinity,
            // since infinity times a zero offset would put NaN into the box tests.
            m_rayDirectionInverse[i] = dir[i] == 0 ? btScalar(BT_LARGE_FLOAT) : btScalar(1) / dir[i];
            m_signs[i] = m_rayDirectionInverse[i] < 0;
        }
        // With a unit direction this is the segment's length, where the tree walk ends: span (3,
        // 0, 4) has direction (0.6, 0, 0.8) and gives 5.
        m_lambda_max = dir.dot(span);
    }
    bool process(const btBroadphaseProxy* proxy) override {
        auto* obj = static_cast<btCollisionObject*>(proxy->m_clientObject);
        if (Accepts(obj, mask, triggers)) out->push_back(obj);
        return true;
    }
};

/// Closest blocking hit for the character sweep: solid, in the mask, not itself, and only
/// surfaces it moves into (so it can slide away from what it already touches).
struct CharacterCallback : btCollisionWorld::ClosestConvexResultCallback {
    const btCollisionObject* self;
    LayerMask mask;
    btVector3 dir;
    // The direction is normalized here, so from and to must differ; MoveCharacter ends its loop
    // before sweeping a motion shorter than 1e-6.
    CharacterCallback(const btVector3& from, const btVector3& to, const btCollisionObject* s, LayerMask m)
        : ClosestConvexResultCallback(from, to), self(s), mask(m), dir((to - from).normalized()) {}
    // Replaces Bullet's group and mask test, so the layer mask decides what blocks. Triggers are
    // ignored here; lattice voxels are tested apart in CharacterLatticeHit.
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        auto* obj = static_cast<btCollisionObject*>(proxy->m_clientObject);
        return obj != self && Accepts(obj, mask, QueryTriggerInteraction::Ignore);
    }
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
        // Bullet may hand over the normal in the hit object's own frame; it must be turned into
        // world space before it can be compared with the sweep direction.
        btVector3 n = normalInWorldSpace ? r.m_hitNormalLocal
                                         : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        // Returning 1 without calling the base class leaves the closest fraction and the hit
        // object as they were, so the sweep carries on as if this surface were absent. Surfaces
        // parallel to the motion are dropped too.
        if (n.dot(dir) > -1e-4f) return 1;
        return ClosestConvexResultCallback::addSingleResult(r, normalInWorldSpace);
    }
};

// Owns one world per scene, keyed by the scene's address. The map holds pointers, so a reference
// returned by Of stays good when more scenes are added.
std::unordered_map<const Scene*, std::unique_ptr<PhysicsWorld>>& Registry() {
    static std::unordered_map<const Scene*, std::unique_ptr<PhysicsWorld>> worlds;
    return worlds;
}

// Every collider and body of an object is looked at on each rebuild: by role, never by a cast.
Collider* AsCollider(Component* c) {
    return c->engineRole() == Component::EngineRole::Collider ? static_cast<Collider*>(c) : nullptr;
}
Rigidbody* AsBody(Component* c) {
    return c->engineRole() == Component::EngineRole::Rigidbody ? static_cast<Rigidbody*>(c) : nullptr;
}

bool Finite(vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
bool Finite(quat q) { return Finite(vec3(q.x, q.y, q.z)) && std::isfinite(q.w); }

/// Where the shape of a collider sits: the object's placement moved by the scaled centre. A
/// placement that is not finite (a broken animation) would poison Bullet's tree: an object
/// created so sits at the origin, a moving one keeps its last sound placement.
btTransform ShapePlacement(const Collider& c, vec3 scale) {
    const Transform& t = c.gameObject()->transform;
    quat r = t.rotation();
    // With no rotation, position (5, 0, 0), centre (0, 1, 0) and scale (1, 2, 1) the shape sits at
    // (5, 2, 0). WriteBodiesOut undoes this same offset, so the two formulas must stay in step.
    vec3 p = t.position() + r * (c.center() * scale);
    // SyncStatic and SyncBodiesIn test the transform before they call, so for them a broken one
    // keeps the old placement; the identity is for shapes being built.
    if (!Finite(p) || !Finite(r)) return btTransform::getIdentity();
    return btTransform(Bt(r), Bt(p));
}

} // namespace

// --- World ---

PhysicsWorld::PhysicsWorld()
    : config_(std::make_unique<btDefaultCollisionConfiguration>()),
      dispatcher_(std::make_unique<btCollisionDispatcher>(config_.get())),
      broadphase_(std::make_unique<btDbvtBroadphase>()),
      solver_(std::make_unique<btSequentialImpulseConstraintSolver>()),
      world_(std::make_unique<btDiscreteDynamicsWorld>(dispatcher_.get(), broadphase_.get(), solver_.get(),
                                                       config_.get())),
      querySphere_(std::make_unique<btSphereShape>(1.0f)), queryObject_(std::make_unique<btCollisionObject>()) {
    world_->setGravity(Bt(gravity));
    // Static bounds change only when SyncStatics places a moved collider, which updates them.
    world_->setForceUpdateAllAabbs(false);
    // The query object borrows querySphere_. The radius is set right before each use, so no code
    // may count on the radius left by an earlier query.
    queryObject_->setCollisionShape(querySphere_.get());
}

PhysicsWorld::~PhysicsWorld() {
    // Listed components hold their place in dirty_. Setting it back to -1 keeps them from pointing
    // into a list that is about to go.
    for (const Listed& l : dirty_)
        if (l.component && l.index) *l.index = -1;
    // TearDownBody erases from bodies_ and TearDownCollider reorders statics_, so both loops run
    // over copies.
    for (Rigidbody* rb : std::vector<Rigidbody*>(bodies_)) TearDownBody(rb);
    for (Collider* c : std::vector<Collider*>(statics_)) TearDownCollider(c);
}

PhysicsWorld& PhysicsWorld::Of(Scene& scene) {
    // The lookup inserts an empty pointer for a scene met for the first time; the block below
    // fills it, so a world appears on first use.
    auto& w = Registry()[&scene];
    if (!w) {
        w = std::make_unique<PhysicsWorld>();
        w->scene_ = &scene;
    }
    return *w;
}

// Null when there is no current scene; otherwise it creates the scene's world if needed.
PhysicsWorld* PhysicsWorld::Current() {
    Scene* s = Scene::Current();
    return s ? &Of(*s) : nullptr;
}

// --- Registration ---

// Each component is listed once and knows its place, so forgetting one costs nothing even
// when a whole boss of listed voxels is destroyed at once.
void PhysicsWorld::MarkDirty(Component* c) {
    int* index = nullptr;
    if (auto* col = AsCollider(c)) {
        col->world_ = this;
        index = &col->dirtyIndex_;
    } else if (auto* rb = AsBody(c)) {
        rb->world_ = this;
        index = &rb->dirtyIndex_;
    }
    // A place of 0 or more means the component is already listed. A component that is neither
    // collider nor body has no place to check and may be listed twice; Flush merges such repeats
    // per object.
    if (index && *index >= 0) return;
    if (index) *index = static_cast<int>(dirty_.size());
    dirty_.push_back({c, index});
}

// Blanks the entry instead of erasing it, because erasing would shift the entries behind it and
// make their stored places wrong. Flush skips blanks.
void PhysicsWorld::Unlist(int& index) {
    if (index >= 0 && static_cast<size_t>(index) < dirty_.size()) dirty_[static_cast<size_t>(index)] = {};
    index = -1;
}

// Takes a collider out of the world for good. If it was the shape of a body, that body is listed
// again so the next Flush can give it another shape.
void PhysicsWorld::Forget(Collider* c) {
    Unlist(c->dirtyIndex_);
    if (Rigidbody* rb = c->usedBy_) {
        // The body goes first: Bullet still points at this collider's shape, which
        // TearDownCollider deletes.
        TearDownBody(rb);
        MarkDirty(rb); // rebuilt without this collider, if it lives on
    }
    TearDownCollider(c);
    c->world_ = nullptr;
}

void PhysicsWorld::Forget(Rigidbody* rb) {
    Unlist(rb->dirtyIndex_);
    TearDownBody(rb);
    rb->world_ = nullptr;
}

void PhysicsWorld::AddLattice(VoxelLattice* lattice) {
    lattice->world_ = this;
    // Adding a lattice twice keeps one entry; a second one would make each query ask it twice.
    if (std::find(lattices_.begin(), lattices_.end(), lattice) == lattices_.end()) lattices_.push_back(lattice);
}

void PhysicsWorld::RemoveLattice(VoxelLattice* lattice) {
    lattices_.erase(std::remove(lattices_.begin(), lattices_.end(), lattice), lattices_.end());
    lattice->world_ = nullptr;
}

// Turns the listed changes into fresh physics objects, one rebuild per object: a body and two
// colliders changed on the same object lead to a single Rebuild. With nothing listed it returns at
// once, so callers may use it freely.
void PhysicsWorld::Flush() {
    if (dirty_.empty()) return;
    rebuildScratch_.clear();
    for (const Listed& l : dirty_) {
        if (!l.component) continue; // forgotten since
        // The place is reset before the list is emptied; otherwise a later MarkDirty would take
        // the component for still listed and drop the change.
        if (l.index) *l.index = -1;
        if (l.component->gameObject()) rebuildScratch_.push_back(l.component->gameObject());
    }
    // Emptied before the rebuilds, so a component marked from here on starts a new entry instead
    // of being wiped.
    dirty_.clear();
    // Creation order keeps Bullet's insertion order, and so the simulation, reproducible.
    std::sort(rebuildScratch_.begin(), rebuildScratch_.end(),
              [](const GameObject* a, const GameObject* b) { return a->id() < b->id(); });
    // Removes neighbours that are equal, which works because the sort by id has put repeats of one
    // object side by side.
    rebuildScratch_.erase(std::unique(rebuildScratch_.begin(), rebuildScratch_.end()), rebuildScratch_.end());
    for (GameObject* go : rebuildScratch_) Rebuild(go);
}

// Bodies are removed before colliders, because a Bullet body uses the shape its collider owns and
// that shape is deleted in the second pass.
void PhysicsWorld::TearDown(GameObject* go) {
    for (auto& comp : go->components())
        if (auto* rb = AsBody(comp.get())) TearDownBody(rb);
    for (auto& comp : go->components())
        if (auto* c = AsCollider(comp.get())) TearDownCollider(c);
}

// Builds an object's physics from scratch. An inactive or destroyed object stays torn down.
// Without an enabled body its colliders become statics; with one, the first collider that is not a
// character becomes the body's shape. Velocities survive because TearDownBody stores them in the
// component.
void PhysicsWorld::Rebuild(GameObject* go) {
    TearDown(go);
    if (!go->activeInHierarchy() || go->destroyed()) return;
    Rigidbody* rb = nullptr;
    Collider* first = nullptr;
    int solids = 0;
    for (auto& comp : go->components()) {
        if (auto* r = AsBody(comp.get())) {
            // The first enabled body wins; further ones on the same object stay without a
            // simulated body.
            if (r->isActiveAndEnabled() && !rb) rb = r;
        } else if (auto* c = AsCollider(comp.get())) {
            // Lattice colliders are answered by their lattice, so a Bullet object as well would
            // report the same voxel twice.
            if (!c->isActiveAndEnabled() || c->lattice_) continue;
            c->world_ = this;
            if (c->kind() == Collider::Kind::Character) continue;
            if (!first) first = c;
            ++solids;
        }
    }
    for (auto& comp : go->components()) {
        auto* c = AsCollider(comp.get());
        if (!c || !c->isActiveAndEnabled() || c->lattice_) continue;
        vec3 scale = AbsScale(go->transform);
        // A character gets its own kinematic object even when the object also has a rigid body.
        if (c->kind() == Collider::Kind::Character) AddStatic(c, scale);
        else if (!rb) AddStatic(c, scale);
    }
    if (!rb) return;
    vec3 scale = AbsScale(go->transform);
    // The light flying-voxel path takes just one solid box: a debris body with two boxes, a sphere
    // or a trigger goes to Bullet. The count of 1 also guarantees that first is not null.
    if (rb->debris_ && solids == 1 && first->kind() == Collider::Kind::Box && !first->isTrigger())
        AddDebris(rb, static_cast<BoxCollider*>(first), scale);
    else
        AddBulletBody(rb, first, scale); // further colliders of a body are not simulated
}

// Builds a Bullet shape with the scale baked in, so a change of scale needs a new shape. The
// caller owns the result; TearDownCollider deletes it.
btCollisionShape* PhysicsWorld::MakeShape(Collider& c, vec3 s) {
    switch (c.kind()) {
    case Collider::Kind::Box: {
        // Bullet wants half extents: size 1 at scale 2 gives 1. The floor keeps a box with a zero
        // edge from becoming degenerate.
        vec3 half = glm::max(0.5f * static_cast<BoxCollider&>(c).size() * s, vec3(1e-4f));
        auto* box = new btBoxShape(Bt(half));
        // A Bullet box keeps its margin inside the half extents, so a thin box needs a smaller
        // one: a smallest half extent of 0.05 gives 0.01, and 0.2 or more gives the full 0.04.
        box->setMargin(std::min(0.04f, 0.2f * std::min({half.x, half.y, half.z})));
        return box;
    }
    case Collider::Kind::Sphere:
        // A sphere stays a sphere under uneven scale and takes the largest axis: radius 0.5 at
        // scale (1, 3, 2) becomes 1.5.
        return new btSphereShape(std::max(1e-4f, static_cast<SphereCollider&>(c).radius() * std::max({s.x, s.y, s.z})));
    case Collider::Kind::Capsule:
    case Collider::Kind::Character: {
        float r, h;
        if (c.kind() == Collider::Kind::Capsule) {
            r = static_cast<CapsuleCollider&>(c).radius();
            h = static_cast<CapsuleCollider&>(c).height();
        } else {
            r = static_cast<CharacterBody&>(c).radius();
            h = static_cast<CharacterBody&>(c).height();
        }
        r = std::max(1e-4f, r * std::max(s.x, s.z));
        h = h * s.y;
        // Bullet's capsule height leaves out the caps. Radius 0.5 and height 2 at scale (1, 2, 3)
        // give radius 1.5 and total height 4, so 1 is passed. A height below the diameter gives 0,
        // which is a sphere.
        return new btCapsuleShape(r, std::max(0.0f, h - 2 * r));
    }
    case Collider::Kind::Mesh: {
        auto& verts = static_cast<MeshCollider&>(c).vertices();
        // A mesh without vertices still needs a valid shape, so it gets a tiny sphere.
        if (verts.empty()) return new btSphereShape(1e-3f);
        auto* hull = new btConvexHullShape();
        // Passing false skips the bounds update for each point; the call after the loop does it
        // once. Without that call the hull would keep stale bounds.
        for (vec3 v : verts) hull->addPoint(Bt(v * s), false);
        hull->recalcLocalAabb();
        // Unlike a box, a hull carries its margin outside its points, so the collision surface
        // stands this far off the mesh.
        hull->setMargin(0.005f);
        return hull;
    }
    }
    return new btSphereShape(1e-3f);
}

// Makes the Bullet object for a collider that no body drives, and lists it in statics_. Characters
// come here too but are flagged kinematic.
void PhysicsWorld::AddStatic(Collider* c, vec3 scale) {
    c->shape_ = MakeShape(*c, scale);
    c->builtScale_ = scale;
    auto* obj = new btCollisionObject();
    obj->setCollisionShape(c->shape_);
    // The scene reports moves of watched transforms, and SyncStaticsUnder stops at unwatched ones;
    // without this call the collider would stay where it was built.
    c->gameObject()->transform.WatchPlacement();
    // Remembers which placement was used, so SyncStatic does no work until the transform's stamp
    // changes.
    c->placedStamp_ = c->gameObject()->transform.placementStamp();
    obj->setWorldTransform(ShapePlacement(*c, scale));
    obj->setUserPointer(c);
    int flags = btCollisionObject::CF_STATIC_OBJECT;
    if (c->kind() == Collider::Kind::Character) flags = btCollisionObject::CF_KINEMATIC_OBJECT;
    // A trigger stays in Bullet's tree, where queries find it, but pushes nothing.
    if (c->isTrigger()) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    obj->setCollisionFlags(flags);
    // Bullet refreshes the bounds of every active object each step; a static one is never
    // simulated, so inactive it keeps its bounds until it moves. The character stays active
    // so that it wakes the bodies it walks into.
    if (c->kind() != Collider::Kind::Character) obj->forceActivationState(ISLAND_SLEEPING);
    // Leaving the static group out of the mask keeps statics, triggers and characters from forming
    // pairs with each other. Characters meet walls through the sweep in MoveCharacter instead.
    world_->addCollisionObject(obj, btBroadphaseProxy::StaticFilter,
                               btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter);
    c->object_ = obj;
    c->staticIndex_ = static_cast<int>(statics_.size());
    statics_.push_back(c);
    // Flying voxels ignore triggers and characters, so adding one of those does not call for new
    // static shapes.
    if (!c->isTrigger() && c->kind() != Collider::Kind::Character) staticShapesDirty_ = true;
}

// Removes what was built for a collider and may be called when nothing was. It also frees a shape
// used by a body, so that body must already be torn down.
void PhysicsWorld::TearDownCollider(Collider* c) {
    if (c->object_) {
        world_->removeCollisionObject(c->object_);
        delete c->object_;
        c->object_ = nullptr;
        if (!c->isTrigger()) staticShapesDirty_ = true;
    }
    if (c->staticIndex_ >= 0) {
        int i = c->staticIndex_;
        // Fills the gap with the last entry so removal takes constant time: taking out place 1 of
        // 4 moves the entry from place 3 to 1 and corrects its stored index.
        statics_[i] = statics_.back();
        statics_[i]->staticIndex_ = i;
        statics_.pop_back();
        // Must come after the swap: when the collider is itself the last entry, the swap has just
        // written its old place back.
        c->staticIndex_ = -1;
    }
    delete c->shape_;
    c->shape_ = nullptr;
}

// Gives a rigid body a full Bullet body. Without a collider it gets a small sphere of its own and
// no contact response, so it falls and moves but pushes nothing.
void PhysicsWorld::AddBulletBody(Rigidbody* rb, Collider* c, vec3 scale) {
    btCollisionShape* shape;
    if (c) {
        c->shape_ = MakeShape(*c, scale);
        c->builtScale_ = scale;
        c->usedBy_ = rb;
        shape = c->shape_;
    } else {
        rb->ownShape_ = new btSphereShape(0.05f);
        shape = rb->ownShape_;
    }
    // Bullet treats a mass of 0 as not moved by forces, which is what a kinematic body needs.
    float mass = rb->isKinematic_ ? 0.0f : rb->mass_;
    btVector3 inertia(0, 0, 0);
    if (mass > 0) shape->calculateLocalInertia(mass, inertia);
    // The null motion state means Bullet neither reads nor writes transforms by itself;
    // SyncBodiesIn and WriteBodiesOut do both.
    btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, shape, inertia);
    info.m_friction = rb->friction_;
    info.m_restitution = rb->restitution_;
    info.m_startWorldTransform = c ? ShapePlacement(*c, scale)
                                   : btTransform(Bt(rb->transform()->rotation()), Bt(rb->transform()->position()));
    auto* body = new btRigidBody(info);
    body->setUserPointer(c);
    int flags = body->getCollisionFlags();
    if (rb->isKinematic_) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
    if (!c || c->isTrigger()) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    body->setCollisionFlags(flags);
    // A kinematic body moves without having a velocity of its own, so Bullet would put it to
    // sleep; kept active, it goes on affecting the bodies it touches.
    if (rb->isKinematic_) body->setActivationState(DISABLE_DEACTIVATION);
    // The flag has to be set before addRigidBody, which gives a body the world's gravity unless
    // the flag forbids it.
    if (!rb->useGravity_) body->setFlags(body->getFlags() | BT_DISABLE_WORLD_GRAVITY);
    world_->addRigidBody(body);
    if (!rb->useGravity_) body->setGravity(btVector3(0, 0, 0));
    rb->body_ = body;
    rb->world_ = this;
    if (!rb->isKinematic_) {
        // Restores the motion saved by TearDownBody, so changing a collider in flight does not
        // stop the body.
        body->setLinearVelocity(Bt(rb->velocity_));
        body->setAngularVelocity(Bt(rb->angularVelocity_));
        if (rb->sleeping_) body->setActivationState(ISLAND_SLEEPING);
    }
    // SyncBodiesIn compares against these values; starting them at the current transform keeps the
    // first step from taking the body for moved.
    rb->writtenPosition_ = rb->transform()->position();
    rb->writtenRotation_ = rb->transform()->rotation();
    bodies_.push_back(rb);
}

// Puts a single-box body on the flying-voxel path, where it gets a slot in debris_ instead of a
// Bullet body.
void PhysicsWorld::AddDebris(Rigidbody* rb, BoxCollider* box, vec3 scale) {
    int slot;
    if (!freeDebris_.empty()) {
        // Freed slots are used again and debris_ does not shrink, so debrisSlot_ stays valid. Code
        // keeps the slot number, not a pointer, because growing the vector can move its elements.
        slot = freeDebris_.back();
        freeDebris_.pop_back();
    } else {
        slot = static_cast<int>(debris_.size());
        debris_.emplace_back();
    }
    Debris& d = debris_[slot];
    // Clears what the slot's last user left behind, such as its rest time.
    d = Debris{};
    d.body = rb;
    d.box = box;
    const Transform& t = rb->gameObject()->transform;
    d.half = glm::max(0.5f * box->size() * scale, vec3(1e-4f));
    // The radius of a sphere around the box, used by queries to reject far voxels before the exact
    // test.
    d.bound = glm::length(d.half);
    d.centerOffset = box->center() * scale;
    d.rotation = t.rotation();
    // The slot stores the centre of the box, not the object's origin; StepDebris subtracts the
    // rotated offset when it writes the transform.
    d.position = t.position() + d.rotation * d.centerOffset;
    d.velocity = rb->velocity_;
    d.angular = rb->angularVelocity_;
    // Divides by the mass, so a body on this path needs a mass above zero.
    d.invMass = 1.0f / rb->mass_;
    vec3 h2 = d.half * d.half;
    // The inertia of a solid box written with half extents: a unit cube of mass 3 has 0.25 for
    // each squared half extent, so each axis gets 3 / 3 * 0.5 = 0.5.
    vec3 inertia = rb->mass_ / 3.0f * vec3(h2.y + h2.z, h2.x + h2.z, h2.x + h2.y);
    d.invInertia = 1.0f / glm::max(inertia, vec3(1e-9f));
    d.sleeping = rb->sleeping_;
    d.gravity = rb->useGravity_;
    d.restitution = rb->restitution_;
    d.friction = rb->friction_;
    // StepDebris takes a different stamp as a sign that something else moved the object, so the
    // slot starts with the current one.
    d.writtenStamp = t.placementStamp();
    rb->debrisSlot_ = slot;
    rb->world_ = this;
    box->usedBy_ = rb;
    ++debrisLive_;
}

// Ends the simulation of a body on either path and does nothing if it has none. Velocity and sleep
// state are copied back to the component first, so that getters and a later rebuild go on from
// them.
void PhysicsWorld::TearDownBody(Rigidbody* rb) {
    if (rb->body_) {
        btRigidBody* body = rb->body_;
        if (!rb->isKinematic_) {
            rb->velocity_ = Gl(body->getLinearVelocity());
            rb->angularVelocity_ = Gl(body->getAngularVelocity());
            rb->sleeping_ = body->getActivationState() == ISLAND_SLEEPING;
        }
        world_->removeRigidBody(body);
        // The collider is unhooked but keeps its shape, which it owns; the body's own shape exists
        // just when there was no collider.
        if (auto* c = static_cast<Collider*>(body->getUserPointer())) c->usedBy_ = nullptr;
        delete body;
        rb->body_ = nullptr;
        delete rb->ownShape_;
        rb->ownShape_ = nullptr;
        bodies_.erase(std::remove(bodies_.begin(), bodies_.end(), rb), bodies_.end());
    }
    if (rb->debrisSlot_ >= 0) {
        Debris& d = debris_[rb->debrisSlot_];
        rb->velocity_ = d.velocity;
        rb->angularVelocity_ = d.angular;
        rb->sleeping_ = d.sleeping;
        if (d.box) d.box->usedBy_ = nullptr;
        // A null body marks the slot as free; stepping, counting and queries skip it until
        // AddDebris hands it out again.
        d.body = nullptr;
        d.box = nullptr;
        freeDebris_.push_back(rb->debrisSlot_);
        rb->debrisSlot_ = -1;
        --debrisLive_;
    }
}

int PhysicsWorld::bulletObjectCount() const { return world_->getNumCollisionObjects(); }
int PhysicsWorld::debrisCount() const { return debrisLive_; }
int PhysicsWorld::awakeDebrisCount() const {
    int n = 0;
    for (auto& d : debris_) n += d.body && !d.sleeping;
    return n;
}

// --- Body state ---

vec3 PhysicsWorld::Velocity(const Rigidbody& rb) const {
    if (rb.body_) return Gl(rb.body_->getLinearVelocity());
    if (rb.debrisSlot_ >= 0) return debris_[rb.debrisSlot_].velocity;
    return rb.velocity_;
}

vec3 PhysicsWorld::AngularVelocity(const Rigidbody& rb) const {
    if (rb.body_) return Gl(rb.body_->getAngularVelocity());
    if (rb.debrisSlot_ >= 0) return debris_[rb.debrisSlot_].angular;
    return rb.angularVelocity_;
}

// Sets both velocities and wakes the body. A kinematic body ignores them, and without a Bullet
// body or slot the call changes nothing.
void PhysicsWorld::SetVelocity(Rigidbody& rb, vec3 v, vec3 w) {
    if (rb.body_) {
        if (rb.isKinematic_) return;
        rb.body_->setLinearVelocity(Bt(v));
        rb.body_->setAngularVelocity(Bt(w));
        // A sleeping body is not integrated, so the new velocity would have no effect until
        // something else woke it.
        rb.body_->activate(true);
    } else if (rb.debrisSlot_ >= 0) {
        Debris& d = debris_[rb.debrisSlot_];
        d.velocity = v;
        d.angular = w;
        d.sleeping = false;
        // Rest time starts over; otherwise a voxel that had almost fallen asleep could stop again
        // right after being pushed.
        d.restState = 0;
    }
}

void PhysicsWorld::SetSleeping(Rigidbody& rb, bool sleeping) {
    if (rb.body_ && !rb.isKinematic_) {
        if (sleeping) {
            // Sleeping bodies keep their stored velocity, so it is cleared here and a later
            // wake-up starts from standstill.
            rb.body_->setLinearVelocity(btVector3(0, 0, 0));
            rb.body_->setAngularVelocity(btVector3(0, 0, 0));
            rb.body_->setActivationState(ISLAND_SLEEPING);
        } else {
            rb.body_->activate(true);
        }
    } else if (rb.debrisSlot_ >= 0) {
        Debris& d = debris_[rb.debrisSlot_];
        d.sleeping = sleeping;
        d.restState = 0;
        if (sleeping) d.velocity = d.angular = vec3(0.0f);
    }
}

bool PhysicsWorld::Sleeping(const Rigidbody& rb) const {
    if (rb.body_) return rb.body_->getActivationState() == ISLAND_SLEEPING;
    if (rb.debrisSlot_ >= 0) return debris_[rb.debrisSlot_].sleeping;
    return rb.sleeping_;
}

void PhysicsWorld::ApplyProperties(Rigidbody& rb) {
    if (rb.body_) {
        btRigidBody* b = rb.body_;
        b->setRestitution(rb.restitution_);
        b->setFriction(rb.friction_);
        if (rb.useGravity_) {
            b->setFlags(b->getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
            // Bullet keeps a gravity value in each body, so changing the flag alone would leave
            // the old pull in place.
            b->setGravity(Bt(gravity));
        } else {
            b->setFlags(b->getFlags() | BT_DISABLE_WORLD_GRAVITY);
            b->setGravity(btVector3(0, 0, 0));
        }
        // Woken because a body at rest would otherwise not react, for example when gravity has
        // just been switched on.
        b->activate(true);
    } else if (rb.debrisSlot_ >= 0) {
        Debris& d = debris_[rb.debrisSlot_];
        d.gravity = rb.useGravity_;
        d.restitution = rb.restitution_;
        d.friction = rb.friction_;
        d.sleeping = false;
    }
}

// --- Stepping ---

void PhysicsWorld::Step(float dt) {
    Flush();
    stepping_ = true;
    if (Bt(gravity) != world_->getGravity()) {
        world_->setGravity(Bt(gravity));
        // Bullet's own setGravity passes the new value to active bodies only, so the sleeping ones
        // are given it here and have it when they wake.
        for (Rigidbody* rb : bodies_)
            if (rb->useGravity_ && !rb->isKinematic_) rb->body_->setGravity(Bt(gravity));
    }
    SyncStatics();
    SyncBodiesIn();
    // With 0 substeps Bullet advances by dt as given, without splitting or interpolating time; the
    // caller has to supply an even step.
    world_->stepSimulation(dt, 0);
    WriteBodiesOut();
    // Must come after SyncStatics, which raises the flag for moved colliders, and before
    // StepDebris, which reads the shapes. Several changes in a step cost one build.
    if (staticShapesDirty_) BuildStaticShapes();
    StepDebris(dt);
    stepping_ = false;
    ++steps_;
    Flush(); // shapes whose scale changed during the sync
}

// Almost every static collider (the arena's tiles) never moves. Their transforms are watched,
// so the scene lists the ones that changed (or whose ancestor did), and only the statics
// under those are looked at: a step at rest touches none of them.
void PhysicsWorld::SyncStatics() {
    // A world made without Of has no scene and so no list of moved transforms.
    if (!scene_) return;
    movedScratch_.clear();
    scene_->TakeMovedTransforms(movedScratch_);
    for (Transform* t : movedScratch_) SyncStaticsUnder(*t);
}

void PhysicsWorld::SyncStaticsUnder(const Transform& t) {
    // An unwatched transform ends the walk for its whole branch, so the ancestors of a static have
    // to count as watched too.
    if (!t.placementWatched()) return;
    GameObject* go = t.gameObject();
    for (auto& comp : go->components())
        if (auto* c = AsCollider(comp.get()); c && c->object_ && c->staticIndex_ >= 0) SyncStatic(c);
    for (auto& child : go->children()) SyncStaticsUnder(child->transform);
}

void PhysicsWorld::SyncStatic(Collider* c) {
    const Transform& t = c->gameObject()->transform;
    const uint64_t stamp = t.placementStamp();
    if (stamp == c->placedStamp_) return; // already placed under another moved transform
    c->placedStamp_ = stamp;
    ++staticsResynced_;
    vec3 scale = AbsScale(t);
    // The shape has its scale baked in, so it cannot just be moved. The collider is listed and the
    // Flush at the end of Step builds it anew.
    if (glm::any(glm::greaterThan(glm::abs(scale - c->builtScale_), vec3(1e-6f)))) {
        MarkDirty(c);
        return;
    }
    if (!Finite(t.position()) || !Finite(t.rotation())) return; // keeps its last sound placement
    btTransform placed = ShapePlacement(*c, scale);
    const btTransform& now = c->object_->getWorldTransform();
    // The stamp can change while the placement ends up the same. Leaving here saves a tree update
    // and, for solids, a rebuild of the shapes the flying voxels use.
    if (placed.getOrigin() == now.getOrigin() && placed.getBasis() == now.getBasis()) return;
    c->object_->setWorldTransform(placed);
    // The step does not refresh the bounds of inactive objects, so without this call queries and
    // bodies would look for the collider at its old place.
    world_->updateSingleAabb(c->object_);
    if (!c->isTrigger() && c->kind() != Collider::Kind::Character) staticShapesDirty_ = true;
}

// Carries transforms into Bullet. Kinematic bodies are placed on each step; a dynamic one only if
// its transform differs from what WriteBodiesOut last wrote, which means the game moved it.
void PhysicsWorld::SyncBodiesIn() {
    for (Rigidbody* rb : bodies_) {
        const Transform& t = rb->gameObject()->transform;
        vec3 p = t.position();
        quat q = t.rotation();
        bool moved = p != rb->writtenPosition_ || q != rb->writtenRotation_;
        if ((!rb->isKinematic_ && !moved) || !Finite(p) || !Finite(q)) continue;
        auto* c = static_cast<Collider*>(rb->body_->getUserPointer());
        // Uses the scale the shape was built with, so offset and shape agree.
        btTransform placed = c ? ShapePlacement(*c, c->builtScale_) : btTransform(Bt(q), Bt(p));
        rb->body_->setWorldTransform(placed);
        rb->body_->setInterpolationWorldTransform(placed);
        rb->writtenPosition_ = p;
        rb->writtenRotation_ = q;
        if (!rb->isKinematic_) rb->body_->activate(true);
    }
}

// Carries simulated placements back to the objects. Sleeping bodies have not moved and kinematic
// ones are led by their transform, so both are skipped.
void PhysicsWorld::WriteBodiesOut() {
    for (Rigidbody* rb : bodies_) {
        if (rb->isKinematic_ || !rb->body_->isActive()) continue;
        const btTransform& tr = rb->body_->getWorldTransform();
        quat q = Gl(tr.getRotation());
        auto* c = static_cast<Collider*>(rb->body_->getUserPointer());
        // Bullet's transform is that of the shape, so the rotated centre offset is taken off again
        // to find the object's origin.
        vec3 offset = c ? q * (c->center() * c->builtScale_) : vec3(0.0f);
        Transform& t = rb->gameObject()->transform;
        t.SetPosition(Gl(tr.getOrigin()) - offset);
        t.SetRotation(q);
        // Read back instead of storing the values just set: conversion through a parent can round
        // them, and SyncBodiesIn compares exactly, so a rounding difference would look like a move
        // by the game.
        rb->writtenPosition_ = t.position();
        rb->writtenRotation_ = t.rotation();
    }
}

// --- Flying voxels ---
// Each flying voxel is a box integrated on its own: gravity, then contacts of its eight
// corners with the static colliders (impulses with restitution and friction at the corner,
// which is what makes it tumble), then sleep once it has lain still for a moment. Voxels never
// touch each other or Bullet bodies, and sleeping ones cost nothing per step.

namespace {
// The thresholds are squared so that they compare with a dot product and need no square root.
constexpr float kSleepSpeed2 = 0.2f * 0.2f;
constexpr float kSleepSpin2 = 0.5f * 0.5f;
constexpr float kSleepAfter = 0.3f;   // seconds of lying still
constexpr float kBounceSpeed = 1.0f;  // slower impacts do not bounce
constexpr float kFloorOfWorld = -1000; // a voxel falling past this stops
// This many cells is 64 by 64, or 256 units on a side at the smallest cell size of 4. Larger
// shapes would fill too many cell lists.
constexpr int kMaxGridCellsPerShape = 4096;
// More passes settle a voxel on several corners better but cost time. The friction limit is
// divided by this number, so both change together.
constexpr int kSolverIterations = 4;
} // namespace

// Copies the solid static colliders into plain world-space shapes with bounds, then sorts them
// into a grid for StepDebris. The indices in grid_ and unbounded_ point into staticShapes_, so the
// three are always rebuilt together.
void PhysicsWorld::BuildStaticShapes() {
    staticShapesDirty_ = false;
    staticShapes_.clear();
    for (Collider* c : statics_) {
        if (!c->object_ || c->isTrigger() || c->kind() == Collider::Kind::Character) continue;
        const Transform& t = c->gameObject()->transform;
        vec3 scale = c->builtScale_;
        quat r = t.rotation();
        StaticShape s;
        s.kind = c->kind();
        s.centre = t.position() + r * (c->center() * scale);
        s.axes = glm::mat3_cast(r);
        vec3 extent(0.0f);
        switch (c->kind()) {
        case Collider::Kind::Box:
            s.half = 0.5f * static_cast<BoxCollider*>(c)->size() * scale;
            // The half size of the upright box around a turned one: half extents of 1 turned by 45
            // degrees about y reach about 0.707 + 0.707 = 1.414 along x.
            extent = glm::abs(s.axes[0]) * s.half.x + glm::abs(s.axes[1]) * s.half.y + glm::abs(s.axes[2]) * s.half.z;
            break;
        case Collider::Kind::Sphere:
            // Read from the Bullet shape, so scaling and lower limits from MakeShape apply here
            // unchanged.
            s.radius = static_cast<btSphereShape*>(c->shape_)->getRadius();
            extent = vec3(s.radius);
            break;
        case Collider::Kind::Capsule: {
            auto* cap = static_cast<btCapsuleShape*>(c->shape_);
            // For a capsule, half holds the radius in x and half the length between the cap
            // centres in y; CollideDebrisCorner reads it that way.
            s.half = vec3(cap->getRadius(), cap->getHalfHeight(), 0);
            extent = glm::abs(s.axes[1]) * s.half.y + vec3(s.half.x);
            break;
        }
        case Collider::Kind::Mesh: {
            auto& verts = static_cast<MeshCollider*>(c)->vertices();
            // Fewer than four points enclose no volume, so flying voxels get no shape for such a
            // mesh.
            if (verts.size() < 4) continue;
            std::vector<float> world;
            world.reserve(verts.size() * 3);
            vec3 lo(INFINITY), hi(-INFINITY), mean(0.0f);
            for (vec3 v : verts) {
                vec3 w = s.centre + r * (v * scale);
                world.insert(world.end(), {w.x, w.y, w.z});
                lo = glm::min(lo, w);
                hi = glm::max(hi, w);
                mean += w;
            }
            mean /= float(verts.size());
            btConvexHullComputer hull;
            hull.compute(world.data(), 3 * sizeof(float), static_cast<int>(verts.size()), 0, 0);
            for (int f = 0; f < hull.faces.size(); ++f) {
                // Follows the face's edges to its first three corners, which are enough to fix the
                // plane of a flat face.
                const btConvexHullComputer::Edge* e = &hull.edges[hull.faces[f]];
                vec3 a = Gl(hull.vertices[e->getSourceVertex()]);
                const btConvexHullComputer::Edge* e2 = e->getNextEdgeOfFace();
                vec3 b = Gl(hull.vertices[e2->getSourceVertex()]);
                vec3 cc = Gl(hull.vertices[e2->getNextEdgeOfFace()->getSourceVertex()]);
                vec3 n = glm::cross(b - a, cc - a);
                // Three corners almost on a line give a cross product near zero, which cannot be
                // normalized.
                if (glm::dot(n, n) < 1e-12f) continue;
                n = glm::normalize(n);
                // The mean of the vertices lies inside the hull, so a normal pointing towards it
                // is turned round. Inside must mean a negative distance to each plane.
                if (glm::dot(n, mean - a) > 0) n = -n;
                // Stored so that dot(n, p) - w is the signed distance of a point p, negative
                // inside.
                s.planes.emplace_back(n, glm::dot(n, a));
            }
            if (s.planes.empty()) continue;
            // A mesh takes its bounds straight from its vertices and is stored here; the code
            // after the switch would use the zero extent.
            s.lo = lo;
            s.hi = hi;
            staticShapes_.push_back(std::move(s));
            continue;
        }
        case Collider::Kind::Character: continue;
        }
        s.lo = s.centre - extent;
        s.hi = s.centre + extent;
        staticShapes_.push_back(std::move(s));
    }

    // Grid over x and z; very large shapes (the arena floor) go to a list every voxel tests.
    grid_.clear();
    unbounded_.clear();
    vec2 lo(INFINITY), hi(-INFINITY);
    for (auto& s : staticShapes_) {
        lo = glm::min(lo, vec2(s.lo.x, s.lo.z));
        hi = glm::max(hi, vec2(s.hi.x, s.hi.z));
    }
    if (staticShapes_.empty()) {
        // Zero cells tell StepDebris that there is nothing to collide with.
        gridDims_ = glm::ivec2(0);
        return;
    }
    vec2 span = hi - lo;
    // Cells are at least 4 units wide and grow with the world, so an axis has at most about 257: a
    // span of 2048 gives cells of 8.
    gridCell_ = std::max({4.0f, span.x / 256.0f, span.y / 256.0f});
    gridMin_ = glm::ivec2(glm::floor(lo / gridCell_));
    // Both ends count, hence the + 1: from -5 to 9 with cells of 4 the cells run from -2 to 2,
    // which is 5. Floor, unlike truncation, keeps negative positions in the right cell.
    gridDims_ = glm::ivec2(glm::floor(hi / gridCell_)) - gridMin_ + 1;
    grid_.resize(size_t(gridDims_.x) * gridDims_.y);
    for (int i = 0; i < static_cast<int>(staticShapes_.size()); ++i) {
        auto& s = staticShapes_[i];
        glm::ivec2 a = glm::ivec2(glm::floor(vec2(s.lo.x, s.lo.z) / gridCell_)) - gridMin_;
        glm::ivec2 b = glm::ivec2(glm::floor(vec2(s.hi.x, s.hi.z) / gridCell_)) - gridMin_;
        if (int64_t(b.x - a.x + 1) * (b.y - a.y + 1) > kMaxGridCellsPerShape) {
            unbounded_.push_back(i);
            continue;
        }
        for (int z = a.y; z <= b.y; ++z)
            for (int x = a.x; x <= b.x; ++x) grid_[size_t(z) * gridDims_.x + x].push_back(i);
    }
}

// Tests one corner of a flying voxel on its way from prev to now. On success the normal points out
// of the shape and depth, above zero, is how far the corner must move along it.
bool PhysicsWorld::CollideDebrisCorner(const Debris& d, const StaticShape& s, vec3 prev, vec3 now, vec3& normal,
                                       float& depth) const {
    switch (s.kind) {
    case Collider::Kind::Box: {
        // The axes form a rotation, so the transpose is its inverse and brings the point into the
        // box's own frame.
        vec3 p = glm::transpose(s.axes) * (now - s.centre);
        vec3 lp = glm::transpose(s.axes) * (prev - s.centre);
        bool inside = glm::all(glm::lessThanEqual(glm::abs(p), s.half));
        int axis = -1;
        float sign = 1;
        if (!glm::all(glm::lessThanEqual(glm::abs(lp), s.half))) {
            // Came from outside: the face it crossed, also when it went right through.
            float te;
            // The direction is the whole step, not a unit vector, so a limit of 1 means the end of
            // this step.
            if (!geometry::RayBox(lp, p - lp, 1.0f, -s.half, s.half, te, axis)) return false;
            sign = lp[axis] > 0 ? 1.0f : -1.0f;
        } else if (inside) {
            // Already in: push out on the side where the voxel's centre is, so a thin floor
            // never pushes a voxel down through itself.
            vec3 dc = glm::transpose(s.axes) * (d.position - s.centre);
            vec3 out = glm::abs(dc) - s.half;
            // Picks the axis on which the voxel's centre is farthest out: over a floor with half
            // extents (5, 0.5, 5) and centre height 0.6 the values are (-5, 0.1, -5), so y wins.
            axis = out.x > out.y ? (out.x > out.z ? 0 : 2) : (out.y > out.z ? 1 : 2);
            sign = dc[axis] > 0 ? 1.0f : -1.0f;
        } else {
            return false;
        }
        normal = s.axes[axis] * sign;
        // The distance back to the chosen face: with half extent 0.5 and sign +1, a corner at 0.3
        // has depth 0.2, and one that came out below at -0.7 has 1.2.
        depth = s.half[axis] - sign * p[axis];
        return depth > 0;
    }
    case Collider::Kind::Sphere:
    case Collider::Kind::Capsule: {
        vec3 centre = s.centre;
        float radius = s.radius;
        if (s.kind == Collider::Kind::Capsule) {
            // The nearest point on the capsule's axis, held between the cap centres; from there on
            // it is a sphere test.
            float h = glm::clamp(glm::dot(now - s.centre, s.axes[1]), -s.half.y, s.half.y);
            centre = s.centre + s.axes[1] * h;
            radius = s.half.x;
        }
        vec3 off = now - centre;
        float d2 = glm::dot(off, off);
        if (d2 >= radius * radius) return false;
        float dist = std::sqrt(d2);
        // A corner exactly at the centre has no outward direction, so it is pushed up.
        normal = dist > 1e-6f ? off / dist : vec3(0, 1, 0);
        depth = radius - dist;
        return true;
    }
    case Collider::Kind::Mesh: {
        float bestEntry = -1, bestRoom = INFINITY;
        int entryPlane = -1, roomPlane = -1;
        for (int i = 0; i < static_cast<int>(s.planes.size()); ++i) {
            vec3 n(s.planes[i]);
            float w = s.planes[i].w;
            float dn = glm::dot(n, now) - w;
            // Being outside one plane is enough to be outside a convex shape.
            if (dn > 0) return false;
            float dp = glm::dot(n, prev) - w;
            if (dp > 0) {
                // The fraction of the step at which the corner crossed this plane: from 1 outside
                // to 3 inside is 1 / 4 = 0.25. The plane crossed last is the face through which
                // the corner entered.
                float t = dp / (dp - dn);
                if (t > bestEntry) {
                    bestEntry = t;
                    entryPlane = i;
                }
            }
            if (-dn < bestRoom) {
                bestRoom = -dn;
                roomPlane = i;
            }
        }
        // A corner that was inside before the step crossed no plane and leaves by the nearest one.
        // One of the two indices is set because shapes without planes are not stored.
        int i = entryPlane >= 0 ? entryPlane : roomPlane;
        normal = vec3(s.planes[i]);
        depth = s.planes[i].w - glm::dot(normal, now);
        return depth > 0;
    }
    case Collider::Kind::Character: return false;
    }
    return false;
}

void PhysicsWorld::StepDebris(float dt) {
    const vec3 g = gravity;
    // The pieces share a parent (the pool): its inverse placement is worked out once, the same
    // way Transform::SetPosition and SetRotation work it out.
    const Transform* parent = nullptr;
    uint64_t parentStamp = 0;
    mat4 parentToLocal(1.0f);
    quat parentTurnBack(1, 0, 0, 0);
    for (Debris& d : debris_) {
        // Free and sleeping slots are skipped here, before their transform is even read.
        if (!d.body || d.sleeping) continue;
        Transform& t = d.body->gameObject()->transform;
        if (t.placementStamp() != d.writtenStamp) { // placed by the game, or its parent moved
            vec3 tp = t.position();
            quat tq = t.rotation();
            if (Finite(tp) && Finite(tq)) {
                d.rotation = tq;
                d.position = tp + tq * d.centerOffset;
            }
        }
        // Velocity is updated before position, which keeps the motion stabler than the other way
        // round.
        if (d.gravity) d.velocity += g * dt;
        // Taken after a move by the game has been read in, so the corner paths start at the new
        // place and do not sweep across the jump.
        vec3 prevPos = d.position;
        glm::mat3 prevR = glm::mat3_cast(d.rotation);
        d.position += d.velocity * dt;
        quat spin(0, d.angular.x, d.angular.y, d.angular.z);
        // Adds half the spin times the rotation, the usual first-order step for a quaternion. The
        // sum is no longer of unit length, so it is normalized.
        d.rotation = glm::normalize(d.rotation + (0.5f * dt) * (spin * d.rotation));
        glm::mat3 R = glm::mat3_cast(d.rotation);

        vec3 extent = glm::abs(R[0]) * d.half.x + glm::abs(R[1]) * d.half.y + glm::abs(R[2]) * d.half.z;
        // Covers the old and the new centre, so a fast voxel still meets a thin shape it passed
        // within the step.
        vec3 lo = glm::min(d.position, prevPos) - extent, hi = glm::max(d.position, prevPos) + extent;
        // Gather the corner contacts, then solve them together a few times (accumulated
        // impulses), which keeps a cube lying on several corners from bouncing itself awake.
        int contacts = 0;
        auto collide = [&](const StaticShape& s) {
            if (glm::any(glm::lessThan(hi, s.lo)) || glm::any(glm::greaterThan(lo, s.hi))) return;
            vec3 pushN(0.0f);
            float pushDepth = 0;
            // The limit counts the contacts with all shapes together; once it is reached, further
            // corners are not looked at.
            for (int k = 0; k < 8 && contacts < kMaxContacts; ++k) {
                vec3 local((k & 1) ? d.half.x : -d.half.x, (k & 2) ? d.half.y : -d.half.y,
                           (k & 4) ? d.half.z : -d.half.z);
                vec3 r = R * local;
                vec3 n;
                float depth;
                if (!CollideDebrisCorner(d, s, prevPos + prevR * local, d.position + r, n, depth)) continue;
                // Keeps the arm from the centre and the normal. The two zeros are the target speed
                // and the accumulated push, both filled in by the solver below.
                contact_[contacts++] = {r, n, 0, 0};
                if (depth > pushDepth) {
                    pushDepth = depth;
                    pushN = n;
                }
            }
            // Moves out by the deepest corner alone: a cube with four corners 0.01 deep rises
            // 0.01, not 0.04. Later shapes are tested from the corrected position.
            d.position += pushN * pushDepth;
        };
        if (gridDims_.x > 0) {
            for (int i : unbounded_) collide(staticShapes_[i]);
            // The cell range is cut to the grid. A voxel wholly outside it gets an empty range, so
            // the loops do not run, and indexing grid_ stays in bounds.
            glm::ivec2 a = glm::max(glm::ivec2(glm::floor(vec2(lo.x, lo.z) / gridCell_)) - gridMin_, glm::ivec2(0));
            glm::ivec2 b = glm::min(glm::ivec2(glm::floor(vec2(hi.x, hi.z) / gridCell_)) - gridMin_, gridDims_ - 1);
            for (int z = a.y; z <= b.y; ++z)
                for (int x = a.x; x <= b.x; ++x)
                    for (int i : grid_[size_t(z) * gridDims_.x + x])
                        // A shape spanning several cells is met once: in the first cell both share.
                        if (x == std::max(a.x, int(std::floor(staticShapes_[i].lo.x / gridCell_)) - gridMin_.x) &&
                            z == std::max(a.y, int(std::floor(staticShapes_[i].lo.z / gridCell_)) - gridMin_.y))
                            collide(staticShapes_[i]);
        }
        const bool touching = contacts > 0;
        if (touching) {
            glm::mat3 Rt = glm::transpose(R);
            // Applies the inverse inertia by turning the vector into the box's frame, where it is
            // a simple product per axis, and back again.
            auto invI = [&](vec3 v) { return R * (d.invInertia * (Rt * v)); };
            for (int c = 0; c < contacts; ++c) { // the bounce each contact aims for
                Contact& k = contact_[c];
                float vn = glm::dot(d.velocity + glm::cross(d.angular, k.r), k.n);
                // Fixed before solving starts, since the impulses change the speeds. At
                // restitution 0.5 an approach at 3 aims to leave at 1.5; one at 0.8 is below
                // kBounceSpeed and aims for 0.
                k.target = vn < -kBounceSpeed ? -d.restitution * vn : 0.0f;
            }
            for (int iter = 0; iter < kSolverIterations; ++iter)
                for (int c = 0; c < contacts; ++c) {
                    Contact& k = contact_[c];
                    vec3 vrel = d.velocity + glm::cross(d.angular, k.r);
                    vec3 rn = glm::cross(k.r, k.n);
                    // How much the speed at the contact changes per unit of impulse, from both the
                    // shift and the turn it causes.
                    float kn = d.invMass + glm::dot(rn, invI(rn));
                    float jn = (k.target - glm::dot(vrel, k.n)) / kn;
                    // The running total is kept from going negative, not the single impulse, so a
                    // later pass can take back a push that was too strong: with 2 pushed and -3
                    // wanted, the total becomes 0 and the change -2.
                    float total = std::max(0.0f, k.pushed + jn);
                    jn = total - k.pushed;
                    k.pushed = total;
                    d.velocity += k.n * (jn * d.invMass);
                    d.angular += invI(rn * jn);
                    // Friction, bounded by what this contact pushes.
                    vrel = d.velocity + glm::cross(d.angular, k.r);
                    vec3 vt = vrel - k.n * glm::dot(vrel, k.n);
                    float speedT = glm::length(vt);
                    if (speedT > 1e-6f && k.pushed > 0) {
                        vec3 tdir = vt / speedT;
                        vec3 rt = glm::cross(k.r, tdir);
                        float kt = d.invMass + glm::dot(rt, invI(rt));
                        // Friction at most stops the slide. Each pass gets its share of the limit:
                        // with 8 pushed, friction 0.5 and 4 passes, that is 1.
                        float jt = std::min(speedT / kt, d.friction * k.pushed / kSolverIterations);
                        d.velocity -= tdir * (jt * d.invMass);
                        d.angular -= invI(rt * jt);
                    }
                }
        }

        if (touching) {
            d.angular *= 0.98f; // rolling resistance, so a resting cube stops rocking
            bool still = glm::dot(d.velocity, d.velocity) < kSleepSpeed2 && glm::dot(d.angular, d.angular) < kSleepSpin2;
            // Both speeds must stay low for the whole time; one livelier step, or losing contact,
            // starts the count from zero.
            d.restState = still ? d.restState + dt : 0;
        } else {
            d.restState = 0;
        }
        if (d.restState > kSleepAfter || d.position.y < kFloorOfWorld) {
            d.sleeping = true;
            d.velocity = d.angular = vec3(0.0f);
        }
        const Transform* p = t.parent();
        if (!p) {
            // Without a parent, local and world placement are the same, so no matrix is needed.
            t.SetLocalPosition(d.position - d.rotation * d.centerOffset);
            t.SetLocalRotation(glm::normalize(d.rotation));
        } else {
            // The inverse is worked out anew when the parent differs or has moved, so pieces under
            // different parents still get the right placement.
            if (p != parent || p->placementStamp() != parentStamp) {
                parent = p;
                parentStamp = p->placementStamp();
                parentToLocal = p->worldToLocalMatrix();
                parentTurnBack = glm::inverse(p->rotation());
            }
            t.SetLocalPosition(vec3(parentToLocal * vec4(d.position - d.rotation * d.centerOffset, 1.0f)));
            t.SetLocalRotation(glm::normalize(parentTurnBack * d.rotation));
        }
        // Taken after the writes above; otherwise the next step would mistake them for a move by
        // the game.
        d.writtenStamp = t.placementStamp();
    }
}

// --- Queries ---

float PhysicsWorld::BulletReach(vec3 origin, float radius) const {
    btVector3 lo, hi;
    broadphase_->getBroadphaseAabb(lo, hi);
    float far2 = 0;
    for (int k = 0; k < 8; ++k) {
        vec3 c((k & 1) ? hi.x() : lo.x(), (k & 2) ? hi.y() : lo.y(), (k & 4) ? hi.z() : lo.z());
        far2 = std::max(far2, glm::dot(c - origin, c - origin));
    }
    return std::sqrt(far2) + radius + 1.0f;
}

// Fills candidates_ with objects whose bounds lie near the swept path, in id order. They may still
// miss; ShapeCast decides. The list is shared with Overlap, so it must be used before another
// query.
void PhysicsWorld::Candidates(vec3 origin, vec3 dir, float length, float radius, LayerMask mask,
                              QueryTriggerInteraction triggers) {
    candidates_.clear();
    if (world_->getNumCollisionObjects() == 0 || length <= 0) return;
    btVector3 from = Bt(origin), to = Bt(origin + dir * length);
    CandidateCallback cb(from, to, mask, triggers, &candidates_);
    btVector3 grow(radius, radius, radius);
    // Widening the tree's boxes by the radius lets a thin ray stand in for the swept sphere.
    broadphase_->rayTest(from, to, cb, -grow, grow);
    // The tree order depends on insertion history; the exact tests do not care, but ties do.
    std::sort(candidates_.begin(), candidates_.end(), [](const btCollisionObject* a, const btCollisionObject* b) {
        return static_cast<Collider*>(a->getUserPointer())->id() < static_cast<Collider*>(b->getUserPointer())->id();
    });
    candidates_.erase(std::unique(candidates_.begin(), candidates_.end()), candidates_.end());
}

// Boxes, spheres and capsules are tested exactly here (Bullet's convex casts are approximate
// and can miss); convex hulls go through Bullet's single-object queries.
bool PhysicsWorld::ShapeCast(btCollisionObject* obj, vec3 o, vec3 d, float maxT, float r, RaycastHit& h) {
    const btTransform& tr = obj->getWorldTransform();
    const btCollisionShape* shape = obj->getCollisionShape();
    vec3 centre = Gl(tr.getOrigin());
    quat rot = Gl(tr.getRotation());
    h.collider = static_cast<Collider*>(obj->getUserPointer());
    float t;
    switch (shape->getShapeType()) {
    case BOX_SHAPE_PROXYTYPE: {
        // The size with margin is the full box, since Bullet keeps the margin inside it.
        vec3 half = Gl(static_cast<const btBoxShape*>(shape)->getHalfExtentsWithMargin());
        quat inv = glm::conjugate(rot);
        vec3 point, normal;
        if (!geometry::CastBox(inv * (o - centre), inv * d, maxT, -half, half, r, t, point, normal)) return false;
        h.distance = t;
        // A sphere touching at the start reports the query's own start point, taken directly so
        // that turning it there and back adds no rounding.
        h.point = t == 0 && r > 0 ? o : centre + rot * point;
        h.normal = rot * normal;
        return true;
    }
    case SPHERE_SHAPE_PROXYTYPE:
    case CAPSULE_SHAPE_PROXYTYPE: {
        // A sphere is handled as a capsule whose two ends coincide.
        vec3 a = centre, b = centre;
        float radius;
        if (shape->getShapeType() == SPHERE_SHAPE_PROXYTYPE) {
            radius = static_cast<const btSphereShape*>(shape)->getRadius();
        } else {
            auto* cap = static_cast<const btCapsuleShape*>(shape);
            vec3 axis = Gl(tr.getBasis().getColumn(cap->getUpAxis()));
            a = centre - axis * cap->getHalfHeight();
            b = centre + axis * cap->getHalfHeight();
            radius = cap->getRadius();
        }
        vec3 near = geometry::ClosestPointOnSegment(o, a, b);
        // RayCapsule finds nothing when started inside, so a sphere that already touches has to be
        // caught first.
        if (r > 0 && glm::distance(o, near) <= radius + r) {
            t = 0;
            h.point = o;
            h.normal = -d;
        } else {
            // Sweeping a sphere against a capsule equals casting a ray against one whose radius is
            // larger by r.
            if (!geometry::RayCapsule(o, d, maxT, a, b, radius + r, t)) return false;
            vec3 at = o + d * t;
            vec3 axisPoint = geometry::ClosestPointOnSegment(at, a, b);
            h.normal = glm::normalize(at - axisPoint);
            // The point lies on the real surface, not the enlarged one: for radii 1 and 0.5 the
            // centre stops 1.5 from the axis and the point is 1 from it.
            h.point = axisPoint + h.normal * radius;
        }
        h.distance = t;
        return true;
    }
    default: {
        btTransform from(btQuaternion::getIdentity(), Bt(o)), to(btQuaternion::getIdentity(), Bt(o + d * maxT));
        if (r <= 0) {
            btCollisionWorld::ClosestRayResultCallback cb(from.getOrigin(), to.getOrigin());
            btCollisionWorld::rayTestSingle(from, to, obj, shape, tr, cb);
            if (!cb.hasHit()) return false;
            // Bullet reports the share of the path covered, so it is scaled back to a distance;
            // maxT has to be finite for that.
            h.distance = cb.m_closestHitFraction * maxT;
            h.point = Gl(cb.m_hitPointWorld);
            h.normal = glm::normalize(Gl(cb.m_hitNormalWorld));
        } else {
            querySphere_->setUnscaledRadius(r);
            btCollisionWorld::ClosestConvexResultCallback cb(from.getOrigin(), to.getOrigin());
            btCollisionWorld::objectQuerySingle(querySphere_.get(), from, to, obj, shape, tr, cb, 0);
            if (!cb.hasHit()) return false;
            h.distance = cb.m_closestHitFraction * maxT;
            h.point = Gl(cb.m_hitPointWorld);
            // Bullet can leave the normal at zero, which must not be normalized, so the reverse
            // direction stands in for it.
            h.normal = cb.m_hitNormalWorld.length2() > 0 ? glm::normalize(Gl(cb.m_hitNormalWorld)) : -d;
        }
        return true;
    }
    }
}

// Asks the three sources in turn and keeps the nearest hit. On a miss the caller's hit is left as
// it was.
bool PhysicsWorld::Raycast(vec3 origin, vec3 dir, float maxDistance, LayerMask mask,
                           QueryTriggerInteraction triggers, RaycastHit& hit) {
    Flush();
    bool found = false;
    RaycastHit best;
    auto offer = [&](const RaycastHit& h) {
        if (!found || HitBefore(h, best)) best = h;
        found = true;
    };
    // The shortened length is for Bullet alone; lattices and flying voxels get the full distance.
    float length = std::min(maxDistance, BulletReach(origin, 0));
    Candidates(origin, dir, length, 0, mask, triggers);
    for (btCollisionObject* obj : candidates_) {
        RaycastHit h;
        if (ShapeCast(obj, origin, dir, length, 0, h)) offer(h);
    }
    if (Layers::Contains(mask, Layers::Voxel))
        for (VoxelLattice* l : lattices_) {
            RaycastHit h;
            if (l->Raycast(origin, dir, maxDistance, triggers, h)) offer(h);
        }
    // In first-hit mode DebrisCast clears the scratch list itself and leaves one hit at most.
    DebrisCast(origin, 0, dir, maxDistance, mask, triggers, true, scratchHits_);
    if (!scratchHits_.empty()) offer(scratchHits_.front());
    if (found) hit = best;
    return found;
}

void PhysicsWorld::SphereCast(vec3 origin, float radius, vec3 dir, float maxDistance, LayerMask mask,
                              QueryTriggerInteraction triggers, bool firstOnly, std::vector<RaycastHit>& out) {
    Flush();
    out.clear();
    // What touches the sphere at the start: a hit at distance 0 for the every-hit sweep, left
    // out of the first-hit sweep (so a projectile never finds the collider it flies from).
    Overlap(origin, radius, mask, triggers, touching_, false);
    if (!firstOnly)
        for (Collider* c : touching_) {
            RaycastHit h;
            h.collider = c;
            h.point = origin;
            h.normal = -dir;
            out.push_back(h);
        }
    // Overlap leaves the list in id order, while Contains searches by address.
    std::sort(touching_.begin(), touching_.end());
    float length = std::min(maxDistance, BulletReach(origin, radius));
    Candidates(origin, dir, length, radius, mask, triggers);
    for (btCollisionObject* obj : candidates_) {
        // Already handled as a touch at the start; casting again could add a second hit on the
        // same collider.
        if (Contains(touching_, static_cast<Collider*>(obj->getUserPointer()))) continue;
        RaycastHit h;
        if (ShapeCast(obj, origin, dir, length, radius, h)) out.push_back(h);
    }
    if (Layers::Contains(mask, Layers::Voxel))
        for (VoxelLattice* l : lattices_) {
            scratchHits_.clear();
            l->SphereCast(origin, radius, dir, maxDistance, triggers, firstOnly, scratchHits_);
            out.insert(out.end(), scratchHits_.begin(), scratchHits_.end());
        }
    // Passing false here makes DebrisCast append; true would clear the hits gathered so far.
    DebrisCast(origin, radius, dir, maxDistance, mask, triggers, false, out);
    // Hits at distance 0 must go before the list is cut to one, or a touched voxel would hide the
    // first real hit.
    if (firstOnly)
        out.erase(std::remove_if(out.begin(), out.end(), [](const RaycastHit& h) { return h.distance == 0; }),
                  out.end());
    std::sort(out.begin(), out.end(), [](const RaycastHit& a, const RaycastHit& b) { return HitBefore(a, b); });
    if (firstOnly && out.size() > 1) out.resize(1);
}

// Lists the colliders that meet a sphere, once each and in id order. The tree gives candidates by
// their bounds and Touches checks the real shape.
void PhysicsWorld::Overlap(vec3 centre, float radius, LayerMask mask, QueryTriggerInteraction triggers,
                           std::vector<Collider*>& out, bool everything) {
    Flush();
    out.clear();
    if (world_->getNumCollisionObjects() > 0) {
        candidates_.clear();
        BoundsCallback cb;
        cb.mask = mask;
        cb.triggers = triggers;
        cb.out = &candidates_;
        btVector3 grow(radius, radius, radius);
        broadphase_->aabbTest(Bt(centre) - grow, Bt(centre) + grow, cb);
        for (btCollisionObject* obj : candidates_)
            if (Touches(obj, centre, radius)) out.push_back(static_cast<Collider*>(obj->getUserPointer()));
    }
    if (everything) {
        if (Layers::Contains(mask, Layers::Voxel))
            for (VoxelLattice* l : lattices_) l->Overlap(centre, radius, triggers, out);
        DebrisOverlap(centre, radius, mask, triggers, out);
    }
    std::sort(out.begin(), out.end(), [](const Collider* a, const Collider* b) { return IdBefore(a, b); });
    // Ids are unique, so after the sort repeats of a collider lie side by side, which is what
    // unique needs.
    out.erase(std::unique(out.begin(), out.end()), out.end());
}

bool PhysicsWorld::Touches(btCollisionObject* obj, vec3 centre, float radius) {
    const btTransform& tr = obj->getWorldTransform();
    const btCollisionShape* shape = obj->getCollisionShape();
    vec3 c = Gl(tr.getOrigin());
    switch (shape->getShapeType()) {
    case BOX_SHAPE_PROXYTYPE: {
        vec3 half = Gl(static_cast<const btBoxShape*>(shape)->getHalfExtentsWithMargin());
        vec3 q = glm::conjugate(Gl(tr.getRotation())) * (centre - c);
        // Equality counts, so a sphere that just reaches the surface touches; the sphere and
        // capsule cases do the same.
        return geometry::SqDistanceToBox(q, -half, half) <= radius * radius;
    }
    case SPHERE_SHAPE_PROXYTYPE: {
        float r = static_cast<const btSphereShape*>(shape)->getRadius() + radius;
        return glm::dot(centre - c, centre - c) <= r * r;
    }
    case CAPSULE_SHAPE_PROXYTYPE: {
        auto* cap = static_cast<const btCapsuleShape*>(shape);
        vec3 axis = Gl(tr.getBasis().getColumn(cap->getUpAxis())) * cap->getHalfHeight();
        vec3 near = geometry::ClosestPointOnSegment(centre, c - axis, c + axis);
        float r = cap->getRadius() + radius;
        return glm::dot(centre - near, centre - near) <= r * r;
    }
    default: {
        // Hulls have no exact test here, so the shared query sphere is sized and placed, and
        // Bullet looks for contacts with this one object.
        querySphere_->setUnscaledRadius(radius);
        queryObject_->setWorldTransform(btTransform(btQuaternion::getIdentity(), Bt(centre)));
        TouchCallback cb;
        world_->contactPairTest(queryObject_.get(), obj, cb);
        return cb.touched;
    }
    }
}

// Flying voxels answer queries by a plain pass over the live ones: a few thousand box tests
// are cheaper than keeping any index up to date while they fly.
void PhysicsWorld::DebrisOverlap(vec3 centre, float radius, LayerMask mask, QueryTriggerInteraction triggers,
                                 std::vector<Collider*>& out) const {
    const float r2 = radius * radius;
    for (const Debris& d : debris_) {
        if (!d.body || !Layers::Contains(mask, d.body->gameObject()->layer)) continue;
        if (triggers == QueryTriggerInteraction::Ignore && d.box->isTrigger()) continue;
        vec3 off = centre - d.position;
        float reach = radius + d.bound;
        if (glm::dot(off, off) > reach * reach) continue; // most voxels are far away: cheap reject
        // Turns the sphere's centre into the box's frame; the conjugate is the inverse of a unit
        // rotation.
        vec3 q = glm::conjugate(d.rotation) * off;
        if (geometry::SqDistanceToBox(q, -d.half, d.half) <= r2) out.push_back(d.box);
    }
}

// Casts against the live flying voxels. With firstOnly the list is cleared and ends up with the
// nearest hit or none; otherwise hits are added to what it holds.
void PhysicsWorld::DebrisCast(vec3 origin, float radius, vec3 dir, float maxDistance, LayerMask mask,
                              QueryTriggerInteraction triggers, bool firstOnly, std::vector<RaycastHit>& out) const {
    if (firstOnly) out.clear();
    for (const Debris& d : debris_) {
        if (!d.body || !Layers::Contains(mask, d.body->gameObject()->layer)) continue;
        if (triggers == QueryTriggerInteraction::Ignore && d.box->isTrigger()) continue;
        // Cheap reject: the voxel's bounding sphere stays out of reach of the swept sphere.
        vec3 toVoxel = d.position - origin;
        // The vector from the nearest point of the path to the voxel's centre. The clamp keeps
        // that point on the path, so voxels behind the start are measured from the start itself.
        vec3 gap = toVoxel - dir * glm::clamp(glm::dot(toVoxel, dir), 0.0f, maxDistance);
        float reachBound = radius + d.bound;
        if (glm::dot(gap, gap) > reachBound * reachBound) continue;
        quat inv = glm::conjugate(d.rotation);
        vec3 q0 = inv * (origin - d.position);
        // The sweep splits its range at midpoints, which an infinite end would spoil. The distance
        // to the voxel's centre plus its half diagonal and the radius reaches far enough for any
        // hit on it.
        float reach = std::isfinite(maxDistance) ? maxDistance : glm::length(q0) + glm::length(d.half) + radius;
        RaycastHit h;
        vec3 point, normal;
        if (!geometry::CastBox(q0, inv * dir, reach, -d.half, d.half, radius, h.distance, point, normal)) continue;
        h.collider = d.box;
        h.point = h.distance == 0 && radius > 0 ? origin : d.position + d.rotation * point;
        h.normal = d.rotation * normal;
        if (!firstOnly) out.push_back(h);
        else if (out.empty() || HitBefore(h, out.front())) out.assign(1, h);
    }
}

// --- Character body ---

unsigned PhysicsWorld::MoveCharacter(CharacterBody& body, vec3 motion) {
    Flush();
    if (!body.isActiveAndEnabled() || !body.object_) return 0;
    Transform& t = body.gameObject()->transform;
    vec3 start = t.position();
    vec3 pos = start;
    quat rot = t.rotation();
    if (!Finite(pos) || !Finite(rot)) return 0;
    vec3 offset = rot * (body.center() * body.builtScale_);
    // The casts rely on MakeShape, which builds a btCapsuleShape for a character.
    auto* shape = static_cast<btConvexShape*>(body.shape_);
    const auto* capsule = static_cast<const btCapsuleShape*>(body.shape_);
    // Voxels are trigger boxes in lattices, outside Bullet; they stop the body all the same.
    const bool lattice = Layers::Contains(body.collisionMask, Layers::Voxel) && !lattices_.empty();
    // A surface counts as ground when its normal's y reaches this value: a limit of 45 degrees
    // gives about 0.707, so a normal with y 0.8 is ground and one with 0.6 is a side.
    const float cosSlope = std::cos(body.slopeLimit * math::Deg2Rad);
    unsigned flags = 0;
    bool grounded = false;
    vec3 remaining = motion;
    for (int iter = 0; iter < 5; ++iter) {
        float len = glm::length(remaining);
        // Also ends a call with almost no motion before any sweep, so such a call reports no
        // contacts and not grounded.
        if (len < 1e-6f) break;
        vec3 dir = remaining / len;
        btTransform from(Bt(rot), Bt(pos + offset)), to(Bt(rot), Bt(pos + offset + remaining));
        CharacterCallback cb(from.getOrigin(), to.getOrigin(), body.object_, body.collisionMask);
        world_->convexSweepTest(shape, from, to, cb, 0);
        bool hit = cb.hasHit();
        float dist = hit ? cb.m_closestHitFraction * len : len;
        vec3 n = hit ? glm::normalize(Gl(cb.m_hitNormalWorld)) : vec3(0.0f);
        RaycastHit voxel;
        // Bullet's hit and the lattice's compete, and the nearer one decides where to stop and
        // along what to slide.
        if (lattice && CharacterLatticeHit(pos + offset, rot * vec3(0, 1, 0), capsule->getRadius(),
                                           capsule->getHalfHeight(), dir, len, voxel) &&
            voxel.distance < dist) {
            hit = true;
            dist = voxel.distance;
            n = voxel.normal;
        }
        if (!hit) {
            pos += remaining;
            break;
        }
        // Stop short by the skin, measured along the normal so grazing hits keep their gap.
        float along = std::max(1e-3f, -glm::dot(dir, n));
        // With a skin of 0.1 and a normal component of 0.5 it stops 0.2 early along the path,
        // which is 0.1 from the surface. Already closer than that, it does not move but still
        // slides.
        float travel = std::max(0.0f, dist - body.skinWidth / along);
        pos += dir * travel;
        if (n.y >= cosSlope) {
            grounded = true;
            flags |= CharacterBody::Below;
        } else if (n.y <= -cosSlope) {
            flags |= CharacterBody::Above;
        } else {
            flags |= CharacterBody::Sides;
        }
        remaining = dir * (len - travel);
        // Takes out the part that presses into the surface: (1, -1, 0) left over on a flat floor
        // becomes (1, 0, 0).
        remaining -= n * glm::dot(remaining, n);
    }
    t.SetPosition(pos);
    // Bullet's object is moved at once, so queries made before the next step find the character at
    // its new place.
    body.object_->setWorldTransform(btTransform(Bt(rot), Bt(pos + offset)));
    world_->updateSingleAabb(body.object_);
    // Falls back to the fixed step while the frame time is zero, which would otherwise divide by
    // zero.
    float dt = Time::deltaTime > 0 ? Time::deltaTime : Time::fixedDeltaTime;
    // Measured from the distance really covered, so a character held by a wall reports a lower
    // speed than it asked for.
    body.velocity_ = (pos - start) / dt;
    body.grounded_ = grounded;
    body.flags_ = flags;
    return flags;
}

// Finds the first lattice voxel that blocks a capsule moving along dir, which must be of unit
// length. The value of hit counts only when this returns true.
bool PhysicsWorld::CharacterLatticeHit(vec3 centre, vec3 axis, float radius, float halfHeight, vec3 dir, float len,
                                       RaycastHit& hit) {
    // The capsule as spheres along its axis, no further apart than its radius, so no voxel
    // fits between two of them.
    const int spheres = 1 + static_cast<int>(std::ceil(2 * halfHeight / radius));
    bool found = false;
    for (int i = 0; i < spheres; ++i) {
        const float t = spheres > 1 ? static_cast<float>(i) / static_cast<float>(spheres - 1) : 0.5f;
        // Radius 0.5 and half height 0.75 give 1 + 3 = 4 spheres, at -0.75, -0.25, 0.25 and 0.75
        // along the axis.
        const vec3 origin = centre + axis * (halfHeight * (2 * t - 1));
        for (VoxelLattice* l : lattices_) {
            latticeTouching_.clear();
            // Voxels already touched are looked at before the sweep, since a first-hit sweep
            // leaves out what it starts in.
            l->Overlap(origin, radius, QueryTriggerInteraction::Collide, latticeTouching_);
            for (Collider* c : latticeTouching_) {
                const vec3 away = origin - c->gameObject()->transform.position();
                // With the sphere's centre on the voxel's there is no direction to push, so the
                // voxel is passed over.
                if (glm::dot(away, away) < 1e-8f) continue;
                const vec3 n = glm::normalize(away);
                if (glm::dot(n, dir) > -1e-4f) continue; // moving out of it
                hit.distance = 0;
                hit.normal = n;
                hit.point = origin;
                hit.collider = c;
                // Nothing can be nearer than distance 0, so the remaining spheres and lattices
                // need no test.
                return true;
            }
            scratchHits_.clear();
            l->SphereCast(origin, radius, dir, len, QueryTriggerInteraction::Collide, true, scratchHits_);
            if (scratchHits_.empty()) continue;
            const RaycastHit& h = scratchHits_.front();
            if (glm::dot(h.normal, dir) > -1e-4f) continue; // sliding away from it
            // Keeps the nearest hit over the spheres and lattices tested; a later sphere may meet
            // a voxel sooner.
            if (!found || h.distance < hit.distance) hit = h;
            found = true;
        }
    }
    return found;
}

} // namespace platform
