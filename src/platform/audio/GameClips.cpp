/*
 * Synthesises the game's sounds from tones and filtered noise and registers them as clips. Each
 * small function mixes one sound into a Buffer, and the table in Recipes pairs it with a name, a
 * length and a loop treatment. RegisterGameClips walks that table, sizes a buffer, runs the
 * function, closes loops and hands the result to AudioClips, while GameClipList exposes the
 * table's infos without rendering. Noise seeds are fixed numbers or derived from the song
 * position, so they do not change from run to run.
 */
#include "platform/audio/GameClips.h"

#include "platform/audio/AudioClip.h"
#include "platform/audio/Synth.h"

#include <array>
#include <string>

namespace platform {

using synth::Buffer;
using synth::Hiss;
using synth::NoteHz;
using synth::Tone;
using synth::Wave;

namespace {

// Fold suits music, whose notes may ring past the last bar and are laid over the start; Crossfade
// suits steady noise, which has no notes to ring out.
enum class LoopKind { None, Fold, Crossfade };
// Extra seconds synthesised past a loop's end, folded or faded back into its start.
constexpr double kFoldTail = 1.0;
// Used twice for fire_breath: as extra length, giving 2.25 s, and as the fade length passed to
// MakeLoop, so the two must stay equal.
constexpr double kCrossfade = 0.25;

// --- Shared pieces ---

void Kick(Buffer& b, double at, float amp = 0.7f) {
    b.Add(Tone{.start = at,
               .length = 0.16,
               .from = 130,
               .to = 42,
               .wave = Wave::Sine,
               .amplitude = amp,
               .attack = 0.002f,
               .decay = 0.07f,
               .release = 0.02f});
}

void Snare(Buffer& b, double at, uint32_t seed) {
    b.Add(Hiss{.start = at,
               .length = 0.14,
               .amplitude = 0.5f,
               .decay = 0.05f,
               .cutoffFrom = 6000,
               .cutoffTo = 3000,
               .seed = seed});
    b.Add(Tone{.start = at,
               .length = 0.08,
               .from = 220,
               .to = 160,
               .wave = Wave::Triangle,
               .amplitude = 0.2f,
               .decay = 0.03f});
}

void Hat(Buffer& b, double at, uint32_t seed, float amp) {
    b.Add(Hiss{.start = at,
               .length = 0.04,
               .amplitude = amp,
               .decay = 0.012f,
               .release = 0.005f,
               .cutoffFrom = 11000,
               .cutoffTo = 11000,
               .seed = seed});
}

// A low boom with a noisy body: the core of every explosion.
void Blast(Buffer& b, double length, float boomFrom, float boomTo, float cutoff, uint32_t seed) {
    // Times scale with length and the noise darkens to 15 % of its cutoff: RocketExplosion's 1.4 s
    // and 2500 give a noise decay of 0.42 s, an end cutoff of 375 and a boom of 0.98 s.
    b.Add(Hiss{.start = 0,
               .length = length,
               .amplitude = 1.0f,
               .attack = 0.004f,
               .decay = static_cast<float>(length * 0.3),
               .release = 0.1f,
               .cutoffFrom = cutoff,
               .cutoffTo = cutoff * 0.15f,
               .seed = seed,
               .poles = 2});
    b.Add(Tone{.start = 0,
               .length = length * 0.7,
               .from = boomFrom,
               .to = boomTo,
               .wave = Wave::Sine,
               .amplitude = 0.8f,
               .attack = 0.003f,
               .decay = static_cast<float>(length * 0.25),
               .release = 0.05f});
    // The crack at the front has a fixed length, so short and long blasts start alike; seed + 1
    // keeps its noise apart from the body's.
    b.Add(Hiss{.start = 0,
               .length = 0.05,
               .amplitude = 0.5f,
               .decay = 0.015f,
               .cutoffFrom = 9000,
               .cutoffTo = 4000,
               .seed = seed + 1});
}

// Eighth-note melody and bass over whole bars; -1 is a rest.
struct Song {
    double eighth; // seconds per eighth note
    // Needs bars * 8 entries, and bassRoots needs bars entries; plain pointers carry no length, so
    // the caller has to get this right.
    const int* melody;
    const int* bassRoots; // one per bar
    int bars;
    Wave lead;
    float leadDuty;
    bool drive; // fight: pumping eighth bass, snare on 2 and 4
};

void PlaySong(Buffer& b, const Song& s) {
    for (int bar = 0; bar < s.bars; ++bar) {
        int root = s.bassRoots[bar];
        for (int step = 0; step < 8; ++step) {
            // Bar 2, step 3 of the home song is eighth 19, so it starts at 19 * 0.25 = 4.75 s.
            double at = (bar * 8 + step) * s.eighth;
            int note = s.melody[bar * 8 + step];
            // A rest silences the lead only; bass and drums below still play. Stopping at 95 % of
            // the step leaves a gap between repeated notes.
            if (note >= 0)
                b.Add(Tone{.start = at,
                           .length = s.eighth * 0.95,
                           .from = NoteHz(note),
                           .to = NoteHz(note),
                           .wave = s.lead,
                           .amplitude = 0.22f,
                           .attack = 0.004f,
                           .decay = 0.35f,
                           .release = 0.03f,
                           .duty = s.leadDuty,
                           .vibratoHz = 5.5f,
                           .vibratoDepth = 0.004f});
            // Each step gets its own seed, so repeated hits do not share identical noise; the hats
            // multiply it by 7 to differ from the snare on the same step.
            uint32_t seed = static_cast<uint32_t>(bar * 8 + step + 11);
            if (s.drive) {
                // Odd steps jump an octave: root 45 alternates 45, 57, 45, 57.
                int bass = root + (step % 2 ? 12 : 0);
                b.Add(Tone{.start = at,
                           .length = s.eighth * 0.9,
                           .from = NoteHz(bass),
                           .to = NoteHz(bass),
                           .wave = Wave::Triangle,
                           .amplitude = 0.45f,
                           .release = 0.02f});
                if (step % 2 == 0) Kick(b, at);
                if (step == 2 || step == 6) Snare(b, at, seed);
                // Half an eighth late, so the hat falls between the bass notes, 0.1 s after each
                // in the fight song.
                Hat(b, at + s.eighth * 0.5, seed * 7, 0.12f);
            } else if (step % 2 == 0) {
                // Bass notes come on even steps, four per bar: root 48 walks 48, 55, 60, 55. Each
                // lasts 1.9 eighths, nearly up to the next one.
                static constexpr std::array<int, 4> kWalk = {0, 7, 12, 7};
                int bass = root + kWalk[step / 2];
                b.Add(Tone{.start = at,
                           .length = s.eighth * 1.9,
                           .from = NoteHz(bass),
                           .to = NoteHz(bass),
                           .wave = Wave::Triangle,
                           .amplitude = 0.4f,
                           .decay = 0.6f,
                           .release = 0.04f});
                if (step == 0 || step == 4) Kick(b, at, 0.35f);
                // Fills the odd steps this branch skips; from step 6 it lands on step 7, still
                // inside the bar.
                Hat(b, at + s.eighth, seed * 7, 0.06f);
            }
        }
    }
}

// --- Music ---

constexpr int kHomeMelody[64] = {
    76, 79, 84, 79, 76, 79, 84, 86, // C
    84, 81, 76, 81, 84, 81, 76, -1, // Am
    77, 81, 84, 81, 77, 81, 86, 84, // F
    83, 79, 74, 79, 83, 86, 83, -1, // G
    88, 86, 84, 79, 76, 79, 84, -1, // C
    81, 84, 88, 84, 81, 76, 81, 84, // Am
    77, 81, 84, 86, 84, 81, 79, 77, // F
    79, 74, 79, 83, 84, -1, -1, -1, // G
};
// Roots in the order of the melody's rows, so a bar moved there has to move here too: the fourth
// row, on G, goes with 43.
constexpr int kHomeBass[8] = {48, 45, 41, 43, 48, 45, 41, 43};
// Recipes multiplies this by 64 for the clip length, 16 s, so a tempo change carries over; the
// count of 64 must follow the melody by hand.
constexpr double kHomeEighth = 0.25; // 120 beats a minute

constexpr int kFightMelody[64] = {
    69, 72, 76, 72, 81, 76, 72, 76, // Am
    77, 72, 69, 72, 77, 81, 77, 72, // F
    79, 74, 71, 74, 79, 83, 79, 74, // G
    80, 76, 71, 76, 80, 83, 80, 76, // E
    81, -1, 81, 79, 76, -1, 72, 74, // Am
    77, -1, 77, 76, 72, -1, 69, 72, // F
    79, -1, 79, 77, 74, -1, 71, 74, // G
    76, 80, 83, 88, 83, 80, 76, 71, // E
};
constexpr int kFightBass[8] = {45, 41, 43, 40, 45, 41, 43, 40};
constexpr double kFightEighth = 0.2; // 150 beats a minute

void HomeMusic(Buffer& b) {
    // The values fill Song by position, so they depend on its field order. The 0.25 duty sounds
    // thinner than the even square of the fight lead.
    PlaySong(b, {kHomeEighth, kHomeMelody, kHomeBass, 8, Wave::Square, 0.25f, false});
}

void FightMusic(Buffer& b) {
    PlaySong(b, {kFightEighth, kFightMelody, kFightBass, 8, Wave::Square, 0.5f, true});
}

// --- Interface ---

void Click(Buffer& b) {
    b.Add(Tone{.length = 0.06,
               .from = 1400,
               .to = 900,
               .wave = Wave::Square,
               .amplitude = 0.5f,
               .attack = 0.001f,
               .decay = 0.02f,
               .release = 0.01f});
}

void DrawTick(Buffer& b) {
    b.Add(Tone{.length = 0.05,
               .from = 2000,
               .to = 1800,
               .wave = Wave::Triangle,
               .amplitude = 0.6f,
               .attack = 0.001f,
               .decay = 0.015f,
               .release = 0.01f});
    b.Add(Hiss{.length = 0.01, .amplitude = 0.3f, .cutoffFrom = 9000, .cutoffTo = 9000, .seed = 5});
}

// Two quick rising notes, each coin a little different in pitch.
void Coin(Buffer& b, int which) {
    // One entry per coin, so which must be 0 to 9.
    static constexpr std::array<int, 10> kFirst = {83, 84, 86, 88, 81, 85, 87, 82, 89, 80};
    // Odd coins rise by 7 semitones, even ones by 5: coin 0 goes 83 to 88, coin 1 goes 84 to 91.
    int first = kFirst[which], second = first + (which % 2 ? 7 : 5);
    b.Add(Tone{.start = 0,
               .length = 0.07,
               .from = NoteHz(first),
               .to = NoteHz(first),
               .wave = Wave::Square,
               .amplitude = 0.35f,
               .attack = 0.001f,
               .release = 0.01f,
               .duty = 0.25f});
    // Starts 0.01 s before the first note ends, so there is no gap, and ends at 0.2 s, the length
    // in the table.
    b.Add(Tone{.start = 0.06,
               .length = 0.14,
               .from = NoteHz(second),
               .to = NoteHz(second),
               .wave = Wave::Square,
               .amplitude = 0.35f,
               .attack = 0.001f,
               .decay = 0.06f,
               .release = 0.02f,
               .duty = 0.25f});
}

void SpinTick(Buffer& b) {
    b.Add(Tone{.length = 0.04,
               .from = 2600,
               .to = 2200,
               .wave = Wave::Square,
               .amplitude = 0.4f,
               .attack = 0.001f,
               .decay = 0.01f,
               .release = 0.005f,
               .duty = 0.3f});
}

// Each note lasts two steps and so overlaps the next; the total is (notes + 1) * step. Heal's five
// notes at 0.09 end at 0.54 s, its length in the table.
void Arpeggio(Buffer& b, std::initializer_list<int> notes, double step, Wave wave) {
    double at = 0;
    for (int n : notes) {
        b.Add(Tone{.start = at,
                   .length = step * 2,
                   .from = NoteHz(n),
                   .to = NoteHz(n),
                   .wave = wave,
                   .amplitude = 0.3f,
                   .attack = 0.003f,
                   .decay = static_cast<float>(step * 1.5),
                   .release = 0.03f,
                   .duty = 0.25f});
        at += step;
    }
}

void Heal(Buffer& b) {
    Arpeggio(b, {72, 76, 79, 84, 88}, 0.09, Wave::Triangle);
}

void Shield(Buffer& b) {
    // Both tones climb an octave and stay a fifth apart (440 to 880 under 660 to 1320); their
    // different vibrato rates make the sound shimmer.
    b.Add(Tone{.length = 0.6,
               .from = 440,
               .to = 880,
               .wave = Wave::Triangle,
               .amplitude = 0.5f,
               .attack = 0.05f,
               .release = 0.2f,
               .vibratoHz = 12,
               .vibratoDepth = 0.03f});
    b.Add(Tone{.length = 0.6,
               .from = 660,
               .to = 1320,
               .wave = Wave::Sine,
               .amplitude = 0.3f,
               .attack = 0.08f,
               .release = 0.2f,
               .vibratoHz = 9,
               .vibratoDepth = 0.02f});
}

void Victory(Buffer& b) {
    Arpeggio(b, {72, 76, 79, 84}, 0.15, Wave::Square);
    // The run's last note starts at 0.45 s and lasts until 0.75, so this held note enters over it
    // and ends at 1.6 s.
    b.Add(Tone{.start = 0.6,
               .length = 1.0,
               .from = NoteHz(88),
               .to = NoteHz(88),
               .wave = Wave::Square,
               .amplitude = 0.3f,
               .decay = 0.5f,
               .release = 0.1f,
               .duty = 0.25f,
               .vibratoHz = 6,
               .vibratoDepth = 0.006f});
}

void Defeat(Buffer& b) {
    Arpeggio(b, {76, 75, 74}, 0.3, Wave::Square);
    // Continues the run's downward semitones from 74 to 73, then slides an octave to 61. It enters
    // at 0.9 s, where a fourth step would fall.
    b.Add(Tone{.start = 0.9,
               .length = 0.7,
               .from = NoteHz(73),
               .to = NoteHz(61),
               .wave = Wave::Square,
               .amplitude = 0.3f,
               .decay = 0.5f,
               .release = 0.1f,
               .duty = 0.25f});
}

// --- Weapons ---

void MachineGun(Buffer& b) {
    b.Add(Hiss{.length = 0.16,
               .amplitude = 1.0f,
               .attack = 0.001f,
               .decay = 0.035f,
               .release = 0.02f,
               .cutoffFrom = 7000,
               .cutoffTo = 1500,
               .seed = 14});
    b.Add(Tone{.length = 0.1,
               .from = 180,
               .to = 70,
               .wave = Wave::Sine,
               .amplitude = 0.6f,
               .attack = 0.001f,
               .decay = 0.03f,
               .release = 0.02f});
}

void Shotgun(Buffer& b) {
    b.Add(Hiss{.length = 0.45,
               .amplitude = 1.0f,
               .attack = 0.001f,
               .decay = 0.09f,
               .release = 0.05f,
               .cutoffFrom = 5000,
               .cutoffTo = 600,
               .seed = 15});
    b.Add(Tone{.length = 0.25,
               .from = 140,
               .to = 45,
               .wave = Wave::Sine,
               .amplitude = 0.8f,
               .attack = 0.001f,
               .decay = 0.07f,
               .release = 0.03f});
    // The pump: two dry clicks after the blast.
    b.Add(Hiss{
        .start = 0.3, .length = 0.025, .amplitude = 0.3f, .cutoffFrom = 4000, .cutoffTo = 4000, .seed = 16});
    // A lower cutoff than the first click gives the two halves of the pump different sounds; it
    // ends at 0.405 s, inside the 0.45 s clip.
    b.Add(Hiss{
        .start = 0.38, .length = 0.025, .amplitude = 0.3f, .cutoffFrom = 3000, .cutoffTo = 3000, .seed = 17});
}

void RocketLaunch(Buffer& b) {
    // The cutoff rises here, from 800 to 4000, so the noise opens up where the gunshots close
    // down.
    b.Add(Hiss{.length = 0.7,
               .amplitude = 0.9f,
               .attack = 0.02f,
               .decay = 0.35f,
               .release = 0.15f,
               .cutoffFrom = 800,
               .cutoffTo = 4000,
               .seed = 18});
    b.Add(Tone{.length = 0.3,
               .from = 90,
               .to = 50,
               .wave = Wave::Sine,
               .amplitude = 0.7f,
               .attack = 0.002f,
               .decay = 0.1f,
               .release = 0.03f});
}

void EmptyClick(Buffer& b) {
    b.Add(Hiss{.length = 0.02,
               .amplitude = 0.6f,
               .attack = 0.0005f,
               .decay = 0.005f,
               .release = 0.005f,
               .cutoffFrom = 5000,
               .cutoffTo = 5000,
               .seed = 19});
    // A high, thin tone in place of the shots' low one keeps this from sounding like a shot.
    b.Add(Tone{.length = 0.05,
               .from = 3200,
               .to = 2500,
               .wave = Wave::Square,
               .amplitude = 0.2f,
               .attack = 0.0005f,
               .decay = 0.008f,
               .release = 0.005f});
}

void Reload(Buffer& b) {
    b.Add(Hiss{.start = 0.0,
               .length = 0.04,
               .amplitude = 0.7f,
               .decay = 0.01f,
               .cutoffFrom = 3500,
               .cutoffTo = 2000,
               .seed = 24});
    // Second knock, duller and a little longer; like the tone at the same moment it ends at 0.26
    // s, the clip's length.
    b.Add(Hiss{.start = 0.2,
               .length = 0.06,
               .amplitude = 0.8f,
               .decay = 0.015f,
               .cutoffFrom = 2500,
               .cutoffTo = 1200,
               .seed = 25});
    b.Add(Tone{.start = 0.2,
               .length = 0.06,
               .from = 900,
               .to = 700,
               .wave = Wave::Square,
               .amplitude = 0.15f,
               .decay = 0.02f});
}

// --- Explosions and bosses ---

void RocketExplosion(Buffer& b) {
    // The three blasts differ in arguments alone: the smaller the burst, the shorter and higher it
    // is. The first number repeats the length in the table and has to change with it.
    Blast(b, 1.4, 100, 32, 2500, 20);
}
void BurstSmall(Buffer& b) {
    Blast(b, 0.7, 180, 60, 4500, 21);
}
void BurstLarge(Buffer& b) {
    Blast(b, 0.9, 130, 45, 3500, 22);
}

void BossSkill(Buffer& b) {
    // A falling saw with fast, wide vibrato gives a snarl; BossSkill2 sweeps upward instead, so
    // the two can be told apart.
    b.Add(Tone{.length = 0.6,
               .from = 900,
               .to = 180,
               .wave = Wave::Saw,
               .amplitude = 0.5f,
               .attack = 0.01f,
               .decay = 0.3f,
               .release = 0.08f,
               .vibratoHz = 30,
               .vibratoDepth = 0.05f});
    b.Add(Hiss{.length = 0.4,
               .amplitude = 0.4f,
               .decay = 0.15f,
               .release = 0.05f,
               .cutoffFrom = 3000,
               .cutoffTo = 800,
               .seed = 23});
}

void BossSkill2(Buffer& b) {
    b.Add(Tone{.length = 0.9,
               .from = 150,
               .to = 700,
               .wave = Wave::Square,
               .amplitude = 0.4f,
               .attack = 0.05f,
               .release = 0.12f,
               .duty = 0.35f,
               .vibratoHz = 14,
               .vibratoDepth = 0.06f});
    // Runs exactly an octave under the square, 75 to 350 against 150 to 700, to thicken it.
    b.Add(Tone{.length = 0.9,
               .from = 75,
               .to = 350,
               .wave = Wave::Saw,
               .amplitude = 0.3f,
               .attack = 0.05f,
               .release = 0.12f});
}

// A steady roar: low, moving noise with a growl under it.
void FireBreath(Buffer& b) {
    // Taken from the buffer so the layers also cover the extra crossfade time, 2.25 s in all; a
    // fixed 2.0 would leave the last quarter second empty.
    double length = static_cast<double>(b.size()) / synth::kSampleRate;
    // Attack and release are 0 in all three layers: a fade at either end could be heard as a dip
    // each time the loop comes round.
    b.Add(Hiss{.length = length,
               .amplitude = 1.0f,
               .attack = 0,
               .release = 0,
               .cutoffFrom = 700,
               .cutoffTo = 700,
               .seed = 26,
               .poles = 2});
    b.Add(Hiss{.length = length,
               .amplitude = 0.12f,
               .attack = 0,
               .release = 0,
               .cutoffFrom = 3500,
               .cutoffTo = 3500,
               .seed = 27});
    b.Add(Tone{.length = length,
               .from = 55,
               .to = 55,
               .wave = Wave::Saw,
               .amplitude = 0.05f,
               .attack = 0,
               .release = 0,
               .vibratoHz = 3,
               .vibratoDepth = 0.1f});
}

void BossDeath(Buffer& b) {
    Blast(b, 2.5, 80, 25, 1800, 30);
    // The wail is over by 1.6 s and leaves the blast's rumble to finish the 2.5 s alone.
    b.Add(Tone{.length = 1.6,
               .from = 300,
               .to = 60,
               .wave = Wave::Saw,
               .amplitude = 0.35f,
               .attack = 0.05f,
               .decay = 0.8f,
               .release = 0.3f,
               .vibratoHz = 8,
               .vibratoDepth = 0.08f});
}

void Jump(Buffer& b) {
    b.Add(Tone{.length = 0.2,
               .from = 280,
               .to = 620,
               .wave = Wave::Square,
               .amplitude = 0.35f,
               .attack = 0.003f,
               .decay = 0.12f,
               .release = 0.04f,
               .duty = 0.25f});
}

// One table row. info.seconds is the length of the finished clip; for loops the buffer is rendered
// longer. make is a plain function pointer, so it takes nothing but the buffer.
struct Recipe {
    GameClipInfo info;
    LoopKind loop;
    void (*make)(Buffer&);
};

// Recipe's pointer has no room for a coin number, so the template turns each number into a
// function of its own.
template <int N> void CoinN(Buffer& b) {
    Coin(b, N);
}

const std::vector<Recipe>& Recipes() {
    // Buffer sizes come from these lengths, not from what the functions add, so a sound made
    // longer needs its row changed too. Rows with a LoopKind other than None also carry true in
    // info; neither is derived from the other.
    static const std::vector<Recipe> recipes = {
        {{"home_music", 64 * kHomeEighth, true}, LoopKind::Fold, HomeMusic},
        {{"click", 0.06, false}, LoopKind::None, Click},
        {{"draw_tick", 0.05, false}, LoopKind::None, DrawTick},
        {{"coin_0", 0.2, false}, LoopKind::None, CoinN<0>},
        {{"coin_1", 0.2, false}, LoopKind::None, CoinN<1>},
        {{"coin_2", 0.2, false}, LoopKind::None, CoinN<2>},
        {{"coin_3", 0.2, false}, LoopKind::None, CoinN<3>},
        {{"coin_4", 0.2, false}, LoopKind::None, CoinN<4>},
        {{"coin_5", 0.2, false}, LoopKind::None, CoinN<5>},
        {{"coin_6", 0.2, false}, LoopKind::None, CoinN<6>},
        {{"coin_7", 0.2, false}, LoopKind::None, CoinN<7>},
        {{"coin_8", 0.2, false}, LoopKind::None, CoinN<8>},
        {{"coin_9", 0.2, false}, LoopKind::None, CoinN<9>},
        {{"fight_music", 64 * kFightEighth, true}, LoopKind::Fold, FightMusic},
        {{"machine_gun", 0.16, false}, LoopKind::None, MachineGun},
        {{"shotgun", 0.45, false}, LoopKind::None, Shotgun},
        {{"rocket_launch", 0.7, false}, LoopKind::None, RocketLaunch},
        {{"rocket_explosion", 1.4, false}, LoopKind::None, RocketExplosion},
        {{"empty_click", 0.05, false}, LoopKind::None, EmptyClick},
        {{"boss_skill", 0.6, false}, LoopKind::None, BossSkill},
        {{"burst_large", 0.9, false}, LoopKind::None, BurstLarge},
        {{"burst_small", 0.7, false}, LoopKind::None, BurstSmall},
        {{"boss_skill_2", 0.9, false}, LoopKind::None, BossSkill2},
        {{"fire_breath", 2.0, true}, LoopKind::Crossfade, FireBreath},
        {{"reload", 0.26, false}, LoopKind::None, Reload},
        {{"heal", 0.54, false}, LoopKind::None, Heal},
        {{"shield", 0.6, false}, LoopKind::None, Shield},
        {{"victory", 1.6, false}, LoopKind::None, Victory},
        {{"defeat", 1.6, false}, LoopKind::None, Defeat},
        {{"spin_tick", 0.04, false}, LoopKind::None, SpinTick},
        {{"boss_death", 2.5, false}, LoopKind::None, BossDeath},
        {{"jump", 0.2, false}, LoopKind::None, Jump},
    };
    return recipes;
}

} // namespace

const std::vector<GameClipInfo>& GameClipList() {
    static const std::vector<GameClipInfo> list = [] {
        std::vector<GameClipInfo> out;
        for (auto& r : Recipes())
            out.push_back(r.info);
        return out;
    }();
    return list;
}

void RegisterGameClips() {
    for (const Recipe& r : Recipes()) {
        // home_music gets 16 + 1 = 17 s, fire_breath 2 + 0.25 = 2.25 s, click just its 0.06 s.
        double extra = r.loop == LoopKind::Fold        ? kFoldTail
                       : r.loop == LoopKind::Crossfade ? kCrossfade
                                                       : 0.0;
        Buffer b(r.info.seconds + extra);
        r.make(b);
        // The arguments differ in meaning: FoldLoop takes the loop's length, MakeLoop the length
        // of the fade.
        if (r.loop == LoopKind::Fold) b.FoldLoop(r.info.seconds);
        if (r.loop == LoopKind::Crossfade) b.MakeLoop(kCrossfade);
        // The name gains a prefix here, so click is registered as Audio/click, while GameClipList
        // returns it bare.
        AudioClips::Add("Audio/" + r.info.name, b.ToClip());
    }
}

} // namespace platform
