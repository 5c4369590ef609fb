/*
 * Loads a JSON object and hands out its values through checked reads. The constructor parses the
 * file; callers then read each key, may add their own Check calls, and end with Finish. `error_`
 * is both the message and the failure state: once it is set, reads return false or null and leave
 * their outputs alone. `read_` gathers the keys asked for, which Finish compares with those in the
 * file.
 */
#include "core/TuningFile.h"

#include "platform/core/JsonText.h"
#include "platform/storage/Files.h"

#include <fmt/format.h>

#include <cmath>

TuningFile::TuningFile(std::string path) : path_(std::move(path)) {
    std::string why;
    auto text = platform::Files::Read(path_, &why);
    if (!text) {
        error_ = fmt::format("{}: {}", path_, why);
        return;
    }
    root_ = platform::JsonText::Parse(*text, &why);
    if (root_.is_discarded()) {
        error_ = fmt::format("{}: not valid JSON: {}", path_, why);
        return;
    }
    if (!root_.is_object())
        error_ = fmt::format("{}: the file must hold one JSON object of named values", path_);
}

bool TuningFile::Fail(std::string_view key, std::string_view problem) {
    if (error_.empty()) error_ = fmt::format("{}: \"{}\": {}", path_, key, problem);
    return false;
}

bool TuningFile::Check(bool condition, std::string_view key, std::string_view problem) {
    if (!ok()) return false;
    return condition || Fail(key, problem);
}

const nlohmann::json* TuningFile::Find(std::string_view key, Need need) {
    if (!ok()) return nullptr;
    // Recorded before the lookup, and for Value too, so a structured key that the caller checks
    // itself is known to Finish.
    read_.emplace(key);
    auto it = root_.find(key);
    if (it == root_.end()) {
        if (need == Need::Required) Fail(key, "missing");
        return nullptr;
    }
    return &*it;
}

template <typename T>
bool TuningFile::Number(const nlohmann::json& v, std::string key, T min, T max, T& out) {
    if constexpr (std::is_same_v<T, int>) {
        if (!v.is_number_integer()) return Fail(key, fmt::format("must be a whole number, is {}", platform::JsonText::Excerpt(v)));
        auto n = v.get<long long>();
        // A value above the signed range would turn negative in `n`: 18446744073709551615 becomes
        // -1 and would pass a range of -5..5. Setting `n` to max + 1, computed as long long, makes
        // the check below refuse it.
        if (v.is_number_unsigned() && v.get<unsigned long long>() > static_cast<unsigned long long>(max))
            n = max + 1LL;
        if (n < min || n > max) return Fail(key, fmt::format("{} is outside {}..{}", platform::JsonText::Excerpt(v), min, max));
        out = static_cast<int>(n);
    } else {
        if (!v.is_number()) return Fail(key, fmt::format("must be a number, is {}", platform::JsonText::Excerpt(v)));
        double d = v.get<double>();
        // Written as a negation so that a NaN would be refused as well.
        if (!(d >= min && d <= max))
            return Fail(key, fmt::format("{} is outside {}..{}", platform::JsonText::Excerpt(v), min, max));
        out = static_cast<T>(d);
    }
    return true;
}

bool TuningFile::Read(std::string_view key, float& out, float min, float max, Need need) {
    const nlohmann::json* v = Find(key, need);
    // Find returns null both for an absent key and after an earlier failure; only an absent
    // optional key with no earlier problem counts as success.
    return v ? Number(*v, std::string(key), min, max, out) : (ok() && need == Need::Optional);
}

bool TuningFile::Read(std::string_view key, int& out, int min, int max, Need need) {
    const nlohmann::json* v = Find(key, need);
    return v ? Number(*v, std::string(key), min, max, out) : (ok() && need == Need::Optional);
}

template <typename T>
bool TuningFile::Array(std::string_view key, std::vector<T>& out, size_t length, T min, T max) {
    const nlohmann::json* v = Find(key, Need::Required);
    if (!v) return false;
    if (!v->is_array()) return Fail(key, fmt::format("must be an array of {} numbers", length));
    if (v->size() != length)
        return Fail(key, fmt::format("must have {} entries (one per level), has {}", length, v->size()));
    // Filled separately so that a bad entry, reported under a key such as "gold[3]", leaves `out`
    // as it was.
    std::vector<T> values(length);
    for (size_t i = 0; i < length; ++i)
        if (!Number((*v)[i], fmt::format("{}[{}]", key, i), min, max, values[i])) return false;
    out = std::move(values);
    return true;
}

bool TuningFile::ReadArray(std::string_view key, std::vector<float>& out, size_t length, float min,
                           float max) {
    return Array(key, out, length, min, max);
}

bool TuningFile::ReadArray(std::string_view key, std::vector<int>& out, size_t length, int min, int max) {
    return Array(key, out, length, min, max);
}

bool TuningFile::Finish() {
    if (!ok()) return false;
    for (auto it = root_.begin(); it != root_.end(); ++it)
        if (!read_.count(it.key())) return Fail(it.key(), "unknown key");
    return true;
}
