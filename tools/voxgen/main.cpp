// voxgen: writes the game's voxel content into an assets folder.
//   voxgen ASSETS_DIR [GROUP...]   groups: roster, minibosses, map, weapons, test_shapes, bosses/<Name>
#include "Generator.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <stdexcept>

// Generates one group at a time in memory and writes its files under the assets folder before
// starting the next, so a failure partway leaves earlier groups' output on disk. Exit code 2 means
// bad arguments, 1 a failure while generating or writing.
int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: voxgen ASSETS_DIR [GROUP...]\n");
        return 2;
    }
    const std::filesystem::path root = argv[1];
    std::vector<std::string> groups;
    for (int i = 2; i < argc; ++i) groups.push_back(argv[i]);
    if (groups.empty()) groups = voxgen::AllGroups();

    size_t files = 0, bytes = 0;
    try {
        for (const std::string& g : groups) {
            // Fresh for each group, so files from an earlier group are not written or counted
            // twice.
            std::vector<voxgen::GeneratedFile> out;
            if (!voxgen::GenerateGroup(g, out)) {
                std::fprintf(stderr, "voxgen: unknown group '%s'\n", g.c_str());
                return 2;
            }
            for (const voxgen::GeneratedFile& f : out) {
                const std::filesystem::path p = root / f.path;
                // ofstream does not create missing folders. Existing ones are fine here, and a
                // filesystem error throws to the catch below.
                std::filesystem::create_directories(p.parent_path());
                // Binary mode keeps Windows from expanding 0x0A bytes in the voxel data.
                std::ofstream o(p, std::ios::binary | std::ios::trunc);
                if (!o.write(reinterpret_cast<const char*>(f.bytes.data()), std::streamsize(f.bytes.size()))) {
                    std::fprintf(stderr, "voxgen: cannot write %s\n", p.c_str());
                    return 1;
                }
                ++files;
                bytes += f.bytes.size();
            }
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "voxgen: %s\n", e.what());
        return 1;
    }
    std::printf("voxgen: wrote %zu files, %zu bytes\n", files, bytes);
    return 0;
}
