// Remote settings applied by the bridge: valid, damaged, out-of-range and missing files, and
// the cross-promotion button they configure.
#include "ServicesTestSupport.h"
#include "services/CrossPromotion.h"

#include "platform/core/Image.h"
#include "platform/core/Log.h"
#include "platform/services/PictureFile.h"
#include "platform/ui/Canvas.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

/// A 24-bit BMP of `w` x `h` red pixels.
std::string RedBmp(int w, int h) {
    // BMP rows are padded to a multiple of 4 bytes: a width of 2 needs 6 bytes and is stored in 8.
    const int rowBytes = (w * 3 + 3) / 4 * 4;
    // 54 is the 14-byte file header plus the 40-byte info header. RedBmp(64, 64) comes to 54 + 192
    // * 64 = 12342 bytes, well over the 4096 limit used below.
    const int size = 54 + rowBytes * h;
    std::string b(size, '\0');
    // BMP numbers are little-endian, so the lowest byte goes first.
    auto put32 = [&](int at, uint32_t v) {
        for (int i = 0; i < 4; ++i)
            b[at + i] = static_cast<char>((v >> (8 * i)) & 0xff);
    };
    b[0] = 'B';
    b[1] = 'M';
    put32(2, size);
    put32(10, 54);
    put32(14, 40);
    put32(18, w);
    put32(22, h);
    b[26] = 1;
    b[28] = 24;
    // Pixels are stored blue, green, red, so only the third byte is set; the other two stay 0 from
    // the fill.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            b[54 + y * rowBytes + x * 3 + 2] = static_cast<char>(0xff);
    return b;
}

/// The start of a JPEG whose one Huffman table declares `codes` codes (the most a table holds is 256).
std::string JpegWithHuffmanCodes(int codes) {
    std::string b = "\xFF\xD8\xFF\xC4";
    // The segment length counts its own 2 bytes, 1 table byte, 16 counts and one symbol per code:
    // 257 codes give 276, stored high byte first. It must be taken before the loop below uses up
    // `codes`.
    const int length = 2 + 17 + codes;
    b += static_cast<char>(length >> 8);
    b += static_cast<char>(length & 0xff);
    b += '\0'; // a DC table, number 0
    // A count is a single byte, so more than 255 codes have to spread over several code lengths:
    // 257 becomes 255, 2 and then zeros.
    for (int bits = 1; bits <= 16; ++bits) {
        const int here = std::min(codes, 255);
        b += static_cast<char>(here);
        codes -= here;
    }
    // `codes` is 0 by now; length - 19 gives back the original number, one symbol byte for each
    // code.
    b += std::string(static_cast<size_t>(length - 19), '\0');
    return b + "\xFF\xD9";
}

/// A PNG of one red pixel whose data comes after a data chunk of no bytes.
std::string PngWithAnEmptyDataChunk() {
    auto be32 = [](uint32_t v) {
        std::string b(4, '\0');
        for (int i = 0; i < 4; ++i)
            b[i] = static_cast<char>(v >> (24 - 8 * i));
        return b;
    };
    // The length covers the data alone. The checksum is a fixed text, not computed, so the picture
    // reads only with a reader that does not check it.
    auto chunk = [&](const char* type, const std::string& data) { return be32(uint32_t(data.size())) + type + data + "CRC!"; };
    // The explicit length keeps the zero bytes, where a plain literal would end.
    const std::string raw("\0\xff\0\0\xff", 5); // no filter, one red pixel
    // The Adler-32 sum that closes a zlib stream, taken over the uncompressed bytes: here a ends
    // at 511 and b at 1280.
    uint32_t a = 1, b = 0;
    for (unsigned char c : raw) {
        a = (a + c) % 65521;
        b = (b + a) % 65521;
    }
    // A zlib header, then one final stored block: the length 5 and its complement, low byte first,
    // the raw bytes and the sum, high byte first.
    const std::string stored = std::string("\x78\x01\x01\x05\0\xfa\xff", 7) + raw + be32(b << 16 | a);
    // Width 1, height 1, 8 bits per channel, colour type 6 (RGBA), no interlacing.
    const std::string header = be32(1) + be32(1) + std::string("\x08\x06\0\0\0", 5);
    return "\x89PNG\r\n\x1a\n" + chunk("IHDR", header) + chunk("IDAT", "") + chunk("IDAT", stored) + chunk("IEND", "");
}

struct Applied {
    float ironTimeShowAds, timeShowAds, settingCheckSpam;
    int rateType;
};

