// The settings store as the services bridges use it: float and int values by key with the
// value a read returns for an absent key.
#pragma once
#include <map>
#include <string>
#include <string_view>

class BridgeSettings {
  public:
    virtual ~BridgeSettings() = default;
    virtual float GetFloat(std::string_view key, float absent) const = 0;
    virtual void SetFloat(std::string_view key, float value) = 0;
    virtual int GetInt(std::string_view key, int absent) const = 0;
    virtual void SetInt(std::string_view key, int value) = 0;
};

/// Values kept for the run only (tests, and runs without a data folder).
class MemoryBridgeSettings final : public BridgeSettings {
  public:
    float GetFloat(std::string_view key, float absent) const override;
    void SetFloat(std::string_view key, float value) override;
    int GetInt(std::string_view key, int absent) const override;
    void SetInt(std::string_view key, int value) override;

  private:
    std::map<std::string, float, std::less<>> floats_;
    std::map<std::string, int, std::less<>> ints_;
};
