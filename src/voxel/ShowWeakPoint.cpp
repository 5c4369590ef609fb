#include "voxel/ShowWeakPoint.h"

#include "platform/core/GameObject.h"

void ShowWeakPoint::Show(int id, platform::Transform* point) {
    if (id < 0 || static_cast<size_t>(id) >= weak.size() || !weak[static_cast<size_t>(id)]) return;
    const auto i = static_cast<size_t>(id);
    if (target.size() < weak.size()) target.resize(weak.size(), nullptr);
    target[i] = point;
    weak[i]->SetActive(true);
}

void ShowWeakPoint::InactiveAll() {
    StopAllRoutines();
    for (platform::GameObject* marker : weak)
        if (marker) marker->SetActive(false);
}

void ShowWeakPoint::InactiveAllDelay() {
    StartRoutine(DelayInactiveAll());
}

platform::Routine ShowWeakPoint::DelayInactiveAll() {
    co_await platform::Wait(kShowSeconds);
    InactiveAll();
}

int ShowWeakPoint::ShownCount() const {
    int n = 0;
    for (const platform::GameObject* marker : weak)
        n += marker && marker->activeSelf() ? 1 : 0;
    return n;
}

void ShowWeakPoint::Awake() {
    ins = this;
}

void ShowWeakPoint::OnDestroy() {
    if (ins == this) ins = nullptr;
}

void ShowWeakPoint::RemapReferences(const platform::CloneMap& map) {
    for (auto*& m : weak)
        m = map.Remap(m);
    for (auto*& t : target)
        t = map.Remap(t);
}
