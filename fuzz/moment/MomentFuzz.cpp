// Any text as the stored last moment in the app: either refused, or a real calendar date and
// time that the game writes back as exactly the same text.
#include "core/CheckRealTimes.h"

#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto moment = CheckRealTimes::ParseMoment(text);
    if (!moment) return 0;
    const platform::LocalDateTime& t = *moment;
    if (t.month < 1 || t.month > 12 || t.day < 1 || t.day > 31 || t.hour < 0 || t.hour > 23 || t.minute < 0 ||
        t.minute > 59 || t.second < 0 || t.second > 59 || t.dayOfYear < 1 || t.dayOfYear > 366 || t.dayOfWeek < 0 ||
        t.dayOfWeek > 6)
        std::abort();
    if (CheckRealTimes::FormatMoment(t) != text) std::abort();
    return 0;
}
