// Which web links may be opened; the opening itself is the platform's (LinkOpenerDesktop.cpp,
// LinkOpenerWeb.cpp).
#include "platform/core/Log.h"
#include "platform/services/Services.h"

namespace platform {

namespace {

constexpr size_t kMaxLinkLength = 2048;
constexpr std::string_view kScheme = "https://";

// Unreserved and URL-delimiter characters, minus everything a shell (or a shell-script opener)
// gives a meaning: no quotes, $, `, ;, &, |, (, ), *, !, <, >, \, braces or spaces.
bool IsAllowedLinkChar(unsigned char c) {
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return true;
    return std::string_view("-._~:/?#[]@+,=%").find(static_cast<char>(c)) != std::string_view::npos;
}

} // namespace

LinkOpener::LinkOpener(Exec exec) : exec_(std::move(exec)) {}

std::optional<std::string> LinkOpener::Refusal(std::string_view url) {
    if (url.size() > kMaxLinkLength) return "longer than 2048 characters";
    if (url.substr(0, kScheme.size()) != kScheme) return "only https:// links are opened";
    if (url.size() == kScheme.size() || !IsAllowedLinkChar(static_cast<unsigned char>(url[kScheme.size()])) ||
        url[kScheme.size()] == '/')
        return "the link names no host";
    for (unsigned char c : url)
        if (!IsAllowedLinkChar(c)) return "the link holds a character that is not allowed in a link";
    return std::nullopt;
}

bool LinkOpener::Open(std::string_view url) {
    if (auto why = Refusal(url)) {
        // The refused text is shown cut short and with control characters blanked out.
        std::string shown(url.substr(0, 200));
        for (char& c : shown)
            if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = '?';
        Log::Errorf("link not opened: {} ({})", *why, shown);
        return false;
    }
    if (!exec_ || !exec_({"xdg-open", std::string(url)})) {
        Log::Errorf("link not opened: the link opener could not be started ({})", url);
        return false;
    }
    return true;
}

} // namespace platform
