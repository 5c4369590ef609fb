// The fixed pool of physical objects that carry every voxel and fragment knocked off a body.
// Objects are made once when the pool starts; flying voxels are taken back after a lifetime
// that shrinks as more of them are in the air, at most one per physics step.
#pragma once
#include "platform/core/Component.h"

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

namespace platform {
class BoxCollider;
class GameObject;
class MeshCollider;
class MeshFilter;
class MeshRenderer;
class Rigidbody;
} // namespace platform

/// The pool's scene data: its size and the base lifetime of a flying voxel.
struct PushOutTuning {
    int poolSize = 0;
    float timeInActive = 0;

    /// Reads {"poolSize": 1 to 100000, "timeInActive": seconds above 0}. On failure returns
    /// false with one line "file: key: problem" in `error`, and `out` is left unchanged.
    static bool Load(const std::string& path, PushOutTuning& out, std::string& error);
};

class VoxelsPushOut : public platform::Behaviour<VoxelsPushOut> {
  public:
    /// Base lifetime of a flying voxel, seconds of game time.
    float timeInActive = 0;
    /// Registered flying voxels, oldest first, with their registration times (game seconds).
    std::vector<platform::GameObject*> voxels;
    std::vector<double> timeCreate;
    /// The pool. Its length, set before the pool starts, is the pool's size; the objects are
    /// made when it starts and belong to the pool for the scene's life.
    std::vector<platform::GameObject*> empty;

    static inline VoxelsPushOut* ins = nullptr;

    /// Requests that found every object busy; the throw they were for did not happen.
    uint64_t skippedThrows = 0;
    /// Flying voxels taken back early for a burst that found every object busy.
    uint64_t recycledThrows = 0;

    /// Sizes the pool from its tuning; call before the pool starts.
    void Configure(const PushOutTuning& tuning);

    /// The first inactive pooled object in index order, or nullptr when all are in use.
    /// It is not activated.
    platform::GameObject* EmptyObject();
    /// For a body's burst: a free object, or else the oldest flying voxel taken back at once
    /// (inactive, meshless, its entry gone), so that a burst is seen whole however much debris
    /// the fight left flying. Nothing only when every object is a fragment.
    platform::GameObject* EmptyOrOldest();
    /// Registers a handed-out object as a flying voxel thrown at `time` (game seconds): it is
    /// named "voxel" and will expire. Its box collider is what it collides with.
    void AddVoxel(platform::GameObject* vox, double time);
    /// Deactivates and detaches every pooled object and empties the expiry lists.
    void InactiveAll();

    /// The components a throw sets on an object (any may be missing). A search through an
    /// object's components costs a failed cast per component passed, a throw asks for five.
    struct Piece {
        platform::MeshFilter* filter = nullptr;
        platform::MeshRenderer* renderer = nullptr;
        platform::Rigidbody* body = nullptr;
        platform::BoxCollider* box = nullptr;
        platform::MeshCollider* hull = nullptr;
        uint64_t version = 0; // the object's componentsVersion() they were found at
    };
    /// The components of `object`: found once for the pool's objects (again once their
    /// components change), searched each time for any other object.
    const Piece& PieceOf(platform::GameObject* object);

    /// Share of timeInActive that a flying voxel lives while `flying` are registered.
    static float LifetimeFactor(size_t flying);

    void Awake() override;
    void Start() override;
    void FixedUpdate() override;
    void OnDestroy() override;

  private:
    platform::GameObject* FirstFree();
    void Release(platform::GameObject* object);

    // No pooled object below this index is free: only the pool frees its objects, and it
    // resets the hint when it does, so the requests of one burst do not rescan the busy front.
    size_t firstFreeHint_ = 0;
    std::vector<Piece> pieces_; // by pool index
    std::unordered_map<const platform::GameObject*, size_t> pieceIndex_;
    Piece other_;
};
