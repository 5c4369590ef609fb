// Pictures read from files given at run time (the cross-promotion button's face).
#pragma once
#include "platform/core/Image.h"

#include <optional>
#include <string>

namespace platform {

/// Decodes a PNG, JPEG, BMP or TGA file of at most `maxBytes` and at most 4096 pixels a side.
/// On failure `error` says why and nullopt is returned.
std::optional<Image> ReadPictureFile(const std::string& path, size_t maxBytes, std::string& error);

} // namespace platform
