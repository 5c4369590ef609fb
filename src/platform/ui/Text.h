// A text label: UTF-8 text in a rectangle, with size, colour, alignment, an outline and a
// drop shadow; it can shrink to fit its rectangle instead of running over it.
#pragma once
#include "platform/ui/Graphic.h"

#include <string>
#include <vector>

namespace platform {

enum class TextAnchor : uint8_t {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight,
};

class Text : public Behaviour<Text, Graphic> {
  public:
    Text() { raycastTarget = false; }

    std::string text;
    /// Height of a line in reference units.
    float fontSize = 32;
    bool bold = false;
    TextAnchor alignment = TextAnchor::MiddleCenter;
    /// Breaks lines between words to fit the width; otherwise only at '\n'.
    bool wrap = false;
    /// Lays the text out smaller (down to `minFontSize`) when it would not fit the rectangle.
    bool shrinkToFit = false;
    float minFontSize = 12;
    float lineSpacing = 1;
    bool outline = false;
    vec4 outlineColor{0.0f, 0.0f, 0.0f, 1.0f};
    /// Reference units.
    float outlineWidth = 2;
    /// A copy drawn first, moved by `shadowOffset` units; none while its alpha is 0.
    vec4 shadowColor{0.0f};
    vec2 shadowOffset{0.0f, -3.0f};

    /// Width in reference units of the widest line as it would be laid out.
    float PreferredWidth() const;
    /// As last drawn: the size used and the laid block (widest line, all lines' height).
    float shownFontSize() const { return cache_.shownSize; }
    vec2 laidSize() const { return vec2(cache_.widest, cache_.height); }
    /// Whether the last drawing ran beyond its rectangle (by more than a unit).
    bool Overflows() const;
    void Populate(UiBatch& batch, const RectTransform& rt, float alpha) const override;
    /// Same, laid out in another local rectangle of `rt` (entries of an open list).
    void PopulateAt(UiBatch& batch, const RectTransform& rt, const Rect& local, float alpha) const;

  private:
    struct Quad {
        Rect local;
        vec2 uvMin, uvMax;
    };
    struct Cache {
        std::string text;
        float fontSize = -1, lineSpacing = 0, pixelScale = 0;
        bool bold = false, wrap = false, shrink = false;
        float minSize = 0;
        TextAnchor alignment = TextAnchor::MiddleCenter;
        Rect rect;
        uint32_t picture = 0;
        int atlasSide = 0;
        float widest = 0, height = 0, shownSize = 0;
        std::vector<Quad> quads;
        std::vector<uint32_t> codepoints;
    };
    /// Lays the text out again only when something it depends on changed.
    const Cache& Laid(const Rect& rect, float pixelScale) const;
    void LayOut(Cache& c, float size) const;
    mutable Cache cache_;
};

} // namespace platform
