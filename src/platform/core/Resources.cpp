/*
 * Maps paths to factories and to the template each one built. Load runs a factory on first use,
 * placing the result under an inactive holder object of the current scene, and Spawn copies that
 * template through the scene. The built pointers refer to objects a scene owns, so they have to be
 * forgotten before that scene frees them.
 */
#include "platform/core/Resources.h"

#include "platform/core/Log.h"
#include "platform/core/Scene.h"

#include <map>

namespace platform {
namespace {

struct Entry {
    Resources::Factory factory;
    GameObject* built = nullptr;
};

struct Registry {
    std::map<std::string, Entry> entries;
    GameObject* holder = nullptr;
    Scene* holderScene = nullptr;
};

Registry& Reg() {
    static Registry r;
    return r;
}

Transform* Holder() {
    Registry& r = Reg();
    Scene* scene = Scene::Current();
    // A holder belongs to the scene it was made in, so a different current scene gets a new one.
    if (!r.holder || r.holderScene != scene) {
        r.holder = scene->CreateInactive("Resources");
        r.holderScene = scene;
        scene->DontDestroyOnLoad(r.holder);
    }
    return &r.holder->transform;
}

} // namespace

void Resources::Register(const std::string& path, Factory factory) {
    Entry& e = Reg().entries[path];
    e.factory = std::move(factory);
    // Forgetting the old template makes the next Load run the new factory.
    e.built = nullptr;
}

bool Resources::Has(const std::string& path) { return Reg().entries.count(path) > 0; }

GameObject* Resources::Load(const std::string& path) {
    Registry& r = Reg();
    auto it = r.entries.find(path);
    if (it == r.entries.end()) {
        Log::Errorf("Resources: nothing at '{}'", path);
        return nullptr;
    }
    Transform* holder = Holder();
    // A factory that returns null leaves this empty, so the next Load calls it again.
    if (!it->second.built) it->second.built = it->second.factory(*Scene::Current(), holder);
    return it->second.built;
}

GameObject* Resources::Spawn(const std::string& path, Transform* parent) {
    GameObject* t = Load(path);
    return t ? Scene::Current()->Instantiate(*t, parent) : nullptr;
}

std::vector<std::string> Resources::List(const std::string& prefix) {
    std::vector<std::string> out;
    // The map's key order is what sorts the result; an empty prefix matches every path.
    for (auto& [path, e] : Reg().entries)
        if (path.compare(0, prefix.size(), prefix) == 0) out.push_back(path);
    return out;
}

void Resources::Unload(const std::string& path) {
    Registry& r = Reg();
    auto it = r.entries.find(path);
    if (it == r.entries.end() || !it->second.built) return;
    if (r.holderScene && r.holderScene == Scene::Current()) r.holderScene->Destroy(it->second.built);
    it->second.built = nullptr;
}

void Resources::ClearBuilt() {
    Registry& r = Reg();
    // Drops pointers only and destroys nothing: the scene's destructor calls this just before it
    // frees its objects.
    for (auto& [path, e] : r.entries) e.built = nullptr;
    r.holder = nullptr;
    r.holderScene = nullptr;
}

void Resources::ClearAll() {
    ClearBuilt();
    Reg().entries.clear();
}

} // namespace platform
