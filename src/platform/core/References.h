// The scene references a component uses, as it lists them for the scene wiring check: each is
// either needed (the scene builder must set it) or declared as one that may stay empty, with
// what the component does then written beside the field in its header.
#pragma once
#include <array>
#include <string>
#include <vector>

namespace platform {

class ReferenceList {
  public:
    struct Entry {
        std::string name;
        bool set = false;
        bool mayBeEmpty = false;
    };

    template <typename T> ReferenceList& Need(const char* name, const T* p) { return Add(name, p != nullptr, false); }
    template <typename T> ReferenceList& MayBeEmpty(const char* name, const T* p) { return Add(name, p != nullptr, true); }
    /// Every slot of a fixed list is needed.
    template <typename T, size_t N> ReferenceList& Need(const char* name, const std::array<T*, N>& list) {
        for (size_t i = 0; i < N; ++i) Add(Indexed(name, i), list[i] != nullptr, false);
        return *this;
    }
    /// A list that must hold at least one entry, every one of them set.
    template <typename T> ReferenceList& Need(const char* name, const std::vector<T*>& list) {
        if (list.empty()) Add(name, false, false);
        for (size_t i = 0; i < list.size(); ++i) Add(Indexed(name, i), list[i] != nullptr, false);
        return *this;
    }
    /// A list that may be empty, or hold empty entries.
    template <typename T> ReferenceList& MayBeEmpty(const char* name, const std::vector<T*>& list) {
        for (size_t i = 0; i < list.size(); ++i) Add(Indexed(name, i), list[i] != nullptr, true);
        return *this;
    }

    const std::vector<Entry>& entries() const { return entries_; }

  private:
    ReferenceList& Add(std::string name, bool set, bool mayBeEmpty) {
        entries_.push_back({std::move(name), set, mayBeEmpty});
        return *this;
    }
    static std::string Indexed(const char* name, size_t i) { return std::string(name) + "[" + std::to_string(i) + "]"; }
    std::vector<Entry> entries_;
};

} // namespace platform
