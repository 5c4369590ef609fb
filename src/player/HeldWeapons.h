// The held weapon models: each weapon id's voxel model from assets/weapons/ as meshes of its
// outer faces, with the points its weapon component needs (muzzle, sight, launch point, the
// loaded round, the centre of spinning barrels), read from the model list's markers.
#pragma once
#include "platform/core/Math.h"

#include <memory>
#include <string>
#include <vector>

namespace platform {
class Mesh;
}
class WeaponTable;

/// One held model in its own space: units, the grip at the origin, barrel along +z.
struct HeldWeaponModel {
    int id = -1;
    /// Everything that neither fires away nor spins.
    std::shared_ptr<platform::Mesh> body;
    /// Launchers: the loaded rocket or grenade, drawn around `loadedRound`; hidden after a launch.
    std::shared_ptr<platform::Mesh> loaded;
    /// Barrels that spin while firing, drawn around `spinCentre`; null when the model has none.
    std::shared_ptr<platform::Mesh> barrels;
    platform::vec3 muzzle{0.0f};
    /// The top of the sight, where the eye lines up with the barrel.
    platform::vec3 sight{0.0f};
    platform::vec3 launch{0.0f};
    platform::vec3 loadedRound{0.0f};
    platform::vec3 spinCentre{0.0f};
    /// Voxels in the file, over all meshes.
    size_t voxels = 0;
};

class HeldWeaponModels {
  public:
    /// Indexed by weapon id.
    std::vector<HeldWeaponModel> models;

    /// Reads the model list and every model it names; every id of `table` needs one entry of
    /// the same kind, launchers need "launch" and "loadedRocket" markers. A launcher whose
    /// loaded-round marker lies in an open bore gets a small grenade of `grenadeColor` there.
    /// On a problem `out` is left as it was and `error` holds one line
    /// `<file>: weapon <id>: "<field>": <problem>` (or `<file>: <problem>`).
    static bool Load(const std::string& listPath, const WeaponTable& table, platform::vec3 grenadeColor,
                     HeldWeaponModels& out, std::string& error);
    static std::string DefaultPath();
};
