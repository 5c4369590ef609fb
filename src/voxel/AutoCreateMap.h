// The arena: a stepped bowl of square tiles on four levels with scattered decorations and a
// random sky, built once when the game scene starts and merged into combined meshes.
#pragma once
#include "platform/core/Component.h"
#include "platform/render/Material.h"

#include <memory>
#include <string>
#include <vector>

namespace platform {
class Transform;
}

class AutoCreateMap : public platform::Behaviour<AutoCreateMap> {
  public:
    platform::Transform* floor1 = nullptr;
    platform::Transform* floor2 = nullptr;
    /// Percent chance of a level-2 tile inside its ragged band.
    int createRatio2 = 50;
    /// Radius of the open middle of level 2.
    int blankSize2 = 34;
    platform::Transform* floor3 = nullptr;
    int createRatio3 = 50;
    /// Radius of the open middle of level 3; the outer edge of level 2's ragged band.
    int blankSize3 = 40;
    platform::Transform* floor4 = nullptr;
    int createRatio4 = 40;
    /// Radius of the open middle of level 4; the outer edge of level 3's ragged band.
    int blankSize4 = 44;
    /// Outer radius of the arena and half the side of the scanned square.
    int sizeMax = 48;
    /// Grid step and tile size.
    int sizeGround = 4;
    /// Height of one level.
    float sizeGroundY = 2;
    /// Base percent chance of a decoration on a tile.
    int decorRatio = 6;
    platform::Transform* decors = nullptr;
    /// Side of the square columns the merged floors and decorations are cut into, so that the
    /// renderer sends only the columns in view.
    float chunkSize = 16;
    /// Off: each level stays one whole mesh as merged (to compare the look against).
    bool cutIntoChunks = true;
    /// Holds the columns, one object each.
    platform::Transform* chunks = nullptr;
    /// The static floor under level 1, whose merged tiles keep no colliders; top at height 0.
    platform::Transform* ground = nullptr;
    std::vector<std::shared_ptr<platform::SkyMaterial>> skybox;
    static inline AutoCreateMap* ins = nullptr;

    void Awake() override { ins = this; }
    void Start() override { CreateMap(); }
    void OnDestroy() override;
    void RemapReferences(const platform::CloneMap& map) override;
    void ListReferences(platform::ReferenceList& refs) const override;

    /// Builds the arena; run again, it first destroys the previous floors and decorations.
    void CreateMap();

    /// The field values and sky materials from a scene-data file (assets/map/arena.json).
    /// On a bad file: one error line (file, key, problem), false, fields unchanged.
    bool LoadSceneData(const std::string& path);
    static std::string DefaultDataPath();

    /// Resource paths of the eight decorations, by their number minus one.
    static const char* const kDecorations[8];

  private:
    platform::Transform* MakeHolder(const char* name, platform::vec3 localPosition);
    void PlaceTile(const std::string& path, int floor, int x, int z);
    /// Each tile keeps only the sides that no neighbouring tile covers.
    void HideCoveredSides() const;
    void PlaceDecoration(int maxNumber, float height, int x, int z);
    void Merge(platform::Transform* level, bool deactivateChildren);
    /// Moves a merged mesh into columns of chunkSize under `chunks`, each with its faces of
    /// one colour in one plane joined.
    void CutIntoChunks(platform::Transform* level);
    /// Draws 1..100 and succeeds at `percent` or less.
    static bool Chance(int percent);
    float Distance(platform::Transform* level, int x, int z) const;
    platform::Transform* Floor(int index) const;

    struct PlacedTile {
        platform::GameObject* object;
        int floor, x, z;
    };
    std::vector<PlacedTile> tiles_;
};
