// PNG files of pictures: screenshots out, test pictures back in.
#pragma once
#include "platform/core/Image.h"

#include <string>

namespace platform {

/// Writes `image` (rows top to bottom) as a PNG; false and one error line on failure.
bool WritePng(const std::string& path, const Image& image);
/// A screenshot the game has written, handed to the player: on the desktop it stays in its
/// folder; the browser downloads it and removes the file (which the page cannot show).
void OfferScreenshot(const std::string& path);
/// Reads a PNG into RGBA8; false and one error line when it cannot.
bool ReadPng(const std::string& path, Image& image);

} // namespace platform
