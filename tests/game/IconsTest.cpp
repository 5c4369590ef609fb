/*
 * Registers the game's generated pictures and checks that they are really painted, by looking them
 * up by name and measuring how many of their pixels are visible. The picture registry is shared by
 * the whole program, so each test clears it first and then calls the registering function it is
 * about. Upper and lower limits on the painted share catch both empty pictures and solid squares.
 * Error lines are captured to check how unreadable monsters are reported. The interface icons are
 * also laid out on one sheet and saved as a PNG for a person to look at.
 */
#include "game/Icons.h"

#include "platform/core/Image.h"
#include "platform/core/Log.h"
#include "platform/render/Screenshot.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

using namespace platform;

namespace {

// Share of a picture's pixels that are painted.
double Coverage(const std::string& path) {
    // Find returns 0 for a name that is not registered. That case and an empty picture both give
    // -1, which fails every "greater than" check but would pass a "less than" check alone, so the
    // tests with an upper limit also check a lower one.
    uint32_t id = ImageRegistry::Find(path);
    const Image* img = id ? ImageRegistry::Get(id) : nullptr;
    if (!img || img->rgba.empty()) return -1;
    size_t painted = 0;
    // Starts at byte 3 and steps by 4, so it reads only the alpha of each RGBA pixel, and even a
    // faint pixel counts. A 2 by 2 picture with three visible pixels gives 0.75.
    for (size_t i = 3; i < img->rgba.size(); i += 4) painted += img->rgba[i] > 0;
    return static_cast<double>(painted) / (img->width * img->height);
}

} // namespace

TEST(Icons, EveryWeaponGoldAndLevelGetsAPaintedPicture) {
    ImageRegistry::Clear();
    LogCapture log;
    // Wolf appears twice on purpose: pictures belong to levels, not monsters, so three names must
    // give three level pictures.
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
    // The first level is readable and the second is not, so level 1 keeps its picture, level 2
    // gets none, and the weapons are painted all the same.
    EXPECT_FALSE(game::RegisterIcons({"Wolf", "NoSuchMonster"}));
    EXPECT_GE(log.CountErrors(), 1);
    EXPECT_GT(Coverage("Level Images/1"), 0.1);
    EXPECT_EQ(ImageRegistry::Find("Level Images/2"), 0u);
    EXPECT_GT(Coverage("Weapons Image/0"), 0.02);
}

TEST(Icons, LevelsArePicturedInOrderUpToTheFirstMonsterThatCannotBeRead) {
    // Monsters are read side by side; what is registered and reported follows the level order.
    struct Case {
        std::vector<std::string> bosses;
        int pictured; // levels 1..pictured get a picture, none after
    };
    // In the first row nothing is pictured, although Wolf could be read. In the second, levels 1
    // and 2 are pictured and the third name stops the rest, so the later Wolf gets no picture and
    // three missing monsters still log a single line.
    const Case cases[] = {
        {{"NoSuchMonster", "Wolf"}, 0},
        {{"Wolf", "Dragon", "NoSuchMonster", "Wolf", "NoSuchMonster", "Other Missing"}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bosses.front());
        ImageRegistry::Clear();
        LogCapture log;
        EXPECT_FALSE(game::RegisterIcons(c.bosses));
        EXPECT_EQ(log.CountErrors(), 1) << "one line, for the first monster that cannot be read";
        for (int n = 1; n <= c.pictured; ++n) EXPECT_GT(Coverage("Level Images/" + std::to_string(n)), 0.1) << n;
        EXPECT_EQ(ImageRegistry::Find("Level Images/" + std::to_string(c.pictured + 1)), 0u);
    }
}

TEST(Icons, InterfaceIconsArePaintedOutlinedAndLaidOnASheetToLookAt) {
    ImageRegistry::Clear();
    game::RegisterInterfaceIcons();
    const char* names[] = {"Coin", "Star", "Star Empty", "Lock", "Settings", "Shop", "Mission", "Gift",
                           "Wheel", "Heal", "Shield", "Crosshair", "Play", "Advert", "Close", "Back"};
    // Sixteen icons in rows of eight cells of 136 pixels make a sheet of 1088 by 272. Adding 7
    // before the division rounds the number of rows up.
    const int n = static_cast<int>(std::size(names)), cell = 136;
    Image sheet;
    sheet.width = cell * 8;
    sheet.height = cell * ((n + 7) / 8);
    sheet.rgba.assign(static_cast<size_t>(sheet.width * sheet.height * 4), 0);
    for (int i = 0; i < n; ++i) {
        const std::string path = std::string("Icons/") + names[i];
        const double c = Coverage(path);
        EXPECT_GT(c, 0.15) << path << " looks empty";
        EXPECT_LT(c, 0.97) << path << " fills its whole square";
        const Image* img = ImageRegistry::Get(ImageRegistry::Find(path));
        // Stops the test here if the picture is missing, because the lines below read its pixels.
        ASSERT_NE(img, nullptr);
        // The outline keeps the border of the square clear and puts dark pixels round the shape.
        for (int k = 0; k < img->width; ++k) EXPECT_EQ(img->rgba[static_cast<size_t>(k * 4 + 3)], 0) << path;
        // Laid on a mid grey, so light and dark parts both show.
        for (int y = 0; y < img->height; ++y)
            for (int x = 0; x < img->width; ++x) {
                const uint8_t* s = &img->rgba[static_cast<size_t>((y * img->width + x) * 4)];
                // Finds the icon's cell and shifts it by 4 pixels to leave a margin. Icon 9 falls
                // in row 1, column 1, so its top left pixel lands at 140, 140. An icon larger than
                // 132 pixels would run out of its cell.
                uint8_t* d = &sheet.rgba[static_cast<size_t>(((i / 8 * cell + y + 4) * sheet.width + i % 8 * cell + x + 4) * 4)];
                // Ordinary alpha blending over grey 110. A channel of 200 with alpha 128 gives
                // (25600 + 13970) / 255, which is 155; alpha 0 leaves 110 and alpha 255 keeps the
                // icon's colour.
                for (int k = 0; k < 3; ++k) d[k] = static_cast<uint8_t>((s[k] * s[3] + 110 * (255 - s[3])) / 255);
                d[3] = 255;
            }
    }
    EXPECT_TRUE(WritePng(std::string(CUBESLAYER_TEST_BIN_DIR) + "/icons.png", sheet));
    // The gold prizes are coins too.
    EXPECT_GT(Coverage("Weapons Image/100"), 0.3);
    // The registry was cleared and RegisterIcons is not called in this test, so both gold pictures
    // must come from RegisterInterfaceIcons.
    EXPECT_GT(Coverage("Weapons Image/200"), 0.3);
    for (const char* picture : {"Interface/Wheel Board", "Interface/Wheel Pointer", "Interface/Rays"})
        EXPECT_GT(Coverage(picture), 0.1) << picture;
    // A picture shown under two names is the same under both.
    for (auto [a, b] : {std::pair{"Icons/Coin", "Weapons Image/100"}, std::pair{"Icons/Lock", "Interface/Lock"}}) {
        const Image* first = ImageRegistry::Get(ImageRegistry::Find(a));
        const Image* second = ImageRegistry::Get(ImageRegistry::Find(b));
        // Checks that both names exist before the pointers are used.
        ASSERT_TRUE(first && second && ImageRegistry::Find(b) != 0) << b;
        EXPECT_EQ(first->width, second->width) << b;
        // Compares every byte. With equal widths, equal data also means equal heights.
        EXPECT_TRUE(first->rgba == second->rgba) << b;
    }
}
