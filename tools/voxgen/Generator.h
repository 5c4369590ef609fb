// The content generator's entry points: every asset is built in memory from its seed, so that
// the tool can write it and a test can compare it with the committed copy.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace voxgen {

struct GeneratedFile {
    /// Relative to assets/, with '/' separators.
    std::string path;
    std::vector<uint8_t> bytes;
};

/// The 24 monsters, in the order of the roster file.
const std::vector<std::string>& BossNames();

/// One group of assets: "bosses/<Name>", "minibosses", "map", "weapons" or "test_shapes".
/// Returns false for an unknown group.
bool GenerateGroup(const std::string& group, std::vector<GeneratedFile>& out);
/// The same, leaving the shared random generator at the last recipe's state.
bool GenerateGroupSeeded(const std::string& group, std::vector<GeneratedFile>& out);
/// Every group, the roster file included.
std::vector<std::string> AllGroups();

// --- Used by the groups ---
void GenerateBoss(const std::string& name, std::vector<GeneratedFile>& out);
void GenerateMiniBosses(std::vector<GeneratedFile>& out);
void GenerateMap(std::vector<GeneratedFile>& out);
void GenerateWeapons(std::vector<GeneratedFile>& out);
void GenerateTestShapes(std::vector<GeneratedFile>& out);

/// The bytes of a text file.
std::vector<uint8_t> TextBytes(const std::string& text);

} // namespace voxgen
