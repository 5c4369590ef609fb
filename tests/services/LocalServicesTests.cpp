// The local stand-ins on their own: link opener, notifications, analytics file, consent,
// advert screen rules, settings file and flags.
#include "ServicesTestSupport.h"

#include "platform/core/CommandLine.h"
#include "platform/core/Log.h"

#include <gtest/gtest.h>

using namespace std::chrono_literals;

// --- Link opener ---

TEST(LinkOpener, OpensOnlyPlainHttpsLinksWithAnArgumentVector) {
    // The first three rows must open and the rest must be refused, most of them differing from a
    // good link in one respect: the scheme, its letter case, a missing host, a shell character,
    // white space, a leading dash or the length. A single ?, =, # and % pass while & does not. The
    // long row has 20 + 2100 = 2120 characters, so the length limit must lie below that.
    struct Case {
        std::string url;
        bool opened;
    } cases[] = {
        {"https://cubeslayer.example.org/rate", true},
        {"https://cubeslayer.example.org/page?id=cube.slayer#top", true},
        {"https://cubeslayer.example.org/a%20b", true},
        {"javascript:alert(1)", false},
        {"file:///etc/passwd", false},
        {"http://cubeslayer.example.org/", false},
        {"HTTPS://cubeslayer.example.org/", false},
        {"https://", false},
        {"https:///etc/passwd", false},
        {"https://example.org/$(reboot)", false},
        {"https://example.org/`id`", false},
        {"https://example.org/;rm -rf ~", false},
        {"https://example.org/a|b", false},
        {"https://example.org/a&b", false},
        {"https://example.org/'quoted'", false},
        {"https://example.org/a\nb", false},
        {"https://example.org/a b", false},
        {"-https://example.org/", false},
        {"https://example.org/" + std::string(2100, 'a'), false},
        {"", false},
    };
    for (const auto& c : cases) {
        // Cut to 60 characters so that a failure in the 2120-character row does not flood the
        // output.
        SCOPED_TRACE(c.url.substr(0, 60));
        std::vector<std::vector<std::string>> started;
        // The callback takes the place of the real launcher: it records the argument vector and
        // claims success, so no browser is started. Recorder, opener and log are new for each row,
        // which lets the counts below speak for one link alone.
        platform::LinkOpener opener([&](const std::vector<std::string>& argv) {
            started.push_back(argv);
            return true;
        });
        platform::LogCapture log;
        EXPECT_EQ(opener.Open(c.url), c.opened);
        if (c.opened) {
            ASSERT_EQ(started.size(), 1u);
            // The link must arrive unchanged as one argument of its own, never joined with the
            // program name into a command line.
            EXPECT_EQ(started[0], (std::vector<std::string>{"xdg-open", c.url}));
            EXPECT_EQ(log.CountErrors(), 0);
        } else {
            EXPECT_TRUE(started.empty());
            EXPECT_EQ(log.CountErrors(), 1);
        }
    }
}

TEST(LinkOpener, AnOpenerThatCannotStartIsReported) {
    // The link itself is acceptable, so the false result and the error can only come from the
    // launcher's own failure.
    platform::LinkOpener opener([](const std::vector<std::string>&) { return false; });
    platform::LogCapture log;
    EXPECT_FALSE(opener.Open("https://cubeslayer.example.org/"));
    EXPECT_EQ(log.Count("could not be started"), 1);
    // This goes through the real launcher. A program that does not exist must come back as false,
    // not count as started because a process was created for it.
    EXPECT_FALSE(platform::LinkOpener::SpawnDetached({"cubeslayer-no-such-program"}));
}

// --- Notifications ---

namespace {
// The interval of six hours makes this a repeating notification; a test that needs a single one
// sets repeatInterval to zero on the returned value.
platform::LocalNotification Reminder(platform::WallClock::TimePoint fire) {
    return {"Slayer", "New monsters have arrived, let's fight", "icon_small", "icon_large", fire, 6h};
}
} // namespace

