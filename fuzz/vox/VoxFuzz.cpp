// Any bytes given to the .vox reader: it either fails with one error line and no models, or
// returns models that keep its promises (extents in range, voxels inside, no shared cell,
// palette index never 0), and a parsed file written back reads back the same.
#include "voxel/VoxFile.h"

#include <cstdlib>
#include <set>
#include <tuple>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    VoxFile file;
    std::string error;
    if (!VoxFile::Parse({data, size}, file, error)) {
        if (error.empty() || error.find('\n') != std::string::npos || !file.models.empty()) std::abort();
        return 0;
    }
    if (!error.empty()) std::abort();
    for (const VoxModel& m : file.models) {
        for (int extent : {m.sizeX, m.sizeY, m.sizeZ})
            if (extent < 1 || extent > VoxFile::kMaxModelSize) std::abort();
        std::set<std::tuple<int, int, int>> cells;
        for (const VoxVoxel& v : m.voxels) {
            if (v.x >= m.sizeX || v.y >= m.sizeY || v.z >= m.sizeZ || v.colorIndex == 0) std::abort();
            if (!cells.emplace(v.x, v.y, v.z).second) std::abort();
        }
    }
    VoxFile again;
    if (!VoxFile::Parse(file.Serialize(), again, error)) std::abort();
    if (again.models != file.models || again.palette != file.palette) std::abort();
    return 0;
}
