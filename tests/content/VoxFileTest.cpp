// .vox reading and writing: round trips, the default palette, and damaged or hostile files.
#include "voxel/VoxFile.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <functional>

namespace {

// Writes the lowest byte first, the order .vox files use whatever the host's own byte order: 150
// becomes 0x96, 0, 0, 0.
void PutU32(std::vector<uint8_t>& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(uint8_t(v >> (8 * i)));
}

// Overwrites four bytes in place with no bounds check, so at + 3 must lie inside the vector. It
// lets a test falsify a size field after the file around it was built correctly.
void SetU32(std::vector<uint8_t>& bytes, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) bytes[at + i] = uint8_t(v >> (8 * i));
}

// A chunk written by hand, so that tests can build files the writer would never produce.
std::vector<uint8_t> Chunk(const char* id, const std::vector<uint8_t>& content,
                           const std::vector<uint8_t>& children = {}) {
    // Takes exactly four characters and drops the literal's terminator; an id shorter than that
    // would be read past its end.
    std::vector<uint8_t> out(id, id + 4);
    // The two sizes are separate and exclude the 12-byte header itself: content first, then the
    // total bytes of all child chunks.
    PutU32(out, uint32_t(content.size()));
    PutU32(out, uint32_t(children.size()));
    out.insert(out.end(), content.begin(), content.end());
    out.insert(out.end(), children.begin(), children.end());
    return out;
}

std::vector<uint8_t> Words(std::initializer_list<uint32_t> words) {
    std::vector<uint8_t> out;
    for (uint32_t w : words) PutU32(out, w);
    return out;
}

std::vector<uint8_t> Concat(std::initializer_list<std::vector<uint8_t>> parts) {
    std::vector<uint8_t> out;
    for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

// MAIN has no content here, so the first child starts at byte 20: 8 bytes of file header plus 12
// of MAIN's chunk header. The patched cases further down count on this offset.
std::vector<uint8_t> File(const std::vector<uint8_t>& mainChildren, uint32_t version = 150) {
    std::vector<uint8_t> out{'V', 'O', 'X', ' '};
    PutU32(out, version);
    auto main = Chunk("MAIN", {}, mainChildren);
    out.insert(out.end(), main.begin(), main.end());
    return out;
}

// The content is a voxel count followed by four bytes per voxel: x, y, z and colour index. One
// voxel therefore gives 8 bytes of content.
std::vector<uint8_t> Xyzi(std::initializer_list<std::array<uint8_t, 4>> voxels) {
    std::vector<uint8_t> content;
    PutU32(content, uint32_t(voxels.size()));
    for (const auto& v : voxels) content.insert(content.end(), v.begin(), v.end());
    return Chunk("XYZI", content);
}

// Holds the extremes a valid file may reach: a voxel in the last cell of 3 x 4 x 5, colour index
// 255, and a side of 256 with x = 255. The voxels of b are not sorted, so a reader or writer that
// reordered them would fail the round trip.
VoxFile TwoModelFile() {
    VoxFile f;
    VoxModel a{3, 4, 5, {}};
    a.voxels = {{0, 0, 0, 1}, {2, 3, 4, 255}, {1, 2, 3, 17}};
    VoxModel b{256, 1, 2, {}};
    b.voxels = {{255, 0, 1, 9}, {0, 0, 0, 200}};
    f.models = {a, b};
    // Starts at 1 because no voxel may use index 0, which keeps its default colour. The blue value
    // wraps at 256, for example 37 * 7 = 259 is stored as 3, so the three channels differ and a
    // swapped channel would show.
    for (int i = 1; i < 256; ++i) f.palette[i] = VoxColor{uint8_t(i), uint8_t(255 - i), uint8_t(i * 7), 255};
    return f;
}

} // namespace

