#include "platform/render/Screenshot.h"

namespace platform {

void OfferScreenshot(const std::string&) {} // the player finds it in the folder

} // namespace platform
