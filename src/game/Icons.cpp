#include "game/Icons.h"

#include "boss/BossDefinition.h"
#include "platform/core/Image.h"
#include "platform/core/Log.h"
#include "platform/storage/AssetFolder.h"
#include "platform/storage/Files.h"
#include "voxel/VoxFile.h"

#include <fmt/format.h>
#include <glm/common.hpp>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <climits>
#include <cmath>
#include <filesystem>
#include <map>

namespace game {
namespace {

constexpr int kIconSize = 128;

struct Cell {
    glm::ivec3 cell;
    VoxColor color;
};

// An orthographic view along one axis: each voxel is a square, the nearest one wins its pixels;
// the top faces of voxels with nothing above are lit a little to give the shape volume.
// `across`, `up` and `depth` pick the axes (0 x, 1 y, 2 z); `nearIsLow` looks from the low side.
platform::Image Paint(const std::vector<Cell>& cells, int across, int up, int depth, bool nearIsLow, bool flip) {
    platform::Image img;
    img.width = img.height = kIconSize;
    img.rgba.assign(static_cast<size_t>(kIconSize * kIconSize * 4), 0);
    if (cells.empty()) return img;
    glm::ivec3 lo(INT_MAX), hi(INT_MIN);
    for (const Cell& c : cells) lo = glm::min(lo, c.cell), hi = glm::max(hi, c.cell);
    const int w = hi[across] - lo[across] + 1, h = hi[up] - lo[up] + 1;
    const float scale = 0.9f * kIconSize / static_cast<float>(std::max(w, h));
    const float offX = (kIconSize - w * scale) * 0.5f, offY = (kIconSize - h * scale) * 0.5f;

    // Nearest voxel per column of the view, and which cells are covered from above.
    std::map<std::pair<int, int>, const Cell*> front;
    std::map<std::pair<int, int>, int> topOf; // (across, depth) -> highest up
    for (const Cell& c : cells) {
        auto key = std::make_pair(c.cell[across], c.cell[up]);
        auto it = front.find(key);
        bool nearer = it == front.end() ||
                      (nearIsLow ? c.cell[depth] < it->second->cell[depth] : c.cell[depth] > it->second->cell[depth]);
        if (nearer) front[key] = &c;
        auto t = std::make_pair(c.cell[across], c.cell[depth]);
        auto ti = topOf.find(t);
        if (ti == topOf.end() || c.cell[up] > ti->second) topOf[t] = c.cell[up];
    }
    for (auto& [key, c] : front) {
        float shade = 0.82f;
        if (topOf[{c->cell[across], c->cell[depth]}] == c->cell[up]) shade = 1.0f; // a top face shows
        int a = key.first - lo[across];
        if (flip) a = w - 1 - a;
        const int x0 = static_cast<int>(offX + a * scale), x1 = static_cast<int>(offX + (a + 1) * scale);
        const int row = h - 1 - (key.second - lo[up]);
        const int y0 = static_cast<int>(offY + row * scale), y1 = static_cast<int>(offY + (row + 1) * scale);
        for (int y = std::max(0, y0); y < std::min(kIconSize, std::max(y1, y0 + 1)); ++y)
            for (int x = std::max(0, x0); x < std::min(kIconSize, std::max(x1, x0 + 1)); ++x) {
                uint8_t* px = &img.rgba[static_cast<size_t>((y * kIconSize + x) * 4)];
                px[0] = static_cast<uint8_t>(c->color.r * shade);
                px[1] = static_cast<uint8_t>(c->color.g * shade);
                px[2] = static_cast<uint8_t>(c->color.b * shade);
                px[3] = 255;
            }
    }
    return img;
}

// A gold coin: a yellow disc with a darker rim and a shine.
platform::Image Coin(int coins) {
    platform::Image img;
    img.width = img.height = kIconSize;
    img.rgba.assign(static_cast<size_t>(kIconSize * kIconSize * 4), 0);
    for (int n = 0; n < coins; ++n) {
        const float cx = kIconSize * (coins == 1 ? 0.5f : 0.38f + 0.24f * n), cy = kIconSize * (0.5f + 0.06f * n);
        const float r = kIconSize * (coins == 1 ? 0.42f : 0.34f);
        for (int y = 0; y < kIconSize; ++y)
            for (int x = 0; x < kIconSize; ++x) {
                float d = std::hypot(x + 0.5f - cx, y + 0.5f - cy);
                if (d > r) continue;
                uint8_t* px = &img.rgba[static_cast<size_t>((y * kIconSize + x) * 4)];
                bool rim = d > r * 0.8f;
                bool shine = std::hypot(x - (cx - r * 0.35f), y - (cy - r * 0.35f)) < r * 0.18f;
                px[0] = shine ? 255 : rim ? 214 : 250;
                px[1] = shine ? 250 : rim ? 150 : 200;
                px[2] = shine ? 220 : rim ? 30 : 50;
                px[3] = 255;
            }
    }
    return img;
}

void Register(const std::string& path, platform::Image img) {
    uint32_t id = platform::ImageRegistry::Find(path);
    if (id) platform::ImageRegistry::Replace(id, std::move(img));
    else platform::ImageRegistry::Name(path, platform::ImageRegistry::Add(std::move(img)));
}

bool PaintWeapons(const std::string& folder) {
    const std::string listPath = folder + "/weapons.json";
    std::string why;
    auto text = platform::Files::Read(listPath, &why);
    nlohmann::json root = text ? nlohmann::json::parse(*text, nullptr, false) : nlohmann::json();
    if (!root.is_object() || !root.contains("weapons") || !root["weapons"].is_array()) {
        platform::Log::Error(fmt::format("{}: {}", listPath, text ? "needs a \"weapons\" list" : why));
        return false;
    }
    for (const auto& w : root["weapons"]) {
        if (!w.is_object() || !w.contains("id") || !w["id"].is_number_integer() || !w.contains("model") ||
            !w["model"].is_string()) {
            platform::Log::Error(fmt::format("{}: each weapon needs \"id\" and \"model\"", listPath));
            return false;
        }
        VoxFile vox;
        if (!VoxFile::Load(folder + "/" + w["model"].get<std::string>(), vox, why) || vox.models.empty()) {
            platform::Log::Error(why.empty() ? listPath + ": empty weapon model" : why);
            return false;
        }
        std::vector<Cell> cells;
        for (const VoxVoxel& v : vox.models[0].voxels) cells.push_back({VoxFile::ToGameCell(v), vox.palette[v.colorIndex]});
        // Barrel along +z: seen from the right side, muzzle to the right.
        Register(fmt::format("Weapons Image/{}", w["id"].get<int>()), Paint(cells, 2, 1, 0, false, false));
    }
    return true;
}

} // namespace

bool RegisterIcons(const std::vector<std::string>& levelBosses) {
    Register("Weapons Image/100", Coin(1));
    Register("Weapons Image/200", Coin(2));
    bool ok = PaintWeapons(platform::AssetFolder::File("weapons"));
    std::map<std::string, platform::Image> bossPictures;
    for (size_t level = 0; level < levelBosses.size(); ++level) {
        const std::string& name = levelBosses[level];
        if (!bossPictures.count(name)) {
            BossDefinition def;
            std::vector<std::string> problems;
            const std::string path = fmt::format("{}/bosses/{}/boss.json", platform::AssetFolder::Path(), name);
            if (!BossDefinition::Load(path, def, problems)) {
                for (auto& p : problems) platform::Log::Error(p);
                ok = false;
                continue;
            }
            std::vector<Cell> cells;
            for (const BossPart& part : def.parts)
                for (const BossVoxel& v : part.voxels) cells.push_back({v.cell, v.color});
            // Monsters face +z: seen from the front.
            bossPictures[name] = Paint(cells, 0, 1, 2, false, true);
        }
        Register(fmt::format("Level Images/{}", level + 1), bossPictures[name]); // the number the player sees
    }
    return ok;
}

} // namespace game