TEST(VoxFile, RoundTripKeepsModelsVoxelOrderAndPalette) {
    const VoxFile original = TwoModelFile();
    VoxFile read;
    std::string error;
    ASSERT_TRUE(VoxFile::Parse(original.Serialize(), read, error)) << error;
    EXPECT_EQ(read.models, original.models);
    EXPECT_EQ(read.palette, original.palette);
    // TwoModelFile never sets this flag, so it reports that the reader met a palette in the bytes.
    EXPECT_TRUE(read.hasPalette);
    // Writing what was read gives the same bytes again.
    EXPECT_EQ(read.Serialize(), original.Serialize());
}

TEST(VoxFile, SaveAndLoadThroughTheFileSystem) {
    const auto path = std::filesystem::path(CUBESLAYER_TEST_BIN_DIR) / "roundtrip.vox";
    const VoxFile original = TwoModelFile();
    std::string error;
    ASSERT_TRUE(original.Save(path.string(), error)) << error;
    VoxFile read;
    ASSERT_TRUE(VoxFile::Load(path.string(), read, error)) << error;
    EXPECT_EQ(read.models, original.models);

    // Only the file name and the reason are compared, since the directory part of the message
    // depends on the build.
    EXPECT_FALSE(VoxFile::Load((path.parent_path() / "missing.vox").string(), read, error));
    EXPECT_NE(error.find("missing.vox: cannot open"), std::string::npos) << error;
}

TEST(VoxFile, WithoutRgbaTheDefaultPaletteApplies) {
    // The voxel sits in the last cell of the model, and no RGBA chunk follows.
    const auto bytes = File(Concat({Chunk("SIZE", Words({2, 2, 2})), Xyzi({{1, 1, 1, 37}})}));
    VoxFile read;
    std::string error;
    ASSERT_TRUE(VoxFile::Parse(bytes, read, error)) << error;
    EXPECT_FALSE(read.hasPalette);
    // The published table: index 1 is white, index 2 is 0xffccffff (r ff, g ff, b cc), the last is 0x111111.
    EXPECT_EQ(read.palette[1], (VoxColor{255, 255, 255, 255}));
    EXPECT_EQ(read.palette[2], (VoxColor{255, 255, 0xcc, 255}));
    EXPECT_EQ(read.palette[255], (VoxColor{0x11, 0x11, 0x11, 255}));
    // Index 0 means an empty cell, so its colour is fully transparent.
    EXPECT_EQ(read.palette[0].a, 0);
}

TEST(VoxFile, UnknownChunksAndNewerVersionsAreAccepted) {
    // The unknown nTRN chunk has 8 bytes of content and a 16-byte child, and stands before SIZE,
    // so the reader must step over 12 + 8 + 16 = 36 bytes to reach the model. MATL does the same
    // check after the voxels.
    const auto bytes = File(Concat({Chunk("nTRN", Words({0, 0}), Chunk("XXXX", Words({1}))),
                                    Chunk("SIZE", Words({1, 1, 1})), Xyzi({{0, 0, 0, 5}}),
                                    Chunk("MATL", Words({1, 2, 3}))}),
                            200);
    VoxFile read;
    std::string error;
    ASSERT_TRUE(VoxFile::Parse(bytes, read, error)) << error;
    // Stops the test here on a wrong count, because the next line indexes the first model.
    ASSERT_EQ(read.models.size(), 1u);
    EXPECT_EQ(read.models[0].voxels[0].colorIndex, 5);
}

TEST(VoxFile, GameCellsAreYUp) {
    // The file's z axis points up, while the game uses y for height, so the last two coordinates
    // trade places.
    EXPECT_EQ(VoxFile::ToGameCell(VoxVoxel{1, 2, 3, 1}), glm::ivec3(1, 3, 2));
}

