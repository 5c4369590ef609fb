// Limits every JSON text the game reads is held to before it is parsed, and the short form of
// a value in an error line. The JSON library copies, compares and prints values recursively,
// so a text nested deep enough overflows the stack; one far larger than any real file would
// sit in memory for the whole run.
#pragma once
#include <nlohmann/json.hpp>

#include <cstddef>
#include <string>
#include <string_view>

namespace platform::JsonText {

/// The real files nest at most about ten levels.
inline constexpr int kMaxDepth = 64;
/// A saved list of records (the largest real one is a few kilobytes).
inline constexpr size_t kMaxRecordBytes = size_t{1} << 20;
/// A shipped data file or a file of the services (the largest real one is about 60 kB).
inline constexpr size_t kMaxFileBytes = size_t{16} << 20;

/// Why `text` is not to be parsed ("larger than 1048576 bytes", "nested deeper than 64
/// levels"); empty when it may be.
std::string Refusal(std::string_view text, size_t maxBytes = kMaxFileBytes);

/// The parsed text, or a discarded value (`is_discarded()`) when it is refused or not JSON;
/// the reason goes to `why`.
nlohmann::json Parse(std::string_view text, std::string* why = nullptr, size_t maxBytes = kMaxFileBytes);
nlohmann::ordered_json ParseOrdered(std::string_view text, std::string* why = nullptr,
                                    size_t maxBytes = kMaxFileBytes);

/// The library's message without its "[json.exception...]" tag, a quoted long token cut to
/// its last characters.
std::string Reason(const nlohmann::json::exception& e);

/// `text` cut to `max` characters, "..." marking the cut.
std::string Shorten(std::string_view text, size_t max = 60);
/// A value as an error line shows it: its compact text, shortened.
std::string Excerpt(const nlohmann::json& value, size_t max = 60);
std::string Excerpt(const nlohmann::ordered_json& value, size_t max = 60);

} // namespace platform::JsonText
