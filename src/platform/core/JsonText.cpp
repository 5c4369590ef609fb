/*
 * Screens JSON text before the library parses it, and turns failures into short messages. Both
 * parse functions go through ParseAs, which asks Refusal about size and nesting, then catches the
 * library's exception and words it with Reason. Either failure yields a discarded value and, if
 * the caller passed a string, the cause.
 */
#include "platform/core/JsonText.h"

#include <fmt/format.h>

namespace platform::JsonText {

std::string Reason(const nlohmann::json::exception& e) {
    std::string text = e.what();
    if (size_t tag = text.find("] "); text.starts_with("[") && tag != std::string::npos) text.erase(0, tag + 2);
    // A parse error quotes the token it stopped in, which may be a whole long string: its end,
    // where the fault is, is what is kept.
    constexpr std::string_view kLastRead = "last read: '";
    constexpr size_t kKept = 40;
    if (size_t at = text.find(kLastRead); at != std::string::npos) {
        const size_t start = at + kLastRead.size();
        const size_t end = text.size() - (text.ends_with('\'') ? 1 : 0);
        // A token of 100 characters loses its first 60 to "..." and keeps the last 40; the closing
        // quote is not counted and stays.
        if (end > start + kKept) text.replace(start, end - start - kKept, "...");
    }
    return text;
}

namespace {

template <typename Json> Json ParseAs(std::string_view text, std::string* why, size_t maxBytes) {
    // Must run before the parse, so that a text too large or too deep never becomes a value.
    if (std::string refused = Refusal(text, maxBytes); !refused.empty()) {
        if (why) *why = std::move(refused);
        return Json(Json::value_t::discarded);
    }
    try {
        return Json::parse(text);
    } catch (const nlohmann::json::exception& e) {
        if (why) *why = Reason(e);
        return Json(Json::value_t::discarded);
    }
}

} // namespace

std::string Refusal(std::string_view text, size_t maxBytes) {
    if (text.size() > maxBytes) return fmt::format("larger than {} bytes", maxBytes);
    int depth = 0;
    bool inString = false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            // Skips the escaped character, so an escaped quote does not end the string and the
            // brackets after it stay uncounted.
            if (c == '\\') ++i;
            else if (c == '"') inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            // The 64th open level passes, the 65th is refused.
            if (++depth > kMaxDepth) return fmt::format("nested deeper than {} levels", kMaxDepth);
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return {};
}

nlohmann::json Parse(std::string_view text, std::string* why, size_t maxBytes) {
    return ParseAs<nlohmann::json>(text, why, maxBytes);
}

nlohmann::ordered_json ParseOrdered(std::string_view text, std::string* why, size_t maxBytes) {
    return ParseAs<nlohmann::ordered_json>(text, why, maxBytes);
}

std::string Shorten(std::string_view text, size_t max) {
    if (text.size() <= max) return std::string(text);
    return std::string(text.substr(0, max)) + "...";
}

std::string Excerpt(const nlohmann::json& value, size_t max) {
    // Indent -1 keeps the text on one line; the replace handler substitutes invalid UTF-8, where
    // the default one would throw.
    return Shorten(value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace), max);
}

std::string Excerpt(const nlohmann::ordered_json& value, size_t max) {
    return Shorten(value.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace), max);
}

} // namespace platform::JsonText