// Needs both bridges alive: call it after CreateBridges and before `w` is destroyed, which clears
// the instance pointers.
Applied Read(ServicesWorld& w) {
    return {IronSourceBridge::instance->TimeShowAds(), VelkoBridge::instance->TimeShowAds(),
            VelkoBridge::instance->SettingCheckSpam(), w.store.GetInt("RateType", 0)};
}

} // namespace

TEST(RemoteSettings, AppliedWhenValidAndStoredValuesStayOtherwise) {
    // What the bridges and the store hold when no remote value was applied. Keys are judged one by
    // one: in "out of range" the 99999 is refused and the pacing stays 45, yet the 1 beside it is
    // applied.
    const Applied stored{45, 45, 2, 0};
    struct Case {
        const char* name;
        const char* file; // nullptr: no file at all
        Applied expected;
        const char* errorText; // nullptr: no error line
    } cases[] = {
        {"valid",
         R"({"game_rate_dialog": "3", "game_time_show_ad": 60, "spam_ads_time_check": 5, "to_setting_spam_ads": 1,
             "spam_ads_editor_time_check": 5})",
         {60, 60, 1, 3},
         nullptr},
        {"missing", nullptr, stored, nullptr}, // optional: no error line
        {"malformed", R"({"game_time_show_ad": 60,)", stored, "not valid JSON"},
        {"not an object", "[60]", stored, "expected an object"},
        {"out of range",
         R"({"game_time_show_ad": 99999, "to_setting_spam_ads": 1})",
         {45, 45, 1, 0},
         "is outside 0 to 3600"},
        {"negative", R"({"game_time_show_ad": -5})", stored, "is outside 0 to 3600"},
        {"not a whole number", R"({"game_time_show_ad": "soon", "game_rate_dialog": "2.5"})", stored,
         "is not a whole number"},
        {"unusable value",
         R"({"game_time_show_ad": [60], "to_setting_spam_ads": 0})",
         {45, 45, 0, 0},
         "expected text, a number or true/false"},
        {"keys left out", R"({"to_setting_spam_ads": 0})", {45, 45, 0, 0}, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Declared before the world, so the folder is removed only after the world that writes
        // into it is gone.
        TempFolder folder;
        if (c.file) folder.Write("remote_config.json", c.file);
        // A new world brings a new in-memory store, so no value applied by one case reaches the
        // next.
        ServicesWorld w(InstantServices(), true, folder.path);
        // Capture starts before the bridges exist, so that whatever the fetch logs is counted.
        platform::LogCapture log;
        w.CreateBridges();
        w.Pump();
        const Applied got = Read(w);
        EXPECT_FLOAT_EQ(got.ironTimeShowAds, c.expected.ironTimeShowAds);
        EXPECT_FLOAT_EQ(got.timeShowAds, c.expected.timeShowAds);
        EXPECT_FLOAT_EQ(got.settingCheckSpam, c.expected.settingCheckSpam);
        EXPECT_EQ(got.rateType, c.expected.rateType);
        // At least one, not exactly one: "not a whole number" holds two bad values, "soon" and
        // "2.5".
        if (c.errorText) {
            EXPECT_GE(log.Count(c.errorText), 1);
        } else {
            EXPECT_EQ(log.CountErrors(), 0);
        }
        // The opening event is sent once whatever state the settings file is in.
        EXPECT_EQ(w.CountEvents("app_open"), 1);
    }
}

TEST(RemoteSettings, RemotePacingChangesTheInterstitialGap) {
    TempFolder folder;
    folder.Write("remote_config.json", R"({"game_time_show_ad": 20})");
    ServicesWorld w(InstantServices(), true, folder.path);
    w.CreateBridges();
    w.Pump();
    // Set after Pump, whose frames run the clock themselves. 19.5 is short of the remote 20
    // seconds and 20 is just enough; with the default of 45 both requests would be refused. The
    // refused request must not start a new gap, or the second would fail too.
    platform::Time::time = 19.5;
    EXPECT_FALSE(IronSourceBridge::instance->ShowInterAdsIron());
    platform::Time::time = 20;
    EXPECT_TRUE(IronSourceBridge::instance->ShowInterAdsIron());
}

TEST(RemoteSettings, GetConfigGivesTheRemoteTextOrNothing) {
    TempFolder folder;
    folder.Write("remote_config.json", R"({"game_rate_dialog": "2", "game_time_show_ad": 30, "flag": true})");
    ServicesWorld w(InstantServices(), true, folder.path);
    w.CreateBridges();
    w.Pump();
    EXPECT_EQ(VelkoBridge::instance->GetConfig("game_rate_dialog"), "2");
    EXPECT_EQ(VelkoBridge::instance->GetConfig("game_time_show_ad"), "30");
    // "flag" has no entry in the limits of TestBridgeConfig and is still readable; numbers and
    // true/false come back as text.
    EXPECT_EQ(VelkoBridge::instance->GetConfig("flag"), "true");
    EXPECT_EQ(VelkoBridge::instance->GetConfig("absent"), "");
}

