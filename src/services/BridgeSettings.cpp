/*
 * Floats and ints live in separate maps, so one key can hold a value of each type, and reading an
 * absent key returns the caller's default without storing it.
 */
#include "services/BridgeSettings.h"

float MemoryBridgeSettings::GetFloat(std::string_view key, float absent) const {
    auto it = floats_.find(key);
    return it == floats_.end() ? absent : it->second;
}

void MemoryBridgeSettings::SetFloat(std::string_view key, float value) {
    floats_[std::string(key)] = value;
}

int MemoryBridgeSettings::GetInt(std::string_view key, int absent) const {
    auto it = ints_.find(key);
    return it == ints_.end() ? absent : it->second;
}

void MemoryBridgeSettings::SetInt(std::string_view key, int value) {
    ints_[std::string(key)] = value;
}
