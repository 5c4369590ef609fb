/*
 * Loads the cross-promotion button's picture, places the button in a screen corner and handles its
 * click. LoadImage turns imageLocation into a local path, checks that it lies in an allowed
 * folder, then reads the picture and stores its registry id in imageId. A non-empty error string
 * skips the remaining steps and ends in one log line.
 */
#include "services/CrossPromotion.h"

#include "platform/core/Image.h"
#include "platform/core/Log.h"
#include "platform/services/PictureFile.h"
#include "services/ServiceHub.h"
#include "services/VelkoBridge.h"

#include "platform/storage/AssetFolder.h"

#include <filesystem>

namespace {
constexpr float kEdgeMargin = 10;
constexpr std::string_view kFileScheme = "file://";

/// Whether `file`, links and ".." resolved, lies in `folder` (or is it).
bool Within(const std::string& file, const std::string& folder) {
    namespace fs = std::filesystem;
    if (folder.empty()) return false;
    std::error_code ec;
    const fs::path f = fs::weakly_canonical(file, ec);
    if (ec) return false;
    const fs::path d = fs::weakly_canonical(folder, ec);
    if (ec) return false;
    // Comparing path parts rather than text keeps sibling folders apart: /data2/a.png seen from
    // /data is ../data2/a.png and is refused, though its text starts with /data.
    const fs::path rel = f.lexically_relative(d);
    return !rel.empty() && *rel.begin() != "..";
}
} // namespace

bool CrossPromotion::LoadImage(size_t maxBytes) {
    std::string path = imageLocation;
    if (path.rfind(kFileScheme, 0) == 0) path = path.substr(kFileScheme.size());
    std::string error;
    if (path.empty())
        error = "no picture location";
    else if (path.find("://") != std::string::npos)
        error = "only local files and file:// links are read";
    // Without a hub the data folder is empty, and Within accepts nothing for an empty folder, so
    // just the game's assets remain.
    const std::string data = ServiceHub::Current() ? ServiceHub::Current()->options().dataFolder : "";
    if (error.empty() && path.front() != '/') path = data + "/" + path;
    // The remote settings come from outside: they may show a picture of the game's, never
    // any other file the player can read.
    if (error.empty() && !Within(path, data) && !Within(path, platform::AssetFolder::Path()))
        error = "only pictures in the data folder or the game's assets are read";
    std::optional<platform::Image> image;
    if (error.empty()) image = platform::ReadPictureFile(path, maxBytes, error);
    if (!image) {
        platform::Log::Errorf("cross-promotion picture \"{}\" ignored: {}", imageLocation, error);
        return false;
    }
    if (imageId != 0)
        platform::ImageRegistry::Replace(imageId, std::move(*image));
    else
        imageId = platform::ImageRegistry::Add(std::move(*image));
    return true;
}

CrossPromotion::Rect CrossPromotion::ButtonRect(float screenWidth, float screenHeight) const {
    const bool left = corner == 0 || corner == 1;
    const bool top = corner == 0 || corner == 2;
    return {left ? kEdgeMargin : screenWidth - kEdgeMargin - size,
            top ? kEdgeMargin : screenHeight - kEdgeMargin - size, size, size};
}

void CrossPromotion::Click() {
    if (auto* hub = ServiceHub::Current()) hub->linkOpener().Open(link);
    if (VelkoBridge::instance) VelkoBridge::instance->LogEvent("click_cross_promotion");
}
