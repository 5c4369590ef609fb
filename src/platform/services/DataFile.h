// Private to the services module: whole-file reads and crash-safe whole-file writes.
#pragma once
#include <optional>
#include <string>

namespace platform::services_detail {

/// The file's text; nullopt when it does not exist or cannot be read.
std::optional<std::string> ReadWholeFile(const std::string& path);
/// Writes a temporary file beside `path`, syncs it, renames it over `path` and syncs the folder,
/// so a crash leaves either the old or the new file. False (with an error line) on failure.
bool WriteFileAtomically(const std::string& path, const std::string& text);

} // namespace platform::services_detail