TEST(Notifications, ScheduleSurvivesARestartAndCancelRemovesIt) {
    TempFolder folder;
    // A fixed local time lets the expected times be written as offsets from it. Update is not
    // called in this test, so the entry is expected to stay Scheduled.
    const auto now = platform::WallClock::FromLocal({2026, 3, 10, 9, 0, 0});
    int id = 0;
    {
        // The inner block ends this object before the next one opens the same folder, so whatever
        // the second one knows has come from the file.
        platform::LocalNotifications n(folder.path);
        n.RegisterChannel({"channel_id", "Default Channel", 3, "Generic notifications"});
        id = n.Schedule(Reminder(now + 6h), "channel_id");
        ASSERT_GT(id, 0);
        EXPECT_EQ(n.Status(id), platform::NotificationStatus::Scheduled);
    }
    // No channel is registered on this object. The Schedule call further down is accepted only
    // because the channel was read back with the notifications.
    platform::LocalNotifications restarted(folder.path);
    ASSERT_EQ(restarted.channels().size(), 1u);
    EXPECT_EQ(restarted.channels()[0].description, "Generic notifications");
    ASSERT_EQ(restarted.entries().size(), 1u);
    const auto& e = restarted.entries()[0];
    EXPECT_EQ(e.id, id);
    EXPECT_EQ(e.notification.text, "New monsters have arrived, let's fight");
    EXPECT_EQ(e.notification.fireTime, now + 6h);
    EXPECT_EQ(e.notification.repeatInterval, 6h);
    EXPECT_EQ(restarted.Status(id), platform::NotificationStatus::Scheduled);
    // A new id after a restart never reuses an old one.
    EXPECT_GT(restarted.Schedule(Reminder(now + 7h), "channel_id"), id);

    restarted.CancelAllScheduled();
    EXPECT_EQ(restarted.Status(id), platform::NotificationStatus::Unknown);
    // The object that cancelled is still alive here, so the empty list shows that
    // CancelAllScheduled writes the file itself and does not leave that to a destructor.
    platform::LocalNotifications again(folder.path);
    EXPECT_TRUE(again.entries().empty());
}

TEST(Notifications, DueOnesShowRepeatingOnesMoveOnAndUnknownChannelsAreRefused) {
    TempFolder folder;
    const auto now = platform::WallClock::FromLocal({2026, 3, 10, 9, 0, 0});
    platform::LocalNotifications n(folder.path);
    platform::LogCapture log;
    // A channel has to be registered before it is used. The refusal returns -1, logs one error and
    // adds no entry, which the index used further down depends on.
    EXPECT_EQ(n.Schedule(Reminder(now), "nobody"), -1);
    EXPECT_EQ(log.CountErrors(), 1);
    n.RegisterChannel({"channel_id", "Default Channel", 3, "Generic notifications"});
    auto once = Reminder(now + 1h);
    // A zero interval means the notification fires once and then counts as Delivered instead of
    // getting a new time.
    once.repeatInterval = 0s;
    const int single = n.Schedule(once, "channel_id");
    const int repeating = n.Schedule(Reminder(now + 6h), "channel_id");

    n.Update(now + 13h); // the repeating one was due twice while away: shown once, next in step
    EXPECT_EQ(n.Status(single), platform::NotificationStatus::Delivered);
    EXPECT_EQ(n.Status(repeating), platform::NotificationStatus::Scheduled);
    // Due at 6h and again at 12h, the entry moves on in whole steps from its own fire time to the
    // first one after 13h, which is 18h. Counting six hours from the update would give 19h. It has
    // index 1 because the refused notification left no entry.
    EXPECT_EQ(n.entries()[1].notification.fireTime, now + 18h);
    // One line for the single notification and one for the repeating one, although the latter had
    // come due twice.
    EXPECT_EQ(log.Count("notification shown"), 2);

    // Only entries in the Delivered state go. The repeating one has been shown too, but it already
    // waits for its next time and must survive.
    n.CancelAllDisplayed();
    EXPECT_EQ(n.Status(single), platform::NotificationStatus::Unknown);
    EXPECT_EQ(n.Status(repeating), platform::NotificationStatus::Scheduled);
}

