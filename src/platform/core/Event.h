// Callback lists: add handlers, invoke them in the order they were added.
#pragma once
#include <functional>
#include <vector>

namespace platform {

template <typename... Args> class Event {
  public:
    using Handler = std::function<void(Args...)>;

    void Add(Handler h) { handlers_.push_back(std::move(h)); }
    void operator+=(Handler h) { Add(std::move(h)); }
    void Clear() { handlers_.clear(); }
    bool Empty() const { return handlers_.empty(); }
    size_t Count() const { return handlers_.size(); }

    /// Calls every handler in order. Handlers added during the call run from the next call on.
    void Invoke(Args... args) const {
        auto copy = handlers_;
        for (auto& h : copy)
            if (h) h(args...);
    }

  private:
    std::vector<Handler> handlers_;
};

/// A list of callbacks for a result that arrives later; an empty list is allowed.
using Callbacks = std::vector<std::function<void()>>;

inline void InvokeAll(const Callbacks& callbacks) {
    for (auto& c : callbacks)
        if (c) c();
}

} // namespace platform
