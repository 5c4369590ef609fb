// Reading and writing MagicaVoxel .vox files. Every length read from a file is checked against
// the bytes that remain before it is used, so a damaged file fails with one error line.
#include "voxel/VoxFile.h"

#include <fmt/format.h>

#include <cstring>
#include <fstream>

namespace {

// The format's default palette as 0xAABBGGRR words, index 0 first.
constexpr uint32_t kDefaultPaletteWords[256] = {
    0x00000000, 0xffffffff, 0xffccffff, 0xff99ffff, 0xff66ffff, 0xff33ffff, 0xff00ffff, 0xffffccff,
    0xffccccff, 0xff99ccff, 0xff66ccff, 0xff33ccff, 0xff00ccff, 0xffff99ff, 0xffcc99ff, 0xff9999ff,
    0xff6699ff, 0xff3399ff, 0xff0099ff, 0xffff66ff, 0xffcc66ff, 0xff9966ff, 0xff6666ff, 0xff3366ff,
    0xff0066ff, 0xffff33ff, 0xffcc33ff, 0xff9933ff, 0xff6633ff, 0xff3333ff, 0xff0033ff, 0xffff00ff,
    0xffcc00ff, 0xff9900ff, 0xff6600ff, 0xff3300ff, 0xff0000ff, 0xffffffcc, 0xffccffcc, 0xff99ffcc,
    0xff66ffcc, 0xff33ffcc, 0xff00ffcc, 0xffffcccc, 0xffcccccc, 0xff99cccc, 0xff66cccc, 0xff33cccc,
    0xff00cccc, 0xffff99cc, 0xffcc99cc, 0xff9999cc, 0xff6699cc, 0xff3399cc, 0xff0099cc, 0xffff66cc,
    0xffcc66cc, 0xff9966cc, 0xff6666cc, 0xff3366cc, 0xff0066cc, 0xffff33cc, 0xffcc33cc, 0xff9933cc,
    0xff6633cc, 0xff3333cc, 0xff0033cc, 0xffff00cc, 0xffcc00cc, 0xff9900cc, 0xff6600cc, 0xff3300cc,
    0xff0000cc, 0xffffff99, 0xffccff99, 0xff99ff99, 0xff66ff99, 0xff33ff99, 0xff00ff99, 0xffffcc99,
    0xffcccc99, 0xff99cc99, 0xff66cc99, 0xff33cc99, 0xff00cc99, 0xffff9999, 0xffcc9999, 0xff999999,
    0xff669999, 0xff339999, 0xff009999, 0xffff6699, 0xffcc6699, 0xff996699, 0xff666699, 0xff336699,
    0xff006699, 0xffff3399, 0xffcc3399, 0xff993399, 0xff663399, 0xff333399, 0xff003399, 0xffff0099,
    0xffcc0099, 0xff990099, 0xff660099, 0xff330099, 0xff000099, 0xffffff66, 0xffccff66, 0xff99ff66,
    0xff66ff66, 0xff33ff66, 0xff00ff66, 0xffffcc66, 0xffcccc66, 0xff99cc66, 0xff66cc66, 0xff33cc66,
    0xff00cc66, 0xffff9966, 0xffcc9966, 0xff999966, 0xff669966, 0xff339966, 0xff009966, 0xffff6666,
    0xffcc6666, 0xff996666, 0xff666666, 0xff336666, 0xff006666, 0xffff3366, 0xffcc3366, 0xff993366,
    0xff663366, 0xff333366, 0xff003366, 0xffff0066, 0xffcc0066, 0xff990066, 0xff660066, 0xff330066,
    0xff000066, 0xffffff33, 0xffccff33, 0xff99ff33, 0xff66ff33, 0xff33ff33, 0xff00ff33, 0xffffcc33,
    0xffcccc33, 0xff99cc33, 0xff66cc33, 0xff33cc33, 0xff00cc33, 0xffff9933, 0xffcc9933, 0xff999933,
    0xff669933, 0xff339933, 0xff009933, 0xffff6633, 0xffcc6633, 0xff996633, 0xff666633, 0xff336633,
    0xff006633, 0xffff3333, 0xffcc3333, 0xff993333, 0xff663333, 0xff333333, 0xff003333, 0xffff0033,
    0xffcc0033, 0xff990033, 0xff660033, 0xff330033, 0xff000033, 0xffffff00, 0xffccff00, 0xff99ff00,
    0xff66ff00, 0xff33ff00, 0xff00ff00, 0xffffcc00, 0xffcccc00, 0xff99cc00, 0xff66cc00, 0xff33cc00,
    0xff00cc00, 0xffff9900, 0xffcc9900, 0xff999900, 0xff669900, 0xff339900, 0xff009900, 0xffff6600,
    0xffcc6600, 0xff996600, 0xff666600, 0xff336600, 0xff006600, 0xffff3300, 0xffcc3300, 0xff993300,
    0xff663300, 0xff333300, 0xff003300, 0xffff0000, 0xffcc0000, 0xff990000, 0xff660000, 0xff330000,
    0xff0000ee, 0xff0000dd, 0xff0000bb, 0xff0000aa, 0xff000088, 0xff000077, 0xff000055, 0xff000044,
    0xff000022, 0xff000011, 0xff00ee00, 0xff00dd00, 0xff00bb00, 0xff00aa00, 0xff008800, 0xff007700,
    0xff005500, 0xff004400, 0xff002200, 0xff001100, 0xffee0000, 0xffdd0000, 0xffbb0000, 0xffaa0000,
    0xff880000, 0xff770000, 0xff550000, 0xff440000, 0xff220000, 0xff110000, 0xffeeeeee, 0xffdddddd,
    0xffbbbbbb, 0xffaaaaaa, 0xff888888, 0xff777777, 0xff555555, 0xff444444, 0xff222222, 0xff111111,
};

// Turns a chunk tag back into four letters for error messages, first letter from the lowest byte.
// Unprintable bytes become question marks, so a damaged tag cannot break the one-line message.
std::string ChunkName(uint32_t id) {
    std::string s;
    for (int i = 0; i < 4; ++i) {
        char c = char((id >> (8 * i)) & 0xff);
        s += (c >= 32 && c < 127) ? c : '?';
    }
    return s;
}

// Packs four letters in the same byte order that Cursor::U32 reads, so tags compare as plain
// integers: MAIN becomes 0x4E49414D. The array size of 5 counts the terminator and rejects
// literals of any other length at compile time. The cast through uint8_t keeps a negative char
// from spreading its sign into the higher bytes.
constexpr uint32_t Tag(const char (&s)[5]) {
    return uint32_t(uint8_t(s[0])) | uint32_t(uint8_t(s[1])) << 8 | uint32_t(uint8_t(s[2])) << 16 |
           uint32_t(uint8_t(s[3])) << 24;
}

// A bounded reader: every read says whether it fit.
struct Cursor {
    std::span<const uint8_t> bytes;
    size_t pos = 0;

