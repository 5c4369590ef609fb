// Real output through OpenAL Soft's wave-file driver: what the mixer writes must be sound.
#include "platform/audio/Audio.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

using namespace platform;
namespace fs = std::filesystem;

namespace {

// Peak of the 16-bit samples of the file's data chunk.
int PeakOf(const fs::path& wav) {
    std::ifstream in(wav, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    size_t data = bytes.find("data");
    // -1 tells a file without a data chunk from one that holds only silence, which gives 0.
    if (data == std::string::npos) return -1;
    int peak = 0;
    // Skips the four-byte tag and the four-byte size. Reading runs to the end of the file and
    // ignores that size, so it also works while the file is still growing; a half-written last
    // sample is left out.
    for (size_t i = data + 8; i + 1 < bytes.size(); i += 2) {
        // Low byte first. Going through uint8_t keeps a negative char from spreading its sign into
        // the upper bits: bytes 00 80 become -32768.
        int16_t s =
            static_cast<int16_t>(static_cast<uint8_t>(bytes[i]) | (static_cast<uint8_t>(bytes[i + 1]) << 8));
        peak = std::max(peak, std::abs(static_cast<int>(s)));
    }
    return peak;
}

// Has to be constructed before the audio system opens, since its constructor sets the
// configuration that OpenAL Soft reads then.
struct WaveDevice {
    fs::path dir = fs::path(CUBESLAYER_TEST_BIN_DIR) / "wave_output";
    fs::path wav = dir / "out.wav";
    WaveDevice() {
        fs::create_directories(dir);
        // Output left by an earlier run would satisfy WaitFor at once.
        fs::remove(wav);
        fs::path conf = dir / "alsoft.conf";
        // The stream is a temporary, so the file is flushed and closed by the end of this
        // statement.
        std::ofstream(conf)
            << "[general]\ndrivers = wave\nchannels = mono\nsample-type = int16\nfrequency = 22050\n"
            << "[wave]\nfile = " << wav.string() << "\n";
        setenv("ALSOFT_CONF", conf.string().c_str(), 1);
        // This variable takes precedence over the driver list in the configuration file.
        unsetenv("ALSOFT_DRIVERS");
    }
    // The wave driver mixes at the pace of a real device: wait until enough has been written.
    void WaitFor(size_t bytes) {
        // Gives up after about 5 s without failing; the peak checks then decide.
        for (int i = 0; i < 500; ++i) {
            if (fs::exists(wav) && fs::file_size(wav) >= bytes) return;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }
};

} // namespace

TEST(WaveOutput, APlayedClipReachesTheOutputAndAFarOneIsSilent) {
    WaveDevice device;
    Time::Reset();
    ASSERT_TRUE(AudioSystem::Open(false)) << "OpenAL Soft's wave driver did not open";
    RegisterGameClips();

    Scene scene;
    GameObject* ears = scene.CreateObject("ears");
    ears->AddComponent<AudioListener>();
    GameObject* g = scene.CreateInactive("far");
    auto* s = g->AddComponent<AudioSource>();
    s->clip = AudioClips::Find("Audio/fire_breath");
    s->loop = true;
    s->spatialBlend = 1;
    s->minDistance = 1;
    s->maxDistance = 10;
    g->transform.SetPosition({0, 0, 20}); // beyond the maximum distance
    g->SetActive(true);
    AudioSystem::Update();
    // Mono at 22050 samples per second and two bytes each: half a second is 22050 bytes.
    device.WaitFor(22050 / 2 * 2); // half a second
    int farPeak = PeakOf(device.wav);

    g->transform.SetPosition({0, 0, 0.5f}); // within the minimum distance
    AudioSystem::Update();
    // Taken after the move, so the wait covers another half second with the source nearby.
    size_t written = fs::file_size(device.wav);
    device.WaitFor(written + 22050 / 2 * 2);
    AudioSystem::Close();
    // This peak spans the whole file, but the far part stays under 200, so a high value has to
    // come from the near part.
    int nearPeak = PeakOf(device.wav);

    EXPECT_LT(farPeak, 200) << "beyond the maximum distance nothing is heard";
    EXPECT_GT(nearPeak, 5000) << "the breath is loud up close";
}
