// The strip at the top of the screen that tells the player their progress cannot be saved
// (a full disk, a read-only save folder). It shows for as long as saving fails and goes away
// by itself once everything kept meanwhile has been saved.
#pragma once
#include "platform/core/Component.h"
#include "platform/storage/SaveHealth.h"

#include <string>

namespace platform {
class GameObject;
class Scene;
class Text;
} // namespace platform

class SaveStatusNotice : public platform::Behaviour<SaveStatusNotice> {
  public:
    /// Drawn above the game's panels, below the advert screen.
    static constexpr int kSortingOrder = 900;

    /// The strip (inactive while saving works) and its line.
    platform::GameObject* strip = nullptr;
    platform::Text* label = nullptr;

    static inline SaveStatusNotice* ins = nullptr;

    /// Its own canvas with the hidden strip, in `scene`.
    static SaveStatusNotice* Create(platform::Scene& scene);
    /// The line shown for a problem.
    static std::string Message(platform::SaveProblem problem);

    bool showing() const;

    void Awake() override;
    void Update() override;
    void OnDestroy() override;
    void RemapReferences(const platform::CloneMap& map) override;
    void ListReferences(platform::ReferenceList& refs) const override;

  private:
    platform::SaveProblem shown_ = platform::SaveProblem::None;
};
