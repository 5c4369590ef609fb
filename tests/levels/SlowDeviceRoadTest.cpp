// The slow-device check in the real game: on slow frames it lowers the graphics quality and
// post-processing that the player never touched, and leaves alone what the player set, at
// every level load and every new start.
#include "GameRoad.h"

#include "core/Data.h"
#include "platform/render/Light.h"
#include "platform/render/RenderSettings.h"
#include "platform/storage/SettingsStore.h"
#include "platform/ui/Dropdown.h"

namespace slow_device_road {

int Stored(const char* key) { return platform::SettingsStore::Main().GetInt(key); }

TEST(SlowDeviceRoad, TheCheckLowersOnlyWhatThePlayerDidNotChoose) {
    GameRoad road;
    // The road's frames are 0.1 s long: a slow device, so the first start turns graphics down.
    ASSERT_NO_FATAL_FAILURE(road.Boot());
    road.Seconds(1);
    EXPECT_EQ(Stored("quality_level"), 0);
    EXPECT_EQ(Stored("post_processing"), 0);

    // The player sets them back up in the settings panel.
    road.Press("Settings");
    road.Seconds(0.5);
    MainUI::ins->dropdown->SetValue(2); // the "High" entry of the quality list
    road.Press("Post-processing");
    EXPECT_EQ(Stored("quality_level"), 2);
    EXPECT_EQ(Stored("post_processing"), 1);
    MainUI::ins->OpenSeting(false);
    road.Seconds(0.5);

    // A level load runs the check again on slow frames: the choices stand.
    road.Press("Play");
    road.Press("Start Play");
    road.WaitOutAdvert();
    ASSERT_TRUE(Data::ins->ingame);
    road.Seconds(3);
    EXPECT_EQ(Stored("quality_level"), 2);
    EXPECT_EQ(platform::QualitySettings::GetQualityLevel(), 2);
    EXPECT_EQ(Stored("post_processing"), 1);
    EXPECT_TRUE(MainUI::ins->postProcessing && MainUI::ins->postProcessing->enabled());

    // And so does a new start of the program.
    road.Frames(2);
    ASSERT_NO_FATAL_FAILURE(road.Boot());
    road.Seconds(3);
    EXPECT_EQ(Stored("quality_level"), 2);
    EXPECT_EQ(MainUI::ins->dropdown->value(), 2);
    EXPECT_EQ(Stored("post_processing"), 1);
}

TEST(SlowDeviceRoad, AChoiceOfOneSettingLeavesTheOtherToTheCheck) {
    GameRoad road;
    ASSERT_NO_FATAL_FAILURE(road.Boot());
    road.Press("Settings");
    road.Seconds(0.5);
    road.Press("Post-processing"); // on again; the quality is never touched
    MainUI::ins->OpenSeting(false);
    platform::SettingsStore::Main().SetInt("quality_level", 2); // as a first run stores it
    road.Frames(2);
    ASSERT_NO_FATAL_FAILURE(road.Boot());
    road.Seconds(3);
    EXPECT_EQ(Stored("quality_level"), 0) << "the quality the player never set is lowered";
    EXPECT_EQ(Stored("post_processing"), 1) << "the post-processing the player switched on stays";
}

} // namespace slow_device_road