TEST(RemoteSettings, AnalyticsUnavailableFetchesNothingAndLogsNothing) {
    TempFolder folder;
    folder.Write("remote_config.json", R"({"game_time_show_ad": 20})");
    auto settings = InstantServices();
    // The flag has to be applied before the settings are handed to the world, which builds its
    // services from them.
    ASSERT_TRUE(settings.ApplyFlags(platform::CommandLine({"--analytics", "off"})));
    ServicesWorld w(settings, true, folder.path);
    w.CreateBridges();
    w.Pump();
    VelkoBridge::instance->LogEvent("play_level_001");
    // The file offers 20, so 45 shows that it was not applied.
    EXPECT_FLOAT_EQ(IronSourceBridge::instance->TimeShowAds(), 45);
    EXPECT_FALSE(std::filesystem::exists(folder.File("analytics.jsonl")));
}

TEST(CrossPromotionButton, RemoteLinkAndPictureSetUpTheButtonInTheBottomLeftCorner) {
    TempFolder folder;
    folder.Write("promo.bmp", RedBmp(4, 3));
    folder.Write("remote_config.json", R"({"crosspromotion_url_game": "https://cubeslayer.example.org/more",
                                           "image_url_game": "file://)" +
                                           folder.File("promo.bmp") + "\"}");
    ServicesWorld w(InstantServices(), true, folder.path);
    // Set before the bridges are created, because the button size follows the screen width: 0.15 *
    // 1000 = 150.
    platform::Canvas::SetScreenSize(1000, 600); // the window size the interface reports
    w.CreateBridges();
    w.Pump();
    CrossPromotion* promo = VelkoBridge::instance->Crosspromotion();
    ASSERT_NE(promo, nullptr);
    EXPECT_EQ(promo->link, "https://cubeslayer.example.org/more");
    EXPECT_EQ(promo->corner, 1);
    EXPECT_FLOAT_EQ(promo->size, 150);
    ASSERT_NE(promo->imageId, 0u);
    // Width 4 tells that the registered picture is the 4 x 3 one written above.
    EXPECT_EQ(platform::ImageRegistry::Get(promo->imageId)->width, 4);
    EXPECT_TRUE(promo->IsShown());
    auto r = promo->ButtonRect(1000, 600);
    EXPECT_FLOAT_EQ(r.x, 10);
    // y runs downwards: the square's top edge is at 440 and its bottom edge at 590, 10 above the
    // screen's end.
    EXPECT_FLOAT_EQ(r.y, 600 - 10 - 150);

    // The world's link opener only records its arguments, so nothing is started; the address is
    // the second one.
    promo->Click();
    ASSERT_EQ(w.launched.size(), 1u);
    EXPECT_EQ(w.launched[0][1], "https://cubeslayer.example.org/more");
    EXPECT_EQ(w.CountEvents("click_cross_promotion"), 1);

    VelkoBridge::instance->HidePromotion();
    EXPECT_FALSE(promo->IsShown());
    VelkoBridge::instance->ShowPromotion();
    // Corner 3 is the bottom right, which moves x to 840 and leaves y at 440. The rectangle has to
    // be asked for again, as `r` is a copy.
    VelkoBridge::instance->SetCrosspromotionPosition(3);
    r = promo->ButtonRect(1000, 600);
    EXPECT_FLOAT_EQ(r.x, 1000 - 10 - 150);
    EXPECT_FLOAT_EQ(r.y, 600 - 10 - 150);
}