    // Relies on pos never passing the end, since the unsigned subtraction would wrap to a huge
    // count.
    size_t Left() const { return bytes.size() - pos; }
    // Reads four bytes, lowest first, whatever the byte order of the machine. On failure neither
    // the position nor the output changes.
    bool U32(uint32_t& v) {
        if (Left() < 4) return false;
        v = uint32_t(bytes[pos]) | uint32_t(bytes[pos + 1]) << 8 | uint32_t(bytes[pos + 2]) << 16 |
            uint32_t(bytes[pos + 3]) << 24;
        pos += 4;
        return true;
    }
};

// The 12 bytes before every chunk's content: tag, content size, size of the nested chunks. The two
// offsets count from the start of the whole file, so they can be used for slicing and in error
// messages.
struct ChunkHeader {
    uint32_t id = 0;
    uint32_t contentSize = 0;
    uint32_t childrenSize = 0;
    size_t start = 0; // offset of the header
    size_t contentStart = 0;
};

// Reads a chunk header and checks that its content and children fit inside `end`.
bool ReadChunkHeader(Cursor& c, size_t end, ChunkHeader& h, std::string& error) {
    h.start = c.pos;
    // The position must not be past end here, and end must lie within the file; that is also why
    // the results of the three reads below need no check.
    if (end - c.pos < 12) {
        error = fmt::format("truncated chunk header at byte {} ({} bytes left, 12 needed)", c.pos, end - c.pos);
        return false;
    }
    c.U32(h.id);
    c.U32(h.contentSize);
    c.U32(h.childrenSize);
    h.contentStart = c.pos;
    const size_t left = end - c.pos;
    // The content size is tested first so that the subtraction cannot wrap, and the two sizes are
    // never added, which could overflow. With 100 bytes left, sizes 60 and 50 fail because 50 is
    // more than the remaining 40.
    if (h.contentSize > left || h.childrenSize > left - h.contentSize) {
        error = fmt::format("chunk '{}' at byte {} claims {} + {} bytes but only {} remain", ChunkName(h.id),
                            h.start, h.contentSize, h.childrenSize, left);
        return false;
    }
    return true;
}

// Writes the lowest byte first, the mirror of Cursor::U32.
void PutU32(std::vector<uint8_t>& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(uint8_t(v >> (8 * i)));
}

// Writes a chunk without nested chunks, hence the zero children size. MAIN does have children, so
// Serialize() writes its header by hand.
void PutChunk(std::vector<uint8_t>& out, const char (&id)[5], const std::vector<uint8_t>& content) {
    PutU32(out, Tag(id));
    PutU32(out, uint32_t(content.size()));
    PutU32(out, 0);
    out.insert(out.end(), content.begin(), content.end());
}

// Walks the chunks inside MAIN one after another. A SIZE chunk opens a model and the next XYZI
// chunk fills and stores it; unrelated chunks may stand between the two. On failure the output may
// already hold some models, and Parse() is the one that empties it.
bool ParseMain(Cursor& c, const ChunkHeader& main, VoxFile& out, std::string& error) {
    const size_t end = main.contentStart + main.contentSize + main.childrenSize;
    c.pos = main.contentStart + main.contentSize; // MAIN's own content is empty in the format
    // A value of -1 means that no PACK chunk was seen, in which case the model count is not
    // compared at the end.
    int declaredModels = -1;
    bool sawPalette = false;
    bool pendingSize = false;
    VoxModel model;
    size_t pendingSizeAt = 0;

    while (c.pos < end) {
        ChunkHeader h;
        if (!ReadChunkHeader(c, end, h, error)) return false;
        // The cursor covers this chunk's content alone, so a chunk that is too short fails its
        // reads instead of running into the next one.
        Cursor content{c.bytes.subspan(h.contentStart, h.contentSize), 0};
        // Taken from the header, not from how much was read, so extra content bytes and nested
        // chunks are stepped over.
        const size_t next = h.contentStart + h.contentSize + h.childrenSize;

        if (h.id == Tag("MAIN")) {
            error = fmt::format("MAIN chunk nested inside MAIN at byte {}", h.start);
            return false;
        } else if (h.id == Tag("PACK")) {
            uint32_t n = 0;
            if (!content.U32(n)) {
                error = fmt::format("PACK chunk at byte {} is shorter than 4 bytes", h.start);
                return false;
            }
            // One test covers a second PACK, a PACK after a finished model and a PACK between a
            // SIZE and its XYZI.
            if (declaredModels >= 0 || !out.models.empty() || pendingSize) {
                error = fmt::format("PACK chunk at byte {} after the models began", h.start);
                return false;
            }
            if (n < 1 || n > uint32_t(VoxFile::kMaxModels)) {
                error = fmt::format("PACK chunk at byte {} declares {} models (1 to {} allowed)", h.start, n,
                                    VoxFile::kMaxModels);
                return false;
            }
            declaredModels = int(n);
        } else if (h.id == Tag("SIZE")) {
            // Without this test the second SIZE would silently replace the first and a model would
            // be lost.
            if (pendingSize) {
                error = fmt::format("SIZE chunk at byte {} follows a SIZE chunk without its XYZI", h.start);
                return false;
            }
            uint32_t sx = 0, sy = 0, sz = 0;
            if (!content.U32(sx) || !content.U32(sy) || !content.U32(sz)) {
                error = fmt::format("SIZE chunk at byte {} is shorter than 12 bytes", h.start);
                return false;
            }
            const uint32_t maxSize = uint32_t(VoxFile::kMaxModelSize);
            // The values are still unsigned here, so a huge one is refused before the conversion
            // to int below could turn it negative.
            if (sx < 1 || sy < 1 || sz < 1 || sx > maxSize || sy > maxSize || sz > maxSize) {
                error = fmt::format("SIZE chunk at byte {} gives {} x {} x {} (each must be 1 to {})", h.start, sx,
                                    sy, sz, maxSize);
                return false;
            }
            // Checked when a model opens, before any of its voxels are read, so the limit also
            // holds for files without a PACK chunk.
            if (int(out.models.size()) >= VoxFile::kMaxModels) {
                error = fmt::format("more than {} models (SIZE chunk at byte {})", VoxFile::kMaxModels, h.start);
                return false;
            }
            model = VoxModel{int(sx), int(sy), int(sz), {}};
            pendingSize = true;
            // Kept for the error after the loop, where this chunk's header is out of scope.
            pendingSizeAt = h.start;
        } else if (h.id == Tag("XYZI")) {
            if (!pendingSize) {
                error = fmt::format("XYZI chunk at byte {} has no SIZE chunk before it", h.start);
                return false;
            }
            uint32_t n = 0;
            if (!content.U32(n)) {
                error = fmt::format("XYZI chunk at byte {} is shorter than 4 bytes", h.start);
                return false;
            }
            // Widened before multiplying, so the product is formed in 64 bits. It bounds the voxel
            // count, since no cell may appear twice, and it sizes the occupancy table below.
            const uint64_t cells = uint64_t(model.sizeX) * uint64_t(model.sizeY) * uint64_t(model.sizeZ);
            if (n > cells) {
                error = fmt::format("XYZI chunk at byte {} holds {} voxels, more than the {} cells of its model",
                                    h.start, n, cells);
                return false;
            }
            // The multiplication is done in 64 bits because in 32 bits a count of 0x40000000 would
            // come out as 0 and pass.
            if (uint64_t(n) * 4 > content.Left()) {
                error = fmt::format("XYZI chunk at byte {} is truncated: {} voxels need {} bytes, {} present",
                                    h.start, n, uint64_t(n) * 4, content.Left());
                return false;
            }
            model.voxels.reserve(n); // bounded: n * 4 bytes are present in the file
            // One flag per cell of the model, used to find repeated voxels in a single pass.
            std::vector<bool> taken(size_t(cells), false);
            for (uint32_t i = 0; i < n; ++i) {
                // The cursor stays just behind the 4-byte count, and the checks above prove that
                // every record is present. Voxel 2 therefore starts at byte 4 + 2 * 4 = 12 of the
                // content.
                const size_t p = content.pos + size_t(i) * 4;
                VoxVoxel v{content.bytes[p], content.bytes[p + 1], content.bytes[p + 2], content.bytes[p + 3]};
                // Must come before the cell index is computed, since a coordinate outside the
                // model would index another cell or run past the table.
                if (v.x >= model.sizeX || v.y >= model.sizeY || v.z >= model.sizeZ) {
                    error = fmt::format("voxel {} of the XYZI chunk at byte {} lies at ({}, {}, {}), outside the "
                                        "{} x {} x {} model",
                                        i, h.start, v.x, v.y, v.z, model.sizeX, model.sizeY, model.sizeZ);
                    return false;
                }
                // The palette chunk supplies colours for indices 1 to 255 only, so index 0 has no
                // colour to draw with.
                if (v.colorIndex == 0) {
                    error = fmt::format("voxel {} of the XYZI chunk at byte {} has colour index 0", i, h.start);
                    return false;
                }
                // Runs along x first, then y, then z. In a 4 x 3 x 2 model the voxel (1, 2, 1)
                // gets (1 * 3 + 2) * 4 + 1 = 21, out of cells 0 to 23.
                const size_t cell = (size_t(v.z) * size_t(model.sizeY) + v.y) * size_t(model.sizeX) + v.x;
                if (taken[cell]) {
                    error = fmt::format("voxel {} of the XYZI chunk at byte {} repeats the cell ({}, {}, {})", i,
                                        h.start, v.x, v.y, v.z);
                    return false;
                }
                taken[cell] = true;
                model.voxels.push_back(v);
            }
            out.models.push_back(std::move(model));
            // The old value was moved from, so it is replaced with a fresh model before the next
            // SIZE chunk.
            model = VoxModel{};
            pendingSize = false;
        } else if (h.id == Tag("RGBA")) {
            // The size is 256 colours of 4 bytes. The exact match is what allows the loop below to
            // read through a raw pointer without further checks.
            if (h.contentSize != 1024) {
                error = fmt::format("RGBA chunk at byte {} holds {} bytes, 1024 expected", h.start, h.contentSize);
                return false;
            }
            if (sawPalette) {
                error = fmt::format("second RGBA chunk at byte {}", h.start);
                return false;
            }
            sawPalette = true;
            out.palette[0] = VoxColor{};
            // The file's list is shifted by one: its first colour belongs to index 1 and its 255th
            // to index 255. The 256th entry has no index and is not read.
            for (int i = 0; i < 255; ++i) {
                const uint8_t* p = content.bytes.data() + i * 4;
                out.palette[i + 1] = VoxColor{p[0], p[1], p[2], p[3]};
            }
        }
        // Other chunks (materials, scene graph, layers, notes) carry nothing the game reads. Their
        // children, if any, are skipped whole: nothing below MAIN is walked recursively.
        c.pos = next;
    }

    // A SIZE chunk at the very end opens a model that nothing in the loop would complete or
    // report.
    if (pendingSize) {
        error = fmt::format("SIZE chunk at byte {} has no XYZI chunk after it", pendingSizeAt);
        return false;
    }
    if (out.models.empty()) {
        error = "the file holds no model";
        return false;
    }
    if (declaredModels >= 0 && declaredModels != int(out.models.size())) {
        error = fmt::format("PACK declares {} models but the file holds {}", declaredModels, out.models.size());
        return false;
    }
    // Tells callers whether the colours came from the file itself.
    out.hasPalette = sawPalette;
    return true;
}

} // namespace

