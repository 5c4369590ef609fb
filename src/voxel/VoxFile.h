// MagicaVoxel .vox files: reading (tolerant of nothing but the published format) and writing.
// Models keep the file's axes (z up); ToGameCell turns a cell into the game's y-up axes.
#pragma once
#include <glm/vec3.hpp>

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

struct VoxColor {
    uint8_t r = 0, g = 0, b = 0, a = 0;
    bool operator==(const VoxColor&) const = default;
};

struct VoxVoxel {
    uint8_t x = 0, y = 0, z = 0;
    /// Palette index, 1 to 255 (0 means empty in the format and is never stored).
    uint8_t colorIndex = 1;
    bool operator==(const VoxVoxel&) const = default;
};

struct VoxModel {
    /// Extent in cells along the file's x, y and z (z is up); each 1 to VoxFile::kMaxModelSize.
    int sizeX = 0, sizeY = 0, sizeZ = 0;
    /// In file order; every voxel lies inside the extent, no two share a cell.
    std::vector<VoxVoxel> voxels;
    bool operator==(const VoxModel&) const = default;
};

class VoxFile {
  public:
    /// Largest extent along one axis that the format's editors produce.
    static constexpr int kMaxModelSize = 256;
    /// Refuse files above this size before reading anything (keeps allocation bounded).
    static constexpr size_t kMaxFileBytes = 64u << 20;
    static constexpr int kMaxModels = 1024;
    static constexpr int kVersion = 150;

    std::vector<VoxModel> models;
    /// palette[i] is the colour of index i; palette[0] is unused (transparent).
    std::array<VoxColor, 256> palette = DefaultPalette();
    /// The file carried an RGBA chunk (otherwise `palette` is the default one).
    bool hasPalette = false;

    /// The palette a file without an RGBA chunk uses.
    static const std::array<VoxColor, 256>& DefaultPalette();

    /// Parses a whole file held in memory. On failure returns false, leaves `out` empty and
    /// puts one line into `error` naming the problem and the byte offset where it was found.
    static bool Parse(std::span<const uint8_t> bytes, VoxFile& out, std::string& error);
    /// Reads and parses a file; errors start with the path.
    static bool Load(const std::string& path, VoxFile& out, std::string& error);

    /// The file's bytes: version 150, PACK when there is more than one model, always RGBA.
    std::vector<uint8_t> Serialize() const;
    /// Writes Serialize() to `path`; false with one line in `error` when the write fails.
    bool Save(const std::string& path, std::string& error) const;

    /// A model cell in game axes (x right, y up, z forward): file x, file z, file y.
    static glm::ivec3 ToGameCell(const VoxVoxel& v) { return {v.x, v.z, v.y}; }
};
