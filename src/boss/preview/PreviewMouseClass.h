// Members whose mouse buttons depend on an integer `<name>_class` field set by the scene. The
// member names the field (kClassField, kClassName) and lists one mouse row per class (kMouse).
#pragma once
#include "boss/preview/MonsterPreviewControl.h"

#include <array>
#include <iterator>

template <typename Derived> class PreviewMouseClass : public PreviewBehaviour<Derived> {
  public:
    using PreviewBehaviour<Derived>::PreviewBehaviour;

    int* MouseClass() override { return &(static_cast<Derived&>(*this).*Derived::kClassField); }
    std::string_view MouseClassName() const override { return Derived::kClassName; }
    int MouseClassCount() const override { return static_cast<int>(std::size(Derived::kMouse)); }

    /// A class outside the table maps no button.
    std::array<int, 3> MouseValues() const override {
        const int c = classValue();
        if (c < 1 || c > MouseClassCount()) return {-1, -1, -1};
        return Derived::kMouse[c - 1];
    }

  protected:
    int classValue() const { return static_cast<const Derived&>(*this).*Derived::kClassField; }
};