// Builds the table on the first call and returns the same one afterwards, so the reference stays
// valid until the program ends.
const std::array<VoxColor, 256>& VoxFile::DefaultPalette() {
    static const std::array<VoxColor, 256> palette = [] {
        std::array<VoxColor, 256> p{};
        for (int i = 0; i < 256; ++i) {
            const uint32_t w = kDefaultPaletteWords[i];
            // Each conversion keeps only the low byte of the shifted word. Entry 2, 0xffccffff,
            // gives red 0xff, green 0xff, blue 0xcc and alpha 0xff.
            p[i] = VoxColor{uint8_t(w), uint8_t(w >> 8), uint8_t(w >> 16), uint8_t(w >> 24)};
        }
        return p;
    }();
    return palette;
}

// Succeeds with a complete file in out and an empty error, or fails with a default out and a
// one-line message. The whole input must be the 8-byte header followed by exactly one MAIN chunk.
bool VoxFile::Parse(std::span<const uint8_t> bytes, VoxFile& out, std::string& error) {
    out = VoxFile{};
    error.clear();
    if (bytes.size() > kMaxFileBytes) {
        error = fmt::format("file of {} bytes is larger than the {} bytes allowed", bytes.size(), kMaxFileBytes);
        return false;
    }
    Cursor c{bytes, 0};
    uint32_t magic = 0, version = 0;
    if (!c.U32(magic) || !c.U32(version)) {
        error = fmt::format("file of {} bytes is too short for the 8-byte header", bytes.size());
        return false;
    }
    if (magic != Tag("VOX ")) {
        error = "not a .vox file (the header does not start with 'VOX ')";
        return false;
    }
    // Only older versions are refused; a newer one is read by the same rules.
    if (version < uint32_t(kVersion)) {
        error = fmt::format("version {} is older than {}", version, kVersion);
        return false;
    }
    ChunkHeader main;
    if (!ReadChunkHeader(c, bytes.size(), main, error)) {
        out = VoxFile{};
        return false;
    }
    if (main.id != Tag("MAIN")) {
        error = fmt::format("first chunk is '{}', MAIN expected", ChunkName(main.id));
        return false;
    }
    const size_t mainEnd = main.contentStart + main.contentSize + main.childrenSize;
    // The header check has already ensured that MAIN does not reach past the input, so a mismatch
    // can only mean extra bytes and the subtraction cannot wrap.
    if (mainEnd != bytes.size()) {
        error = fmt::format("{} bytes follow the MAIN chunk", bytes.size() - mainEnd);
        return false;
    }
    if (!ParseMain(c, main, out, error)) {
        // Drops the models and colours gathered before the failure, so a caller never sees half a
        // file.
        out = VoxFile{};
        return false;
    }
    return true;
}

