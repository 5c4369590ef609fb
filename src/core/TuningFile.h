// A JSON object of tuning values from assets/, read key by key with type, length and range
// checks. The first problem is kept as one line naming the file, the key and what is wrong;
// after it every read fails, so a bad file never half-applies.
#pragma once
#include <nlohmann/json.hpp>

#include <set>
#include <string>
#include <string_view>
#include <vector>

class TuningFile {
  public:
    enum class Need { Required, Optional };

    explicit TuningFile(std::string path);

    bool ok() const { return error_.empty(); }
    /// "<file>: <key>: <problem>", empty while ok.
    const std::string& error() const { return error_; }
    const std::string& path() const { return path_; }

    /// Reads a number in [min, max] into `out`. An optional key that is absent leaves `out`.
    bool Read(std::string_view key, float& out, float min, float max, Need need = Need::Required);
    /// Whole numbers only: 3.5 and 3.0 are both refused, to catch a float table in an int field.
    bool Read(std::string_view key, int& out, int min, int max, Need need = Need::Required);
    /// Reads an array of exactly `length` numbers, each in [min, max].
    bool ReadArray(std::string_view key, std::vector<float>& out, size_t length, float min, float max);
    bool ReadArray(std::string_view key, std::vector<int>& out, size_t length, int min, int max);

    /// The raw value of a structured key (lists of objects), for the caller to check; nullptr
    /// (and, when required, the "missing" problem) when absent.
    const nlohmann::json* Value(std::string_view key, Need need = Need::Required) { return Find(key, need); }
    /// Records a problem that the checks above cannot see (values that must agree).
    bool Check(bool condition, std::string_view key, std::string_view problem);
    /// Fails on keys that no read asked for (a misspelt key would otherwise go unnoticed).
    bool Finish();

  private:
    bool Fail(std::string_view key, std::string_view problem);
    const nlohmann::json* Find(std::string_view key, Need need);
    template <typename T> bool Number(const nlohmann::json& v, std::string key, T min, T max, T& out);
    template <typename T> bool Array(std::string_view key, std::vector<T>& out, size_t length, T min, T max);

    std::string path_;
    nlohmann::json root_;
    std::set<std::string, std::less<>> read_;
    std::string error_;
};
