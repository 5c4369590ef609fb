// The daily missions: progress counters by mission id, each capped by its target.
#pragma once
#include "platform/core/Component.h"

#include <vector>

class MissionsUI : public platform::Behaviour<MissionsUI> {
  public:
    /// Progress of one daily mission.
    struct Infor {
        int count = 0;
    };
    /// One per mission id: 0 fights ended, 1 kills, 2 damage, 3 victories, 4 the fifth mission.
    std::vector<Infor> infor = std::vector<Infor>(5);
    /// Target of each mission; a mission at or above it takes no more progress.
    std::vector<int> amount = {5, 5, 20000, 3, 10};

    static inline MissionsUI* ins = nullptr;

    /// Adds `add` to mission `id` while it is below its target; one report may pass the target.
    /// An unknown id does nothing.
    void UpdateQuest(int id, int add);

    void Awake() override;
    void OnDestroy() override;
};