// Reads the whole file into memory and hands it to Parse(). Each message is prefixed with the
// path, and out is left at its default on every failure.
bool VoxFile::Load(const std::string& path, VoxFile& out, std::string& error) {
    out = VoxFile{};
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in) {
        error = fmt::format("{}: cannot open the file", path);
        return false;
    }
    // The stream was opened at its end, so the position is the file's size; a negative value means
    // that the query failed.
    const std::streamoff size = in.tellg();
    if (size < 0 || uint64_t(size) > kMaxFileBytes) {
        error = fmt::format("{}: file of {} bytes is larger than the {} bytes allowed", path, int64_t(size),
                            kMaxFileBytes);
        return false;
    }
    // Allocated only after the size limit was checked, so an oversized file costs no memory.
    std::vector<uint8_t> bytes(static_cast<size_t>(size));
    in.seekg(0);
    // An empty file skips the read and is then reported by Parse() as too short for the header.
    if (size > 0 && !in.read(reinterpret_cast<char*>(bytes.data()), size)) {
        error = fmt::format("{}: read failed", path);
        return false;
    }
    if (!Parse(bytes, out, error)) {
        error = fmt::format("{}: {}", path, error);
        return false;
    }
    return true;
}

// Builds the file image from the inside out: the chunks below MAIN are collected first because
// MAIN's header must state their total size. Models keep their order, each as a SIZE chunk
// directly followed by its XYZI chunk, which is the pairing ParseMain() expects.
std::vector<uint8_t> VoxFile::Serialize() const {
    std::vector<uint8_t> children;
    // A single model needs no count, and ParseMain() accepts a file without one.
    if (models.size() > 1) {
        std::vector<uint8_t> pack;
        PutU32(pack, uint32_t(models.size()));
        PutChunk(children, "PACK", pack);
    }
    for (const VoxModel& m : models) {
        std::vector<uint8_t> size;
        PutU32(size, uint32_t(m.sizeX));
        PutU32(size, uint32_t(m.sizeY));
        PutU32(size, uint32_t(m.sizeZ));
        PutChunk(children, "SIZE", size);
        std::vector<uint8_t> xyzi;
        // Four bytes for the count and four for each voxel: 10 voxels take 44 bytes.
        xyzi.reserve(4 + m.voxels.size() * 4);
        PutU32(xyzi, uint32_t(m.voxels.size()));
        for (const VoxVoxel& v : m.voxels) {
            xyzi.push_back(v.x);
            xyzi.push_back(v.y);
            xyzi.push_back(v.z);
            xyzi.push_back(v.colorIndex);
        }
        PutChunk(children, "XYZI", xyzi);
    }
    std::vector<uint8_t> rgba;
    rgba.reserve(1024);
    // Undoes the shift made when reading: index 1 is written first. Index 0 is left out, and a
    // default colour fills the last place so that the chunk reaches the 1024 bytes the reader
    // insists on.
    for (int i = 1; i <= 256; ++i) {
        const VoxColor col = i < 256 ? palette[i] : VoxColor{};
        rgba.insert(rgba.end(), {col.r, col.g, col.b, col.a});
    }
    PutChunk(children, "RGBA", rgba);

    std::vector<uint8_t> out;
    // The 20 bytes are the 8-byte file header and MAIN's 12-byte chunk header.
    out.reserve(20 + children.size());
    PutU32(out, Tag("VOX "));
    PutU32(out, uint32_t(kVersion));
    PutU32(out, Tag("MAIN"));
    // MAIN has no content of its own; everything else counts as its children.
    PutU32(out, 0);
    PutU32(out, uint32_t(children.size()));
    out.insert(out.end(), children.begin(), children.end());
    return out;
}

// Replaces any existing file at the path. A failed write can leave that file cut short, because
// the old contents are dropped on opening.
bool VoxFile::Save(const std::string& path, std::string& error) const {
    const std::vector<uint8_t> bytes = Serialize();
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    // The flush belongs to the test because buffered bytes may fail to reach the file only at that
    // point, after the write itself has reported success.
    if (!f || !f.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size())) || !f.flush()) {
        error = fmt::format("{}: cannot write the file", path);
        return false;
    }
    return true;
}