TEST(Notifications, ADamagedFileIsMovedAsideWithOneError) {
    // The first text is valid JSON with a string where the id number belongs. The second is also
    // valid JSON, but its notification has no largeIcon. The third ends inside a string and cannot
    // be parsed at all.
    const std::string damaged[] = {
        R"({"nextId": 3, "channels": [], "notifications": [{"id": "x"}]})",
        // Numbers that would be repaired, before the damage: the one line is the damage's.
        R"({"nextId": 2147483647, "channels": [], "notifications": [{"id": 2147483647, "channel": "c", "title": "t",)"
        R"( "text": "x", "smallIcon": "s", "fireTime": -1, "repeatSeconds": 0, "delivered": false}]})",
        // Cut inside a long run of text: the line quotes only its end.
        R"({"nextId": 3, "channels": [{"id": ")" + std::string(5000, 'r'),
    };
    for (const std::string& text : damaged) {
        SCOPED_TRACE(text);
        TempFolder folder;
        folder.Write("notifications.json", text);
        // The file is read in the constructor of LocalNotifications, so the capture has to exist
        // before it.
        platform::LogCapture log;
        platform::LocalNotifications n(folder.path);
        EXPECT_TRUE(n.entries().empty());
        EXPECT_EQ(log.CountErrors(), 1);
        EXPECT_EQ(log.Count("damaged"), 1);
        ASSERT_FALSE(log.Lines().empty());
        // The limit leaves room for the file's path twice and 300 characters of message. Quoting
        // the third text in full, with its run of 5000 letters, would break it.
        EXPECT_LT(log.Lines().back().text.size(), 2 * folder.File("notifications.json").size() + 300);
        EXPECT_EQ(folder.Read("notifications.json.damaged"), text) << "kept as it was";
        // Nothing is taken over from the damaged file, channels included, so the channel is
        // registered anew. The service must then work as if on a first run.
        n.RegisterChannel({"channel_id", "Default Channel", 3, "Generic notifications"});
        EXPECT_GT(n.Schedule(Reminder(platform::WallClock::Now() + 6h), "channel_id"), 0);
    }
}