// Every damaged file fails with one line that names the fault, and leaves the output empty.
TEST(VoxFile, DamagedFilesGiveOneClearError) {
    const auto size222 = Chunk("SIZE", Words({2, 2, 2}));
    // This is 68 bytes long: 20 up to the first child, 24 for SIZE and 24 for XYZI with two
    // voxels. Cutting it to 14 leaves half of MAIN's header; dropping the last 3 leaves 45 of the
    // 48 child bytes MAIN claims.
    const auto good = File(Concat({size222, Xyzi({{0, 0, 0, 1}, {1, 1, 1, 2}})}));

    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        // A fragment of the message, enough to prove that the intended check fired and not some
        // other one.
        const char* expected;
    };
    // The order of checks matters to several cases. A count of 9 in a 2 x 2 x 2 model is refused
    // for exceeding 8 cells before the missing voxel bytes are noticed, whereas a count of 3
    // passes that test and then fails because 12 bytes are needed and 4 are present. The count
    // 0x7fffffff would overflow 32 bits when multiplied by four, so it has to be refused by the
    // cell limit first.
    std::vector<Case> cases = {
        {"empty", {}, "too short for the 8-byte header"},
        {"wrong magic", Concat({{'R', 'I', 'F', 'F'}, Words({150})}), "not a .vox file"},
        {"old version", File(Concat({size222, Xyzi({{0, 0, 0, 1}})}), 100), "version 100 is older"},
        {"no MAIN", Concat({{'V', 'O', 'X', ' '}, Words({150}), Chunk("SIZE", Words({1, 1, 1}))}),
         "first chunk is 'SIZE'"},
        {"header cut short", std::vector<uint8_t>(good.begin(), good.begin() + 14), "truncated chunk header"},
        {"file cut inside the voxels", std::vector<uint8_t>(good.begin(), good.end() - 3), "claims"},
        {"trailing bytes", Concat({good, {0, 0}}), "2 bytes follow the MAIN chunk"},
        {"zero size", File(Concat({Chunk("SIZE", Words({0, 2, 2})), Xyzi({})})), "each must be 1 to 256"},
        {"huge size", File(Concat({Chunk("SIZE", Words({2, 0xffffffffu, 2})), Xyzi({})})), "each must be 1 to 256"},
        {"short SIZE", File(Concat({Chunk("SIZE", Words({2, 2})), Xyzi({})})), "shorter than 12 bytes"},
        {"voxel outside", File(Concat({size222, Xyzi({{0, 2, 0, 1}})})), "outside the 2 x 2 x 2 model"},
        {"colour index 0", File(Concat({size222, Xyzi({{0, 0, 0, 0}})})), "colour index 0"},
        {"repeated cell", File(Concat({size222, Xyzi({{1, 0, 1, 3}, {1, 0, 1, 4}})})), "repeats the cell"},
        {"count beyond the model", File(Concat({size222, Chunk("XYZI", Words({9}))})),
         "more than the 8 cells of its model"},
        {"huge count", File(Concat({Chunk("SIZE", Words({256, 256, 256})), Chunk("XYZI", Words({0x7fffffffu}))})),
         "more than the 16777216 cells"},
        {"count beyond the chunk", File(Concat({size222, Chunk("XYZI", Words({3, 0x01000000}))})),
         "truncated: 3 voxels need 12 bytes, 4 present"},
        {"XYZI without SIZE", File(Xyzi({{0, 0, 0, 1}})), "has no SIZE chunk before it"},
        {"SIZE without XYZI", File(size222), "has no XYZI chunk after it"},
        {"two SIZE in a row", File(Concat({size222, size222, Xyzi({{0, 0, 0, 1}})})), "without its XYZI"},
        {"no model", File(Chunk("RGBA", std::vector<uint8_t>(1024, 7))), "holds no model"},
        {"short RGBA", File(Concat({size222, Xyzi({{0, 0, 0, 1}}), Chunk("RGBA", std::vector<uint8_t>(1020))})),
         "1024 expected"},
        {"PACK disagrees", File(Concat({Chunk("PACK", Words({2})), size222, Xyzi({{0, 0, 0, 1}})})),
         "PACK declares 2 models but the file holds 1"},
        {"PACK huge", File(Concat({Chunk("PACK", Words({0xffffffffu})), size222, Xyzi({{0, 0, 0, 1}})})),
         "declares 4294967295 models"},
        {"MAIN in MAIN", File(Chunk("MAIN", {}, Concat({size222, Xyzi({{0, 0, 0, 1}})}))), "nested inside MAIN"},
    };
    // A child chunk inside an unknown chunk whose children size overruns its parent.
    {
        auto bytes = File(Concat({Chunk("nGRP", Words({0}), Chunk("nSHP", Words({1}))), size222,
                                  Xyzi({{0, 0, 0, 1}})}));
        // Byte 20 is where nGRP starts, and 8 more skip its id and content size. Its children
        // begin at byte 36, and 36 + 0x7ffffff0 exceeds the largest signed 32-bit number, so an
        // end computed in that type would wrap and seem to fit.
        SetU32(bytes, 20 + 8, 0x7ffffff0u); // the nGRP children size
        cases.push_back({"children size overruns", bytes, "claims"});
    }
    // MAIN's own sizes lie.
    {
        auto bytes = good;
        // Byte 16 is MAIN's children size. It now says 68, the length of the whole file, though
        // only 48 bytes follow the header.
        SetU32(bytes, 16, uint32_t(bytes.size()));
        cases.push_back({"MAIN children overrun", bytes, "claims"});
    }

    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        VoxFile read;
        // A model is put in beforehand so that the check for an empty result proves Parse cleared
        // it.
        read.models.push_back(VoxModel{1, 1, 1, {{0, 0, 0, 1}}});
        std::string error;
        EXPECT_FALSE(VoxFile::Parse(c.bytes, read, error));
        EXPECT_NE(error.find(c.expected), std::string::npos) << error;
        EXPECT_EQ(error.find('\n'), std::string::npos);
        EXPECT_TRUE(read.models.empty());
    }
    // The well-formed file the damaged ones started from parses.
    VoxFile read;
    std::string error;
    // Guards the table above: if the base file itself were refused, the damaged variants could
    // fail for an unrelated reason.
    EXPECT_TRUE(VoxFile::Parse(good, read, error)) << error;
}

