// The committed content is what the generator makes: regenerating a few groups in memory gives
// the files under assets/ byte for byte (a hand edit or a stale run shows up here).
#include "Generator.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

TEST(Regenerate, CommittedAssetsEqualAFreshRun) {
    const std::filesystem::path assets = CUBESLAYER_ASSET_DIR;
    for (const std::string group : {"roster", "bosses/Wolf", "bosses/Arachnid", "minibosses", "map", "weapons", "test_shapes"}) {
        SCOPED_TRACE(group);
        std::vector<voxgen::GeneratedFile> files;
        ASSERT_TRUE(voxgen::GenerateGroup(group, files));
        ASSERT_FALSE(files.empty());
        for (const voxgen::GeneratedFile& f : files) {
            std::ifstream in(assets / f.path, std::ios::binary);
            ASSERT_TRUE(in) << f.path << " is missing; run the assets target";
            const std::vector<uint8_t> onDisk{std::istreambuf_iterator<char>(in), {}};
            EXPECT_TRUE(onDisk == f.bytes) << f.path << " differs from a fresh run";
        }
    }
    std::vector<voxgen::GeneratedFile> none;
    EXPECT_FALSE(voxgen::GenerateGroup("bosses/Unicorn", none));
}

TEST(Regenerate, SameSeedSameBytes) {
    std::vector<voxgen::GeneratedFile> a, b;
    ASSERT_TRUE(voxgen::GenerateGroup("bosses/Dragon", a));
    ASSERT_TRUE(voxgen::GenerateGroup("bosses/Dragon", b));
    ASSERT_EQ(a.size(), b.size());
    for (size_t i = 0; i < a.size(); ++i) EXPECT_TRUE(a[i].bytes == b[i].bytes) << a[i].path;
}
