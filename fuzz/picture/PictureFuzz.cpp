// Any bytes as the cross-promotion picture file: refused with a one-line reason, or a picture
// of 1 to 4096 pixels a side whose pixels are all there.
#include "ScratchFolder.h"
#include "platform/services/PictureFile.h"

#include <cstdlib>
#include <fstream>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string path = ScratchFolder() + "/picture";
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        if (!out.write(reinterpret_cast<const char*>(data), std::streamsize(size))) std::abort();
    }
    std::string error;
    // The bridge's largest accepted picture file.
    const auto image = platform::ReadPictureFile(path, size_t{1} << 20, error);
    if (!image) {
        if (error.empty() || error.find('\n') != std::string::npos) std::abort();
        return 0;
    }
    if (image->width < 1 || image->height < 1 || image->width > 4096 || image->height > 4096 ||
        image->rgba.size() != size_t(image->width) * size_t(image->height) * 4)
        std::abort();
    return 0;
}
