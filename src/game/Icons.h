// The interface pictures made from the voxel models at start-up: "Weapons Image/<id>" (a side
// view of each held weapon), "Level Images/<n>" (the front of each level's boss), the gold
// pictures "Weapons Image/100" and "Weapons Image/200", and the interface icons "Icons/<name>"
// (Coin, Star, Star Empty, Lock, Settings, Shop, Mission, Gift, Wheel, Heal, Shield, Crosshair,
// Play, Advert, Close, Back), small voxel reliefs seen from above and to the right, and the
// level screens' "Interface/Star" and "Interface/Lock" in the same style. Painted on the CPU, so
// headless runs and the window show the same pictures.
#pragma once
#include <string>
#include <vector>

namespace game {

/// Paints and registers every picture. `levelBosses` holds the boss name of each level; level
/// index i is pictured as "Level Images/" + (i + 1), the number the player sees.
/// False after one error line for a model that cannot be read; what was painted stays.
bool RegisterIcons(const std::vector<std::string>& levelBosses);
/// The interface icons and gold pictures alone (tests of screens that need no models).
void RegisterInterfaceIcons();

} // namespace game
