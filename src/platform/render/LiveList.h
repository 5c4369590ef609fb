// The live (active and enabled) components of one kind, kept by OnEnable/OnDisable so the
// renderer visits what is drawn, never the whole scene. Each component keeps its own place in
// the list, so adding and removing cost O(1) and allocate nothing once the list has grown
// (pools switch thousands of flying voxels). The order is not kept; whoever needs "the first"
// picks by creation order (EarliestOf).
#pragma once
#include "platform/core/GameObject.h"

#include <cstddef>
#include <vector>

namespace platform {

/// A component's place in its LiveList; copies start outside any list.
class LiveSlot {
  public:
    LiveSlot() = default;
    LiveSlot(const LiveSlot&) {}
    LiveSlot& operator=(const LiveSlot&) = delete;

  private:
    template <typename T> friend class LiveList;
    static constexpr size_t kNone = static_cast<size_t>(-1);
    size_t liveSlot_ = kNone;
};

template <typename T> class LiveList {
  public:
    static const std::vector<T*>& Items() { return items_; }
    static void Add(T* c) {
        LiveSlot& s = *c;
        if (s.liveSlot_ != LiveSlot::kNone) return;
        s.liveSlot_ = items_.size();
        items_.push_back(c);
    }
    static void Remove(T* c) {
        LiveSlot& s = *c;
        if (s.liveSlot_ == LiveSlot::kNone) return;
        const size_t i = s.liveSlot_;
        s.liveSlot_ = LiveSlot::kNone;
        if (i + 1 != items_.size()) {
            items_[i] = items_.back();
            static_cast<LiveSlot&>(*items_[i]).liveSlot_ = i;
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
};

} // namespace platform
