/*
 * Loads the promotion picture from a local file into the image registry, places the square button
 * in its corner, and on a tap opens the link and logs the event. The registry id that LoadImage
 * sets is what makes the button show.
 */
#include "services/CrossPromotion.h"

#include "platform/core/Image.h"
#include "platform/core/Log.h"
#include "platform/services/PictureFile.h"
#include "services/ServiceHub.h"
#include "services/VelkoBridge.h"

namespace {
constexpr float kEdgeMargin = 10;
constexpr std::string_view kFileScheme = "file://";
} // namespace

bool CrossPromotion::LoadImage(size_t maxBytes) {
    std::string path = imageLocation;
    if (path.rfind(kFileScheme, 0) == 0) path = path.substr(kFileScheme.size());
    std::string error;
    // A non-empty error skips the reading below. A relative path is placed under the hub's data
    // folder; without a hub it stays as it is.
    if (path.empty())
        error = "no picture location";
    else if (path.find("://") != std::string::npos)
        error = "only local files and file:// links are read";
    else if (path.front() != '/' && ServiceHub::Current())
        path = ServiceHub::Current()->options().dataFolder + "/" + path;
    std::optional<platform::Image> image;
    if (error.empty()) image = platform::ReadPictureFile(path, maxBytes, error);
    if (!image) {
        platform::Log::Errorf("cross-promotion picture \"{}\" ignored: {}", imageLocation, error);
        return false;
    }
    // A reload keeps the id, so code drawing by it goes on working.
    if (imageId != 0)
        platform::ImageRegistry::Replace(imageId, std::move(*image));
    else
        imageId = platform::ImageRegistry::Add(std::move(*image));
    return true;
}

CrossPromotion::Rect CrossPromotion::ButtonRect(float screenWidth, float screenHeight) const {
    // Corner 2 at size 200 on a 1080-pixel-wide screen gives x = 870, y = 10.
    const bool left = corner == 0 || corner == 1;
    const bool top = corner == 0 || corner == 2;
    return {left ? kEdgeMargin : screenWidth - kEdgeMargin - size,
            top ? kEdgeMargin : screenHeight - kEdgeMargin - size, size, size};
}

void CrossPromotion::Click() {
    if (auto* hub = ServiceHub::Current()) hub->linkOpener().Open(link);
    if (VelkoBridge::instance) VelkoBridge::instance->LogEvent("click_cross_promotion");
}
