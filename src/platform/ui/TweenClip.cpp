/*
 * Animates a panel's scale, position, alpha and input blocking from a small set of from/to
 * settings. Bind makes a TweenBinding for one object, which remembers the object's rest values;
 * Sample then writes values relative to them and Reset puts them back. The factory functions only
 * fill in Settings for common motions, and PanelController joins two of them as states.
 */
#include "platform/ui/TweenClip.h"

#include "platform/anim/AnimatorController.h"
#include "platform/core/GameObject.h"
#include "platform/ui/CanvasGroup.h"

#include <algorithm>
#include <cmath>

namespace platform {
namespace {

class TweenBinding : public ClipBinding {
  public:
    // Rest values are read here, so bind while the panel stands as it should at rest. The binding
    // copies the settings but refers to the object's transform and group, which must outlive it.
    TweenBinding(const TweenClip::Settings& s, GameObject& root) : s_(s), t_(root.transform) {
        group_ = root.GetComponent<CanvasGroup>();
        if (!group_) group_ = root.AddComponent<CanvasGroup>();
        restScale_ = t_.localScale();
        restPos_ = t_.localPosition();
        restAlpha_ = group_->alpha;
        restInput_ = group_->blocksRaycasts;
        // Only what the tween changes is written, so the game may move or scale the panel.
        scales_ = s.restoresScale || s.scaleFrom != vec2(1.0f) || s.scaleTo != vec2(1.0f);
        moves_ = s.offsetFrom != vec2(0.0f) || s.offsetTo != vec2(0.0f);
    }
    void Reset() override {
        if (scales_) t_.SetLocalScale(restScale_);
        if (moves_) t_.SetLocalPosition(restPos_);
        group_->alpha = restAlpha_;
        group_->blocksRaycasts = restInput_;
    }
    void Sample(float time, float weight) override {
        // A duration of zero goes straight to the end state. Time past the end holds it too.
        float raw = s_.duration > 0 ? std::clamp(time / s_.duration, 0.0f, 1.0f) : 1.0f;
        float e = TweenClip::Apply(s_.ease, raw);
        vec2 scale = glm::mix(s_.scaleFrom, s_.scaleTo, e);
        vec2 offset = glm::mix(s_.offsetFrom, s_.offsetTo, e);
        // Alpha follows plain time and not the ease, because OutBack runs past 1.
        float alpha = math::Lerp(s_.alphaFrom, s_.alphaTo, raw);
        // Blends from the current scale towards the target, so weight 1 replaces it and a smaller
        // weight keeps part of what was there.
        if (scales_) t_.SetLocalScale(glm::mix(t_.localScale(), restScale_ * vec3(scale, 1.0f), weight));
        if (moves_) t_.SetLocalPosition(glm::mix(t_.localPosition(), restPos_ + vec3(offset, 0.0f), weight));
        group_->alpha = math::Lerp(group_->alpha, alpha, weight);
        // Input is on or off and cannot be blended, so a clip decides it only from half weight up.
        if (weight >= 0.5f) group_->blocksRaycasts = raw >= 1.0f ? s_.inputAtEnd : s_.inputWhilePlaying;
    }

  private:
    TweenClip::Settings s_;
    Transform& t_;
    CanvasGroup* group_;
    vec3 restScale_, restPos_;
    float restAlpha_;
    bool restInput_;
    bool scales_, moves_;
};

} // namespace

std::unique_ptr<ClipBinding> TweenClip::Bind(GameObject& root) const {
    return std::make_unique<TweenBinding>(settings, root);
}

float TweenClip::Apply(Ease ease, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    switch (ease) {
    case Ease::Linear:
        return t;
    case Ease::OutCubic:
        return 1.0f - std::pow(1.0f - t, 3.0f);
    case Ease::InCubic:
        return t * t * t;
    case Ease::OutBack: {
        const float c1 = 1.70158f, c3 = c1 + 1.0f;
        // Overshoots before settling: t = 0.5 gives about 1.088, so Open, growing from 0.8, is
        // then at about 1.018 of the rest scale.
        return 1.0f + c3 * std::pow(t - 1.0f, 3.0f) + c1 * std::pow(t - 1.0f, 2.0f);
    }
    }
    return t;
}

std::shared_ptr<TweenClip> TweenClip::Open(float duration) {
    Settings s;
    s.duration = duration;
    s.scaleFrom = vec2(0.8f);
    s.alphaFrom = 0;
    s.ease = Ease::OutBack;
    return std::make_shared<TweenClip>(s);
}

std::shared_ptr<TweenClip> TweenClip::Close(float duration) {
    Settings s;
    s.duration = duration;
    s.scaleTo = vec2(0.8f);
    s.alphaTo = 0;
    s.ease = Ease::InCubic;
    s.inputWhilePlaying = false;
    s.inputAtEnd = false;
    return std::make_shared<TweenClip>(s);
}

std::shared_ptr<TweenClip> TweenClip::SlideIn(vec2 offset, float duration) {
    Settings s;
    s.duration = duration;
    s.offsetFrom = offset;
    s.alphaFrom = 0;
    s.restoresScale = true;
    return std::make_shared<TweenClip>(s);
}

std::shared_ptr<TweenClip> TweenClip::Pulse(float scale, float duration) {
    Settings s;
    s.duration = duration;
    // Only the start differs from rest: the scale jumps to `scale` at once and eases back to 1.
    s.scaleFrom = vec2(scale);
    s.ease = Ease::OutCubic;
    return std::make_shared<TweenClip>(s);
}

std::shared_ptr<AnimatorController> TweenClip::PanelController(float openSeconds, float closeSeconds) {
    auto c = std::make_shared<AnimatorController>();
    AnimatorLayer& layer = c->AddLayer("Base");
    layer.AddState("open", Open(openSeconds));
    layer.AddState("close", Close(closeSeconds));
    return c;
}

} // namespace platform
