// Record kinds of the three saved lists, shaped as their owners keep them.
#pragma once
#include "core/JsonHelper.h"

#include <array>

struct MissionsEachLevel {
    std::array<bool, 3> stars{};
    bool operator==(const MissionsEachLevel&) const = default;
};
JSON_RECORD(MissionsEachLevel, stars)

struct Missions {
    int count = 0;
    bool claim = false;
    bool operator==(const Missions&) const = default;
};
JSON_RECORD(Missions, count, claim)

struct Weapons {
    bool bought = false;
    bool equiped = false;
    bool operator==(const Weapons&) const = default;
};
JSON_RECORD(Weapons, bought, equiped)
