// A headless engine with the local services and the two bridges, for the services tests.
#pragma once
#include "platform/core/CommandLine.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "services/IronSourceBridge.h"
#include "services/ServiceHub.h"
#include "services/VelkoBridge.h"

#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

/// A fresh folder under the system's temporary folder, removed with the object.
class TempFolder {
  public:
    TempFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "cs_services_XXXXXX").string();
        path = mkdtemp(pattern.data());
    }
    ~TempFolder() { std::filesystem::remove_all(path); }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    std::string File(const std::string& name) const { return path + "/" + name; }
    void Write(const std::string& name, const std::string& text) const { std::ofstream(File(name)) << text; }
    std::string Read(const std::string& name) const {
        std::ifstream in(File(name), std::ios::binary);
        return in ? std::string(std::istreambuf_iterator<char>(in), {}) : "<missing>";
    }
    std::string path;
};

/// Adverts that load at once and always fill; a headless show closes itself after 3 frames.
inline platform::ServiceSettings InstantServices() {
    platform::ServiceSettings s;
    s.adverts.loadSeconds = 0;
    s.adverts.fillRate = 1;
    s.adverts.loadFailRate = 0;
    s.adverts.showFailRate = 0;
    s.adverts.closableAfterSeconds = 3;
    s.adverts.rewardedSeconds = 10;
    s.adverts.headlessShowSeconds = 0.04;
    s.remoteFetchSeconds = 0;
    s.headlessConsentSeconds = 0.05;
    return s;
}

inline BridgeConfig TestBridgeConfig() {
    BridgeConfig c;
    c.url = "https://cubeslayer.example.org/rate";
    c.appopenID = "test-app-open";
    c.remoteLimits = {{"game_rate_dialog", {0, 10}},
                      {"game_time_show_ad", {0, 3600}},
                      {"spam_ads_time_check", {0, 86400}},
                      {"to_setting_spam_ads", {0, 2}},
                      {"spam_ads_editor_time_check", {0, 86400}}};
    return c;
}

class ServicesWorld {
  public:
    explicit ServicesWorld(platform::ServiceSettings settings = InstantServices(), bool headless = true,
                           const std::string& dataFolder = "")
        : folder_(dataFolder.empty() ? std::make_unique<TempFolder>() : nullptr),
          dataDir(dataFolder.empty() ? folder_->path : dataFolder) {
        platform::Time::Reset();
        scene = std::make_unique<platform::Scene>();
        engine = std::make_unique<platform::Engine>(*scene);
        hub = std::make_unique<ServiceHub>(
            *engine, ServiceHubOptions{std::move(settings), TestBridgeConfig(), dataDir, headless}, store);
        hub->SetLinkOpener(platform::LinkOpener([this](const std::vector<std::string>& argv) {
            launched.push_back(argv);
            return true;
        }));
    }
    ~ServicesWorld() {
        scene.reset(); // the bridges go first, while their services still exist
        hub.reset();
        engine.reset();
        VelkoBridge::instance = nullptr;
        IronSourceBridge::instance = nullptr;
        platform::WallClock::UseSystemClock();
    }

    /// The two bridge objects of the first scene; `suffix` tells copies apart.
    void CreateBridges(const std::string& suffix = "") {
        scene->CreateObject("IronSourceBridge" + suffix)->AddComponent<IronSourceBridge>();
        scene->CreateObject("VelkoBridge" + suffix)->AddComponent<VelkoBridge>();
    }

    void Frame() { engine->RunFrame(1.0 / 60.0); }
    /// Lets every service answer and every answer reach the main loop (zero delays only); an
    /// answer waits for the frame after the one it arrived in.
    void Pump(int rounds = 8) {
        for (int i = 0; i < rounds; ++i) {
            hub->WaitForServices();
            Frame();
        }
    }
    /// Ends the frame and runs the next one's start alone: answers reach the game, the game
    /// clock stands still.
    void Deliver() {
        hub->WaitForServices();
        hub->EndFrame();
        hub->BeforeFrame(0);
    }

    std::vector<nlohmann::ordered_json> AnalyticsLines() const {
        hub->analytics().Flush();
        std::vector<nlohmann::ordered_json> lines;
        std::ifstream in(dataDir + "/analytics.jsonl");
        for (std::string line; std::getline(in, line);)
            lines.push_back(nlohmann::ordered_json::parse(line));
        return lines;
    }
    int CountEvents(const std::string& name) const {
        int n = 0;
        for (const auto& line : AnalyticsLines())
            n += line["event"] == name;
        return n;
    }

  private:
    std::unique_ptr<TempFolder> folder_;

  public:
    std::string dataDir;
    platform::SettingsStore store; // in memory: never opened
    std::unique_ptr<platform::Scene> scene;
    std::unique_ptr<platform::Engine> engine;
    std::unique_ptr<ServiceHub> hub;
    std::vector<std::vector<std::string>> launched;
};
