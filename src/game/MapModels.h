// The arena's stored models ("Map/Ground 1" ... "Map/Tree_B"): read from assets/map/ and
// registered as templates, each a mesh of its voxels' outer faces with a box collider.
#pragma once
#include <string>

namespace game {

/// Reads the model list (assets/map/map.json) and every model it names, and registers one
/// template per entry. On any problem: one error line (file, key or model, problem), false,
/// nothing registered.
bool RegisterMapModels(const std::string& listPath);
std::string DefaultMapModelList();

} // namespace game