// Stored numbers the scheduler adds to are held to bounds on reading: each stray one is set to
// its nearest bound with one line, and scheduling and showing go on from there.
TEST(Notifications, StoredNumbersOutOfRangeAreRepairedWithOneLineEach) {
    struct Case {
        const char* what;
        // Kept as strings because they are pasted into the JSON as written; one of them,
        // 18446744073709551615, does not even fit a signed 64-bit integer.
        std::string nextId, id, fireTime, repeatSeconds;
        const char* key; // the one repaired
    };
    // Each row changes one number of an otherwise good file with nextId 2, id 1 and a repeat of
    // 21600 seconds (six hours). The extremes are the limits of int, of signed 64-bit and of
    // unsigned 64-bit integers, where a further addition would overflow.
    const Case cases[] = {
        {"nextId at the largest int", "2147483647", "1", "1773133200", "21600", "nextId"},
        {"an id at the largest int", "2", "2147483647", "1773133200", "21600", "id"},
        {"an id below 1", "2", "-5", "1773133200", "21600", "id"},
        {"fireTime at the largest", "2", "1", "9223372036854775807", "21600", "fireTime"},
        {"fireTime at the smallest", "2", "1", "-9223372036854775808", "21600", "fireTime"},
        {"repeatSeconds at the largest", "2", "1", "1773133200", "18446744073709551615", "repeatSeconds"},
        {"repeatSeconds negative", "2", "1", "1773133200", "-1", "repeatSeconds"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder folder;
        folder.Write("notifications.json",
                     R"({"nextId":)" + c.nextId +
                         R"(,"channels":[{"id":"channel_id","name":"Default Channel","importance":3,"description":"d"}],)"
                         R"("notifications":[{"id":)" + c.id + R"(,"channel":"channel_id","title":"t","text":"x",)"
                         R"("smallIcon":"s","largeIcon":"l","fireTime":)" + c.fireTime +
                         R"(,"repeatSeconds":)" + c.repeatSeconds + R"(,"delivered":false}]})");
        platform::LogCapture log;
        platform::LocalNotifications n(folder.path);
        EXPECT_EQ(log.CountErrors(), 1);
        // The quotes are part of the search, so a line about "nextId" cannot pass for one about
        // "id".
        EXPECT_EQ(log.Count(std::string("\"") + c.key + "\""), 1);
        ASSERT_EQ(n.entries().size(), 1u) << "the notification is kept";
        const int old = n.entries()[0].id;
        EXPECT_GT(old, 0);
        const int next = n.Schedule(Reminder(platform::WallClock::Now() + 6h), "channel_id");
        // In the row with the huge id, nextId is only 2. Handing out nextId as stored would give
        // 2, below the repaired id, so the stored ids have to be taken into account as well.
        EXPECT_GT(next, old) << "a new id after every stored one";
        // A day ahead, the new notification is due and a repeating old one has to be stepped
        // forward. If adding the interval overflowed, the fire time could wrap to a negative
        // value, which the loop below looks for.
        n.Update(platform::WallClock::Now() + 24h);
        for (const auto& e : n.entries()) EXPECT_GE(e.notification.fireTime.time_since_epoch().count(), 0);
    }
}

// Ids repaired to their top bound: what is scheduled after them still reads back as saved,
// with no two notifications sharing an id.
TEST(Notifications, IdsAtTheTopBoundStillReadBackAsSavedAfterScheduling) {
    // These are 2^30 and 2^31 - 1. Both nextId and the stored id get the same value, so the next
    // id would collide with the stored one unless it is moved past it.
    for (const char* top : {"1073741824", "2147483647"}) {
        SCOPED_TRACE(top);
        TempFolder folder;
        folder.Write("notifications.json",
                     std::string(R"({"nextId":)") + top +
                         R"(,"channels":[{"id":"channel_id","name":"Default Channel","importance":3,"description":"d"}],)"
                         R"("notifications":[{"id":)" + top + R"(,"channel":"channel_id","title":"first","text":"x",)"
                         R"("smallIcon":"s","largeIcon":"l","fireTime":1773133200,"repeatSeconds":21600,"delivered":false}]})");
        // Holds id and title of each entry in order, copied before the block ends because the
        // entries go away with their object. The stored title "first" differs from the scheduled
        // "Slayer", so an id that changed owner would show.
        std::vector<std::pair<int, std::string>> saved;
        {
            platform::LocalNotifications n(folder.path);
            ASSERT_EQ(n.entries().size(), 1u);
            const int first = n.entries()[0].id;
            const int second = n.Schedule(Reminder(platform::WallClock::Now() + 6h), "channel_id");
            const int third = n.Schedule(Reminder(platform::WallClock::Now() + 7h), "channel_id");
            EXPECT_GT(second, first);
            EXPECT_GT(third, second);
            for (const auto& e : n.entries()) saved.emplace_back(e.id, e.notification.title);
        }
        // The capture starts only now. The first load may log repairs of its own; the file saved
        // afterwards must load without any.
        platform::LogCapture log;
        platform::LocalNotifications restarted(folder.path);
        EXPECT_EQ(log.CountErrors(), 0) << "the saved schedule needs no repair";
        std::vector<std::pair<int, std::string>> read;
        for (const auto& e : restarted.entries()) read.emplace_back(e.id, e.notification.title);
        EXPECT_EQ(read, saved);
    }
}

TEST(Notifications, AFileNestedTooDeepIsMovedAside) {
    TempFolder folder;
    // The brackets balance, so this is well-formed JSON and depth alone is the reason to refuse
    // it. A reader that recursed once per level could run out of stack on 100000 levels.
    folder.Write("notifications.json", R"({"nextId":3,"channels":)" + std::string(100000, '[') + std::string(100000, ']') + "}");
    platform::LogCapture log;
    platform::LocalNotifications n(folder.path);
    EXPECT_EQ(log.CountErrors(), 1);
    EXPECT_EQ(log.Count("nested deeper than"), 1);
    EXPECT_TRUE(std::filesystem::exists(folder.File("notifications.json.damaged")));
}

// --- Analytics ---

TEST(Analytics, EventsAreWholeJsonLinesWithParametersInOrder) {
    TempFolder folder;
    auto worker = std::make_shared<platform::ServiceWorker>();
    {
        // The test does not wait for the worker explicitly. It counts on every line being in the
        // file once this object has been destroyed at the end of the block.
        platform::LocalAnalytics a(folder.File("analytics.jsonl"), true, worker);
        a.LogEvent("play_level_001");
        // The amount does not fit in 32 bits. The currency contains a quote and a newline, which
        // must be escaped: a raw newline would split the event over two lines and break the
        // line-by-line parsing below.
        a.LogEvent("paid_ad_impression",
                   {{"valuemicros", int64_t{5000000000}}, {"currency", std::string("US\"D\n")}});
        a.LogEvent("ratio", {{"value", 0.5}});
    }
    std::ifstream in(folder.File("analytics.jsonl"));
    // The ordered type keeps the keys as they stand in the file. Plain nlohmann::json sorts them,
    // which would put "currency" before "valuemicros" and make the check of the first key fail.
    std::vector<nlohmann::ordered_json> lines;
    for (std::string line; std::getline(in, line);)
        lines.push_back(nlohmann::ordered_json::parse(line));
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0]["event"], "play_level_001");
    EXPECT_TRUE(lines[0]["parameters"].empty());
    EXPECT_EQ(lines[1]["parameters"]["valuemicros"], 5000000000);
    EXPECT_EQ(lines[1]["parameters"]["currency"], "US\"D\n");
    EXPECT_EQ(lines[1]["parameters"].begin().key(), "valuemicros");
    EXPECT_DOUBLE_EQ(lines[2]["parameters"]["value"].get<double>(), 0.5);
}