// Every prefix of a good file and every single-byte change fails cleanly or parses to a valid model.
TEST(VoxFile, EveryTruncationAndByteFlipIsHandled) {
    const auto good = TwoModelFile().Serialize();
    std::string error;
    // The first 200 lengths are tried one by one, then every 97th to keep the run short. As 97 is
    // not a multiple of 4, the later cuts fall at changing positions within the 32-bit words. The
    // full length is never reached, so each prefix must fail.
    for (size_t n = 0; n < good.size(); n += (n < 200 ? 1 : 97)) {
        VoxFile read;
        EXPECT_FALSE(VoxFile::Parse(std::span(good.data(), n), read, error)) << "prefix " << n;
    }
    for (size_t at = 0; at < 200; ++at) {
        // Zero and 0xff push a field to its limits, and flipping the top bit changes the byte
        // whatever it held: 0x05 becomes 0x85.
        for (uint8_t value : {uint8_t(0), uint8_t(0xff), uint8_t(good[at] ^ 0x80)}) {
            auto bytes = good;
            bytes[at] = value;
            VoxFile read;
            // Both outcomes are allowed, because a changed palette or voxel byte can still be
            // valid. What must hold is that an accepted file keeps the rules for positions and
            // colours.
            if (VoxFile::Parse(bytes, read, error)) {
                for (const VoxModel& m : read.models)
                    for (const VoxVoxel& v : m.voxels) {
                        EXPECT_LT(v.x, m.sizeX);
                        EXPECT_LT(v.y, m.sizeY);
                        EXPECT_LT(v.z, m.sizeZ);
                        EXPECT_NE(v.colorIndex, 0);
                    }
            } else {
                EXPECT_FALSE(error.empty());
            }
        }
    }
}
