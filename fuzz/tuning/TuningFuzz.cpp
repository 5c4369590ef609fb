// Any bytes as the tuning data file (and as the flying-voxel pool's file, which is read the
// same way): a refused file leaves the values as they were and gives one line naming the
// file; an accepted one holds every per-level array at the declared length, in range.
#include "ScratchFolder.h"
#include "core/Data.h"
#include "voxel/VoxelsPushOut.h"

#include <cstdlib>
#include <fstream>
#include <string>

namespace {

const std::string& InputPath() {
    static const std::string path = ScratchFolder() + "/data.json";
    return path;
}

void CheckRefusal(bool ok, const std::string& error) {
    if (ok) {
        if (!error.empty()) std::abort();
        return;
    }
    if (!error.starts_with(InputPath()) || error.find('\n') != std::string::npos) std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string& path = InputPath();
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        if (!out.write(reinterpret_cast<const char*>(data), std::streamsize(size))) std::abort();
    }

    Data into;
    into.cooldownMin = {7};
    std::string error;
    const bool ok = Data::LoadTuning(path, into, error);
    CheckRefusal(ok, error);
    if (!ok) {
        if (into.cooldownMin != std::vector<float>{7} || !into.bossDamage.empty() || into.timeCutout != 2)
            std::abort();
    } else {
        const size_t n = into.cooldownMin.size();
        if (n < 1 || into.cooldownMax.size() != n || into.bossDamage.size() != n || into.miniBossDamage.size() != n)
            std::abort();
        for (size_t i = 0; i < n; ++i)
            if (!(into.cooldownMin[i] <= into.cooldownMax[i]) || into.cooldownMin[i] < 0.05f || into.bossDamage[i] < 0)
                std::abort();
        if (!(into.fragmentForceMin <= into.fragmentForceMax)) std::abort();
    }

    PushOutTuning pool{-1, -1};
    error.clear();
    const bool poolOk = PushOutTuning::Load(path, pool, error);
    CheckRefusal(poolOk, error);
    if (poolOk ? (pool.poolSize < 1 || !(pool.timeInActive > 0)) : (pool.poolSize != -1 || pool.timeInActive != -1))
        std::abort();
    return 0;
}
