#include "game/Icons.h"

#include "platform/core/Image.h"
#include "platform/core/Log.h"

#include <gtest/gtest.h>

#include <string>

using namespace platform;

namespace {

// Share of a picture's pixels that are painted.
double Coverage(const std::string& path) {
    uint32_t id = ImageRegistry::Find(path);
    const Image* img = id ? ImageRegistry::Get(id) : nullptr;
    if (!img || img->rgba.empty()) return -1;
    size_t painted = 0;
    for (size_t i = 3; i < img->rgba.size(); i += 4) painted += img->rgba[i] > 0;
    return static_cast<double>(painted) / (img->width * img->height);
}

} // namespace

TEST(Icons, EveryWeaponGoldAndLevelGetsAPaintedPicture) {
    ImageRegistry::Clear();
    LogCapture log;
    ASSERT_TRUE(game::RegisterIcons({"Wolf", "Dragon", "Wolf"}));
    EXPECT_EQ(log.CountErrors(), 0);
    for (int id = 0; id <= 26; ++id) {
        double c = Coverage("Weapons Image/" + std::to_string(id));
        EXPECT_GT(c, 0.02) << "weapon " << id << " looks empty";
        EXPECT_LT(c, 0.95) << "weapon " << id << " fills its whole square";
    }
    for (const char* gold : {"Weapons Image/100", "Weapons Image/200"}) EXPECT_GT(Coverage(gold), 0.2) << gold;
    for (int n = 1; n <= 3; ++n) EXPECT_GT(Coverage("Level Images/" + std::to_string(n)), 0.1) << "level " << n;
    EXPECT_EQ(ImageRegistry::Find("Level Images/0"), 0u) << "pictures are numbered as the player counts";
}

TEST(Icons, AnUnknownBossIsReportedAndTheRestStillPainted) {
    ImageRegistry::Clear();
    LogCapture log;
    EXPECT_FALSE(game::RegisterIcons({"Wolf", "NoSuchMonster"}));
    EXPECT_GE(log.CountErrors(), 1);
    EXPECT_GT(Coverage("Level Images/1"), 0.1);
    EXPECT_EQ(ImageRegistry::Find("Level Images/2"), 0u);
    EXPECT_GT(Coverage("Weapons Image/0"), 0.02);
}