TEST(Analytics, UnwritableFileIsReportedOnceAndTheGameGoesOn) {
    auto worker = std::make_shared<platform::ServiceWorker>();
    platform::LocalAnalytics a("/nonexistent-folder/analytics.jsonl", true, worker);
    // Capturing begins after the constructor, so the single error has to come from the events: two
    // are logged, but the failure is reported once.
    platform::LogCapture log;
    a.LogEvent("one");
    a.LogEvent("two");
    EXPECT_EQ(log.CountErrors(), 1);
}

// --- Consent ---

TEST(Consent, FormShowsWhenRequiredAndTheAnswerIsKeptForTheNextRun) {
    TempFolder folder;
    auto settings = InstantServices();
    ASSERT_TRUE(settings.ApplyFlags(platform::CommandLine({"--consent", "required"})));
    {
        // Without headless mode the form stays on screen until Answer is called, so the test can
        // look at it first.
        ServicesWorld w(settings, /*headless=*/false, folder.path);
        w.CreateBridges();
        w.Pump();
        EXPECT_TRUE(VelkoBridge::instance->isHaveGDPR);
        ASSERT_TRUE(w.hub->consentForms().screen().visible);
        EXPECT_FALSE(w.hub->consentForms().screen().privacyOptions);
        w.hub->consentForms().Answer(false);
        EXPECT_FALSE(w.hub->consentForms().screen().visible);
    }
    // The same folder stands for the next run of the game. Consent is still required, but the
    // stored answer keeps the form away, even though that answer was no.
    ServicesWorld w(settings, false, folder.path);
    w.CreateBridges();
    w.Pump();
    EXPECT_TRUE(VelkoBridge::instance->isHaveGDPR);
    EXPECT_FALSE(w.hub->consentForms().screen().visible);
    EXPECT_EQ(w.hub->consentForms().answer(), std::optional<bool>(false));

    // The settings panel's privacy options form.
    std::optional<std::string> error{"not called"};
    // The variable starts out holding a text, so finding it empty afterwards proves that the
    // callback ran and reported no error.
    w.hub->consent().ShowPrivacyOptionsForm([&](std::optional<std::string> e) { error = e; });
    ASSERT_TRUE(w.hub->consentForms().screen().privacyOptions);
    w.hub->consentForms().Answer(true);
    w.hub->WaitForServices();
    EXPECT_EQ(error, std::nullopt);
    EXPECT_EQ(w.hub->consentForms().answer(), std::optional<bool>(true));
}

