// The live (active and enabled) components of one kind, kept by OnEnable/OnDisable so the
// renderer visits what is drawn, never the whole scene. Adding and removing cost O(1) (pools
// switch thousands of flying voxels); the order is not kept, so whoever needs "the first"
// picks by creation order (EarliestOf).
#pragma once
#include "platform/core/GameObject.h"

#include <unordered_map>
#include <vector>

namespace platform {

template <typename T> class LiveList {
  public:
    static const std::vector<T*>& Items() { return items_; }
    static void Add(T* c) {
        if (slot_.emplace(c, items_.size()).second) items_.push_back(c);
    }
    static void Remove(T* c) {
        auto it = slot_.find(c);
        if (it == slot_.end()) return;
        const size_t i = it->second;
        slot_.erase(it);
        if (i + 1 != items_.size()) {
            items_[i] = items_.back();
            slot_[items_[i]] = i;
        }
        items_.pop_back();
    }
    /// The live one whose object was created first that `accept` takes, or nullptr.
    template <typename Accept> static T* EarliestOf(Accept accept) {
        T* best = nullptr;
        for (T* c : items_)
            if (accept(c) && (!best || c->gameObject()->id() < best->gameObject()->id())) best = c;
        return best;
    }
    static T* Earliest() {
        return EarliestOf([](T*) { return true; });
    }

  private:
    static inline std::vector<T*> items_;
    static inline std::unordered_map<T*, size_t> slot_;
};

} // namespace platform
