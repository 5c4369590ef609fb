// The live (active and enabled) components of one kind, kept by OnEnable/OnDisable so the
// renderer visits what is drawn, never the whole scene. Order is the order they went live.
#pragma once
#include <algorithm>
#include <vector>

namespace platform {

template <typename T> class LiveList {
  public:
    static const std::vector<T*>& Items() { return items_; }
    static void Add(T* c) {
        if (std::find(items_.begin(), items_.end(), c) == items_.end()) items_.push_back(c);
    }
    static void Remove(T* c) {
        auto it = std::find(items_.begin(), items_.end(), c);
        if (it != items_.end()) items_.erase(it);
    }

  private:
    static inline std::vector<T*> items_;
};

} // namespace platform