TEST(Consent, NotRequiredOrFailingUpdateLeavesNoPrivacyOptions) {
    for (const char* mode : {"none", "failing"}) {
        SCOPED_TRACE(mode);
        auto settings = InstantServices();
        // Switched on first so that the flag has something to override; otherwise "none" could
        // pass without having any effect.
        settings.consentRequired = true;
        ASSERT_TRUE(settings.ApplyFlags(platform::CommandLine({"--consent", mode})));
        ServicesWorld w(settings, false);
        w.CreateBridges();
        w.Pump();
        EXPECT_FALSE(VelkoBridge::instance->isHaveGDPR);
        EXPECT_FALSE(w.hub->consentForms().screen().visible);
        // Here the variable starts empty, the reverse of the test above: a value afterwards means
        // the callback ran and brought an error.
        std::optional<std::string> error;
        w.hub->consent().ShowPrivacyOptionsForm([&](std::optional<std::string> e) { error = e; });
        w.hub->WaitForServices();
        EXPECT_TRUE(error.has_value());
    }
}

// --- The advert screen ---

TEST(AdvertScreen, CloseWaitsForTheCloseButtonAndTheRewardedCountdown) {
    struct Case {
        platform::AdKind kind;
        double closableAfter;
    } cases[] = {{platform::AdKind::Interstitial, 3}, {platform::AdKind::Rewarded, 10}};
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.kind));
        auto settings = InstantServices();
        platform::LocalAdverts ads(settings.adverts, /*headless=*/false);
        ads.Init({});
        ads.WaitIdle();
        ASSERT_TRUE(c.kind == platform::AdKind::Rewarded ? ads.ShowRewarded() : ads.ShowInterstitial());
        EXPECT_EQ(ads.screen().kind, c.kind);
        EXPECT_FALSE(ads.screen().headline.empty());
        // An interstitial on screen is used up and must not count as ready. For the rewarded kind
        // the second condition is false, so this line checks nothing.
        EXPECT_FALSE(ads.IsInterstitialReady() && c.kind == platform::AdKind::Interstitial);
        // Half a second short, at 2.5 s or 9.5 s, Close must refuse and leave the advert up. The
        // rewarded countdown then reads 10 - 9.5 = 0.5. The next Tick lands exactly on 3 s or 10
        // s, so the limit itself already allows closing.
        ads.Tick(c.closableAfter - 0.5);
        EXPECT_FALSE(ads.Close());
        EXPECT_TRUE(ads.screen().visible);
        if (c.kind == platform::AdKind::Rewarded) {
            EXPECT_DOUBLE_EQ(ads.screen().Countdown(), 0.5);
        }
        ads.Tick(0.5);
        EXPECT_TRUE(ads.Close());
        EXPECT_FALSE(ads.screen().visible);
    }
}

TEST(AdvertScreen, FillRateZeroNeverLoadsAndOneAdvertIsOnScreenAtATime) {
    auto settings = InstantServices();
    // The nofill mode sets fillRate to 0, so loading finishes without an advert of any kind.
    ASSERT_TRUE(settings.ApplyFlags(platform::CommandLine({"--ads", "nofill"})));
    platform::LocalAdverts empty(settings.adverts, true);
    empty.Init({});
    empty.WaitIdle();
    EXPECT_FALSE(empty.IsInterstitialReady());
    EXPECT_FALSE(empty.ShowRewarded());
    EXPECT_FALSE(empty.BannerVisible());

    platform::LocalAdverts ads(InstantServices().adverts, false);
    ads.Init({});
    ads.WaitIdle();
    ASSERT_TRUE(ads.ShowInterstitial());
    EXPECT_FALSE(ads.ShowRewarded()); // the interstitial is still on screen
    // The refused ShowRewarded must not use up the rewarded advert that was already loaded.
    EXPECT_TRUE(ads.IsRewardedReady());
}

