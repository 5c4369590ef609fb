// Command-line flags: "--name value", "--name=value" and bare "--flag".
#pragma once
#include <optional>
#include <string>
#include <vector>

namespace platform {

class CommandLine {
  public:
    CommandLine() = default;
    CommandLine(int argc, char** argv);
    explicit CommandLine(std::vector<std::string> args);

    bool Has(const std::string& name) const;
    std::optional<std::string> Get(const std::string& name) const;
    std::string Get(const std::string& name, const std::string& fallback) const;
    /// The flag's value as a whole number; `fallback` when absent, nullopt-like error via ok=false.
    long long GetInt(const std::string& name, long long fallback, bool* ok = nullptr) const;
    double GetDouble(const std::string& name, double fallback, bool* ok = nullptr) const;
    const std::vector<std::string>& args() const { return args_; }

  private:
    std::vector<std::string> args_;
};

} // namespace platform
