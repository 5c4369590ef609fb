// The world of scene objects: creation, activation, lifecycle dispatch, delayed sequences,
// deferred destruction, copies of templates and named scene loading.
#pragma once
#include "platform/core/GameObject.h"
#include "platform/core/Routine.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace platform {

/// A background scene load; isDone turns true at the end of the frame that built it.
struct AsyncOperation {
    bool isDone = false;
    float progress = 0;
};

class Scene {
  public:
    Scene();
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    /// The scene game code creates objects in. The newest Scene is current until destroyed.
    static Scene* Current();

    // --- Objects ---
    /// A new active object (a root when parent is null). Active parents awake it at once.
    GameObject* CreateObject(std::string name, Transform* parent = nullptr);
    /// Same, but starts inactive, so fields can be set before Awake.
    GameObject* CreateInactive(std::string name, Transform* parent = nullptr);
    /// A deep copy of `original` and its children and components, placed under `parent`.
    GameObject* Instantiate(const GameObject& original, Transform* parent = nullptr);
    /// Deactivates at once and frees at the end of the frame.
    void Destroy(GameObject* object);
    /// Marks a root object (its root, if a child) to survive LoadScene.
    void DontDestroyOnLoad(GameObject* object);
    /// First active object with this name, depth-first through the roots.
    GameObject* Find(std::string_view name) const;
    const std::vector<std::unique_ptr<GameObject>>& roots() const { return roots_; }
    size_t ObjectCount() const { return objectCount_; }
    /// Watched transforms that changed since the last call (see `Transform::WatchPlacement`),
    /// into `out`; each is listed again at its next change.
    void TakeMovedTransforms(std::vector<Transform*>& out);

    // --- Named scenes ---
    using Builder = std::function<void(Scene&)>;
    void RegisterScene(const std::string& name, Builder builder);
    /// Replaces every non-persistent object with the named scene at the end of this frame.
    void LoadScene(const std::string& name);
    /// Same as LoadScene, with a done state that turns true once the scene is built.
    std::shared_ptr<AsyncOperation> LoadSceneAsync(const std::string& name);
    const std::string& activeSceneName() const { return activeSceneName_; }
    bool HasScene(const std::string& name) const { return builders_.count(name) > 0; }

    // --- Frame phases, called by the engine loop in this order ---
    void RunStarts();
    void RunFixedUpdate();
    void RunUpdate();
    void RunRoutines();
    void RunLateUpdate();
    /// Frees destroyed objects and performs a pending scene load.
    void EndFrame();
    void SendApplicationPause(bool paused);
    void SendApplicationQuit();

    /// How many sequences are running (tests, statistics).
    size_t RoutineCount() const;

  private:
    friend class GameObject;
    friend class Component;
    friend class Routine;
    friend class Transform;

    struct Slot {
        uint64_t seq;
        Component* c; // nullptr once removed; seq stays so the list remains sorted
    };
    struct DispatchList {
        std::vector<Slot> items; // sorted by creation order
        std::vector<Component*> pending; // added while the list was being walked
        bool iterating = false;
        size_t holes = 0;
        void Add(Component* c);
        void Remove(Component* c);
        template <typename F> void ForEach(F&& f);
        void Flush();
    };
    struct RoutineEntry {
        RoutineId id;
        Component* owner;
        Routine::Handle handle;
        bool stopped = false;
        bool running = false;
    };

    GameObject* NewObject(std::string name, Transform* parent, bool active);
    void ComponentBecameLive(Component* c);
    void ComponentLeftLive(Component* c);
    GameObject* CloneTree(const GameObject& src, Transform* parent, CloneMap& map);
    RoutineId StartRoutine(Component* owner, Routine r);
    void StopRoutine(RoutineId id);
    void StopRoutinesOf(Component* owner);
    void Resume(size_t index);
    void SweepRoutines();
    void ForgetComponent(Component* c);
    void DestroyNow(GameObject* object);
    void BuildScene(const std::string& name);
    std::vector<Component*> CollectComponents(bool liveOnly) const;
    void DestroyQueued();

    std::vector<std::unique_ptr<GameObject>> roots_;
    std::vector<GameObject*> destroyQueue_;
    std::vector<std::unique_ptr<Component>> graveyard_; // removed components, freed at EndFrame
    DispatchList update_, fixed_, late_;
    std::vector<Component*> startQueue_;
    std::vector<std::pair<uint64_t, Component*>> startKeys_;
    std::vector<RoutineEntry> routines_;
    bool routinesDirty_ = false;
    int runningRoutine_ = -1;
    RoutineId nextRoutineId_ = 1;
    uint64_t nextObjectId_ = 1;
    uint64_t nextComponentSeq_ = 1;
    size_t objectCount_ = 0;
    std::vector<Transform*> movedTransforms_;
    std::map<std::string, Builder> builders_;
    std::string activeSceneName_;
    std::string pendingScene_;
    std::vector<std::shared_ptr<AsyncOperation>> pendingOps_;
    Scene* previousCurrent_ = nullptr;
};

} // namespace platform