// --- Settings file and flags ---

TEST(ServiceSettingsFile, TheShippedFilesLoad) {
    auto services =
        platform::ServiceSettings::Load(std::string(CUBESLAYER_ASSET_DIR) + "/services/local_services.json");
    ASSERT_TRUE(services.has_value());
    EXPECT_TRUE(services->adverts.enabled);
    auto bridge = BridgeConfig::Load(std::string(CUBESLAYER_ASSET_DIR) + "/services/bridge.json");
    ASSERT_TRUE(bridge.has_value());
    // Refusal gives the reason a link would be turned down, so an empty result means the shipped
    // address keeps to the link rules.
    EXPECT_EQ(platform::LinkOpener::Refusal(bridge->url), std::nullopt);
    // A limit added to or removed from bridge.json needs this number changed too.
    EXPECT_EQ(bridge->remoteLimits.size(), 5u);
}

TEST(ServiceSettingsFile, ABadFileGivesOneLineNamingTheKey) {
    std::ifstream in(std::string(CUBESLAYER_ASSET_DIR) + "/services/local_services.json");
    const nlohmann::json shipped = nlohmann::json::parse(in);
    struct Case {
        std::function<void(nlohmann::json&)> damage;
        // Text the error has to contain: a dotted path for a nested key, the name in quotes for a
        // top-level one.
        const char* key;
    } cases[] = {
        {[](nlohmann::json& j) { j["adverts"]["fillRate"] = 1.5; }, "adverts.fillRate"},
        {[](nlohmann::json& j) { j["adverts"]["loadSeconds"] = "fast"; }, "adverts.loadSeconds"},
        {[](nlohmann::json& j) { j["adverts"]["houseAdverts"] = nlohmann::json::array(); },
         "adverts.houseAdverts"},
        {[](nlohmann::json& j) { j["analytics"].erase("available"); }, "analytics.available"},
        {[](nlohmann::json& j) { j.erase("consent"); }, "\"consent\""},
        {[](nlohmann::json& j) { j["adverts"]["appOpenValueMicros"] = -1; }, "adverts.appOpenValueMicros"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        TempFolder folder;
        // A fresh copy for each row keeps the damages from adding up, so the one error can be
        // traced to one key.
        nlohmann::json damaged = shipped;
        c.damage(damaged);
        folder.Write("s.json", damaged.dump());
        platform::LogCapture log;
        EXPECT_FALSE(platform::ServiceSettings::Load(folder.File("s.json")).has_value());
        ASSERT_EQ(log.CountErrors(), 1);
        EXPECT_EQ(log.Count(c.key), 1);
        EXPECT_EQ(log.Count(folder.File("s.json")), 1);
    }
    TempFolder folder;
    // An unfinished object cannot be parsed, so there is no key to name and the message is a
    // general one.
    folder.Write("s.json", "{");
    platform::LogCapture log;
    EXPECT_FALSE(platform::ServiceSettings::Load(folder.File("s.json")).has_value());
    EXPECT_EQ(log.Count("not a valid JSON object"), 1);
}

TEST(ServiceSettingsFlags, FlagsChangeTheSettingsAndBadValuesChangeNothing) {
    struct Case {
        std::vector<std::string> args;
        bool ok;
        // Empty in the rows that must fail. It is called only when ok is true, since calling an
        // empty std::function throws.
        std::function<bool(const platform::ServiceSettings&)> check;
    } cases[] = {
        {{"--ads", "off"}, true, [](auto& s) { return !s.adverts.enabled; }},
        {{"--ads=nofill"}, true, [](auto& s) { return s.adverts.fillRate == 0; }},
        {{"--ads", "failing"}, true, [](auto& s) { return s.adverts.loadFailRate == 1; }},
        {{"--ad-fill-rate", "0.25", "--ad-load-seconds", "4"},
         true,
         [](auto& s) { return s.adverts.fillRate == 0.25 && s.adverts.loadSeconds == 4; }},
        {{"--remote-config", "/tmp/rc.json"},
         true,
         [](auto& s) { return s.remoteConfigPath == "/tmp/rc.json"; }},
        {{"--analytics", "off"}, true, [](auto& s) { return !s.analyticsAvailable; }},
        {{"--ads", "maybe"}, false, nullptr},
        {{"--ad-fill-rate", "2"}, false, nullptr},
        {{"--ad-fill-rate", "lots"}, false, nullptr},
        {{"--ad-load-seconds", "-1"}, false, nullptr},
        {{"--analytics", "maybe"}, false, nullptr},
        {{"--consent", "maybe"}, false, nullptr},
        {{"--ads", "off", "--ad-fill-rate", "7"}, false, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args[0] + (c.args.size() > 1 ? " " + c.args[1] : ""));
        // Starts from the defaults, adverts enabled and fillRate 1, which the failure branch
        // compares against. In the last row "--ads off" is valid by itself, but the fill rate 7 is
        // refused, so enabled must still be true: flags apply together or not at all.
        platform::ServiceSettings s;
        platform::LogCapture log;
        EXPECT_EQ(s.ApplyFlags(platform::CommandLine(c.args)), c.ok);
        if (c.ok) {
            EXPECT_TRUE(c.check(s));
            EXPECT_EQ(log.CountErrors(), 0);
        } else {
            EXPECT_EQ(log.CountErrors(), 1);
            EXPECT_TRUE(s.adverts.enabled); // untouched, even by the good flag before the bad one
            EXPECT_EQ(s.adverts.fillRate, 1);
        }
    }
}

TEST(BridgeConfigFile, ABadFileGivesOneLineNamingTheKey) {
    std::ifstream in(std::string(CUBESLAYER_ASSET_DIR) + "/services/bridge.json");
    const nlohmann::json shipped = nlohmann::json::parse(in);
    struct Case {
        // Spoils one entry in a copy of the shipped configuration. Besides a missing key, the rows
        // cover an empty string, a number where a boolean belongs, a size of zero and malformed
        // limits.
        std::function<void(nlohmann::json&)> damage;
        const char* key;
    } cases[] = {
        {[](nlohmann::json& j) { j.erase("url"); }, "\"url\""},
        {[](nlohmann::json& j) { j["appopenID"] = ""; }, "\"appopenID\""},
        {[](nlohmann::json& j) { j["crossPromotionDrawAllowed"] = 1; }, "\"crossPromotionDrawAllowed\""},
        {[](nlohmann::json& j) { j["crossPromotionImageMaxBytes"] = 0; }, "\"crossPromotionImageMaxBytes\""},
        {[](nlohmann::json& j) {
             // The braces build the JSON array [600, 0], a pair whose first number is larger than
             // its second. The row after it puts a string where such a pair belongs.
             j["remoteLimits"]["game_time_show_ad"] = {600, 0};
         },
         "remoteLimits.game_time_show_ad"},
        {[](nlohmann::json& j) { j["remoteLimits"]["to_setting_spam_ads"] = "0..2"; },
         "remoteLimits.to_setting_spam_ads"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        TempFolder folder;
        nlohmann::json damaged = shipped;
        c.damage(damaged);
        folder.Write("bridge.json", damaged.dump());
        platform::LogCapture log;
        EXPECT_FALSE(BridgeConfig::Load(folder.File("bridge.json")).has_value());
        // Exactly one error, so loading must not follow the named key with a second, more general
        // line.
        ASSERT_EQ(log.CountErrors(), 1);
        EXPECT_EQ(log.Count(c.key), 1);
    }
}
