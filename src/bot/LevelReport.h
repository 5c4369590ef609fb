// What the bot prints: one JSON line per level played, one per pass over the levels in a
// soak, and the frame-time percentiles they carry.
#pragma once
#include <cstddef>
#include <string>
#include <vector>

namespace bot {

/// One attempt at one level.
struct LevelReport {
    int level = 0; // as the player sees it: index + 1
    bool won = false;
    /// Won by cutting off a vital part rather than by emptying the health bar.
    bool weakPoint = false;
    int stars = 0;
    /// Game seconds from the fight's first frame to the boss's death or the final defeat.
    double duration = 0;
    /// Change of the wallet from the start panel to leaving the end panel.
    int gold = 0;
    int goldTotal = 0;
    int shots = 0;
    int voxelsRemoved = 0;
    int cuts = 0;
    int miniBosses = 0;
    int revives = 0;
    int heals = 0;
    int shields = 0;
    int weaponSwitches = 0;
    /// Health the player lost in the fight, in the boss's damage units (a full bar is the
    /// player's healthMax), and the projectiles the boss launched at it.
    int damageTaken = 0;
    int projectiles = 0;
    /// Real milliseconds per fight frame.
    double frameP50 = 0, frameP95 = 0, frameP99 = 0;

    /// One line of compact JSON, no newline.
    std::string ToJson() const;
    /// The same without the frame times, which depend on the machine: equal for equal runs.
    std::string GameplayJson() const;
};

/// The p-quantile (0..1) of `values`, nearest rank; 0 for none. Reorders `values`.
double Percentile(std::vector<double>& values, double p);

/// Resident memory of this process in kB (VmRSS), 0 where it cannot be read.
long ResidentKb();
/// Heap memory in use by this process in kB, 0 where the allocator does not tell: beside
/// the resident size it tells growth from a leak or a growing store from the allocator's
/// own fragmentation.
long HeapInUseKb();

} // namespace bot