TEST(CrossPromotionButton, BadPicturesAreIgnoredWithOneErrorAndKeepThePreviousOne) {
    TempFolder folder;
    folder.Write("good.bmp", RedBmp(2, 2));
    // The PNG signature is right but no chunk follows, so a check of the first bytes alone would
    // let it through.
    folder.Write("broken.png", "\x89PNG\r\n\x1a\nnot really");
    folder.Write("big.bmp", RedBmp(64, 64));
    folder.Write("tables.jpg", JpegWithHuffmanCodes(257));
    folder.Write("filled.jpg", "\xFF\xFF" + JpegWithHuffmanCodes(300)); // fill bytes before the start marker
    // A critical chunk of an unknown kind whose name is a line break and control bytes.
    folder.Write("chunk.png", std::string("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR\0\0\0\x02\0\0\0\x02\x08\x02\0\0\0", 29) +
                                  "CRC!" + std::string("\0\0\0\0\n\x01\r\x02", 8) + "CRC!");
    // The link lies in the data folder but its target does not, so the place has to be judged
    // after links are resolved.
    std::filesystem::create_symlink("/etc/hostname", folder.File("link.png"));
    ServicesWorld w(InstantServices(), true, folder.path);
    auto* promo = w.scene->CreateObject("promo")->AddComponent<CrossPromotion>();
    promo->imageLocation = "good.bmp"; // relative to the data folder
    // This load must succeed first: it supplies the picture that every failing load below has to
    // leave in place.
    ASSERT_TRUE(promo->LoadImage(4096));
    const uint32_t id = promo->imageId;
    // The last location is a neighbour whose name is the data folder's plus an "x", as in /tmp/ab
    // and /tmp/abx. Comparing only the start of the text would take it as inside.
    struct Case {
        std::string location;
        const char* why;
    } cases[] = {
        {"broken.png", "not a picture"},  {"big.bmp", "larger than 4096 bytes"},
        {"absent.png", "file not found"}, {"https://cubeslayer.example.org/promo.png", "only local files"},
        {"", "no picture location"},      {"file://" + folder.path, "not a regular file"},
        {"tables.jpg", "Huffman table of more than 256 codes"},
        {"filled.jpg", "Huffman table of more than 256 codes"},
        {"chunk.png", "PNG chunk not known"},
        // Outside the data folder and the assets: not read, whatever the file.
        {"/etc/hostname", "only pictures in the data folder"},
        {"link.png", "only pictures in the data folder"},
        {"file:///etc/hostname", "only pictures in the data folder"},
        {"../../../../../../etc/hostname", "only pictures in the data folder"},
        {"file://" + folder.path + "/../" + folder.path.substr(folder.path.rfind('/') + 1) + "x/good.bmp",
         "only pictures in the data folder"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.location);
        // A new capture for each case keeps the counts below to that case's own lines.
        platform::LogCapture log;
        promo->imageLocation = c.location;
        EXPECT_FALSE(promo->LoadImage(4096));
        EXPECT_EQ(log.CountErrors(), 1);
        EXPECT_EQ(log.Count(c.why), 1);
        // The chunk name in chunk.png holds a line break and control bytes, which must not reach
        // the log as they are.
        for (const auto& line : log.Lines())
            EXPECT_EQ(line.text.find_first_of("\n\r\x01\x02"), std::string::npos) << "one printable line";
        // The id alone is not enough: it must also still lead to the 2-pixel-wide picture.
        EXPECT_EQ(promo->imageId, id);
        EXPECT_EQ(platform::ImageRegistry::Get(id)->width, 2);
    }
}

// A data chunk of no bytes adds nothing: the picture reads as the chunks after it make it.
TEST(CrossPromotionButton, APictureWithAnEmptyDataChunkReadsWhole) {
    TempFolder folder;
    folder.Write("promo.png", PngWithAnEmptyDataChunk());
    std::string error;
    const auto image = platform::ReadPictureFile(folder.File("promo.png"), 4096, error);
    ASSERT_TRUE(image) << error;
    EXPECT_EQ(image->width, 1);
    EXPECT_EQ(image->height, 1);
    // Four bytes in RGBA order. A reader that stopped at the empty chunk would have no pixel data.
    EXPECT_EQ(image->rgba, (std::vector<uint8_t>{255, 0, 0, 255}));
}

TEST(RemoteSettings, AppliedValuesPersistInTheStoreAndAFailedFetchLaterKeepsThem) {
    TempFolder folder;
    const std::string db = folder.File("settings.db");
    folder.Write("remote_config.json", R"({"game_time_show_ad": 60})");
    {
        // The block ends the first world, and with it its store, before the second world opens the
        // same database.
        ServicesWorld w(InstantServices(), true, folder.path);
        // Opened before the bridges are created, so that they work on the database and not on the
        // store in memory.
        ASSERT_TRUE(w.store.Open(db));
        w.CreateBridges();
        w.Pump();
        EXPECT_FLOAT_EQ(IronSourceBridge::instance->TimeShowAds(), 60);
        w.store.Commit();
    }
    folder.Write("remote_config.json", "{ damaged");
    ServicesWorld w(InstantServices(), true, folder.path);
    ASSERT_TRUE(w.store.Open(db));
    platform::LogCapture log;
    w.CreateBridges();
    w.Pump();
    EXPECT_EQ(log.Count("not valid JSON"), 1);
    // 60 can only come from the database, as the damaged file gives nothing and the default is 45.
    EXPECT_FLOAT_EQ(IronSourceBridge::instance->TimeShowAds(), 60);
    EXPECT_FLOAT_EQ(VelkoBridge::instance->TimeShowAds(), 60);
}
