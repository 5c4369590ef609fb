/*
 * Looks up flags by scanning the stored arguments in order on each call, with no parsing up front.
 * The numeric getters build on the optional Get and accept a value only if the whole text
 * converts.
 */
#include "platform/core/CommandLine.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>

namespace platform {

CommandLine::CommandLine(int argc, char** argv) {
    // Starts at 1 to leave out the program name.
    for (int i = 1; i < argc; ++i) args_.emplace_back(argv[i]);
}

CommandLine::CommandLine(std::vector<std::string> args) : args_(std::move(args)) {}

bool CommandLine::Has(const std::string& name) const {
    std::string flag = "--" + name;
    for (auto& a : args_)
        if (a == flag || a.rfind(flag + "=", 0) == 0) return true;
    return false;
}

std::optional<std::string> CommandLine::Get(const std::string& name) const {
    std::string flag = "--" + name;
    for (size_t i = 0; i < args_.size(); ++i) {
        const std::string& a = args_[i];
        if (a.rfind(flag + "=", 0) == 0) return a.substr(flag.size() + 1);
        // A following argument that begins with "--" is the next flag, not a value, while "-5" is
        // accepted. A bare flag without a value does not end the search.
        if (a == flag && i + 1 < args_.size() && args_[i + 1].rfind("--", 0) != 0) return args_[i + 1];
    }
    return std::nullopt;
}

std::string CommandLine::Get(const std::string& name, const std::string& fallback) const {
    auto v = Get(name);
    return v ? *v : fallback;
}

long long CommandLine::GetInt(const std::string& name, long long fallback, bool* ok) const {
    if (ok) *ok = true;
    auto v = Get(name);
    if (!v) return fallback;
    // strtoll reports overflow only through errno, so it must be cleared first.
    errno = 0;
    char* end = nullptr;
    long long r = std::strtoll(v->c_str(), &end, 10);
    // Rejects overflow, empty text as in "--n=", and trailing characters as in "12x".
    if (errno || end == v->c_str() || *end) {
        if (ok) *ok = false;
        return fallback;
    }
    return r;
}

double CommandLine::GetDouble(const std::string& name, double fallback, bool* ok) const {
    if (ok) *ok = true;
    auto v = Get(name);
    if (!v) return fallback;
    char* end = nullptr;
    double r = std::strtod(v->c_str(), &end);
    // The finite check turns away overflow as well as literal "inf" and "nan".
    if (end == v->c_str() || *end || !std::isfinite(r)) {
        if (ok) *ok = false;
        return fallback;
    }
    return r;
}

} // namespace platform
