// Synthesizes the app's sound clips (music loops and effects) as 16-bit mono WAV files, so
// every clip is our own. Usage: soundgen OUTDIR  (writes OUTDIR/BGM/*.wav and OUTDIR/SE/*.wav)
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <random>
#include <string>
#include <vector>

namespace {
// Each clip is mixed in a buffer of doubles and then scaled and saved as PCM. note(), sweep() and
// noise() add their samples to what is already there and lengthen the buffer when needed, so
// sounds may overlap and be added in any order. tune() builds a whole loop out of notes. write()
// scales the loudest sample to a given peak, so amplitudes matter only relative to each other
// within one clip. main() creates the output folders first, because write() does not.
constexpr int RATE = 22050;
constexpr double PI = 3.14159265358979323846;

using Buffer = std::vector<double>;

// Equal temperament: note 69 is 440 Hz and every 12 steps double it, so 81 gives 880 and 57 gives
// 220.
double midi(double note) { return 440.0 * std::pow(2.0, (note - 69.0) / 12.0); }

// The phase counts cycles, not radians, and only its fractional part matters. Each wave stays
// within -1 to 1, and a name not tested here, "sine" included, gives a sine.
double osc(const std::string &wave, double phase)
{
    const double p = phase - std::floor(phase);
    if (wave == "square")
        return p < 0.5 ? 1.0 : -1.0;
    if (wave == "saw")
        return 2.0 * p - 1.0;
    if (wave == "triangle")
        return 4.0 * std::fabs(p - 0.5) - 1.0;
    return std::sin(2 * PI * p);
}

// Adds a note with a short attack and an exponential decay.
void note(Buffer &b, double start, double length, double freq, double amp, const std::string &wave, double decay = 4.0)
{
    const int s0 = int(start * RATE);
    const int n = int(length * RATE);
    // Grows the buffer with silence and never shortens it, so a short note leaves a longer earlier
    // one whole.
    if (b.size() < size_t(s0 + n))
        b.resize(s0 + n, 0.0);
    double phase = 0;
    for (int i = 0; i < n; ++i) {
        const double t = double(i) / RATE;
        // The attack takes 5 ms and the last 10 ms fade out, which avoids clicks at both ends.
        // With a decay of 4 the level is down to about 0.37 after a quarter of a second.
        const double env = std::min(1.0, t / 0.005) * std::exp(-decay * t) * std::min(1.0, (length - t) / 0.01);
        b[s0 + i] += amp * env * osc(wave, phase);
        phase += freq / RATE;
    }
}

// A pitch sweep (motors, arms), with a little wobble.
void sweep(Buffer &b, double start, double length, double f0, double f1, double amp, const std::string &wave)
{
    const int s0 = int(start * RATE);
    const int n = int(length * RATE);
    if (b.size() < size_t(s0 + n))
        b.resize(s0 + n, 0.0);
    // The phase is summed sample by sample because the frequency keeps changing. Multiplying the
    // current frequency by the time would give wrong pitches.
    double phase = 0;
    for (int i = 0; i < n; ++i) {
        const double t = double(i) / RATE;
        // Goes in a straight line from f0 to f1, plus a wobble of 3 Hz either way nine times a
        // second. From 154 to 110 Hz, the halfway point is 132 before the wobble.
        const double f = f0 + (f1 - f0) * (t / length) + 3.0 * std::sin(2 * PI * 9 * t);
        const double env = std::min(1.0, t / 0.02) * std::min(1.0, (length - t) / 0.05);
        b[s0 + i] += amp * env * osc(wave, phase);
        phase += f / RATE;
    }
}

void noise(Buffer &b, double start, double length, double amp, double decay)
{
    // The fixed seed makes every call draw the same sequence, so a rebuild does not change the
    // clip.
    std::mt19937 rng(7);
    std::uniform_real_distribution<double> u(-1.0, 1.0);
    const int s0 = int(start * RATE);
    const int n = int(length * RATE);
    if (b.size() < size_t(s0 + n))
        b.resize(s0 + n, 0.0);
    double lp = 0;
    for (int i = 0; i < n; ++i) {
        const double t = double(i) / RATE;
        // A simple low-pass filter: each value keeps 70% of the last one and takes 30% of the new,
        // which dulls the hiss. The result stays within -1 to 1.
        lp = lp * 0.7 + u(rng) * 0.3;
        b[s0 + i] += amp * std::exp(-decay * t) * lp;
    }
}

// The peak is a fraction of full scale and must not exceed 1, or samples would no longer fit 16
// bits. The buffer is a copy, so the caller's stays as it was.
void write(const std::filesystem::path &path, Buffer b, double peak)
{
    // Starting just above zero keeps the division below defined for an empty or silent buffer.
    double max = 1e-9;
    for (double v : b)
        max = std::max(max, std::fabs(v));
    std::vector<int16_t> pcm(b.size());
    for (size_t i = 0; i < b.size(); ++i)
        pcm[i] = int16_t(std::lround(b[i] / max * peak * 32767.0));
    FILE *f = std::fopen(path.string().c_str(), "wb");
    if (!f)
        throw std::runtime_error("cannot write " + path.string());
    // These write the host's byte order, and WAV fields are little-endian, so the tool relies on a
    // little-endian host.
    auto u32 = [&](uint32_t v) { std::fwrite(&v, 4, 1, f); };
    auto u16 = [&](uint16_t v) { std::fwrite(&v, 2, 1, f); };
    const uint32_t data = uint32_t(pcm.size() * 2);
    // The RIFF size leaves out its own first 8 bytes: 36 for the rest of the header plus the
    // samples.
    std::fwrite("RIFF", 1, 4, f); u32(36 + data); std::fwrite("WAVE", 1, 4, f);
    // A 16-byte format block: PCM, one channel, the sample rate, bytes per second, 2 bytes per
    // frame and 16 bits per sample.
    std::fwrite("fmt ", 1, 4, f); u32(16); u16(1); u16(1); u32(RATE); u32(RATE * 2); u16(2); u16(16);
    std::fwrite("data", 1, 4, f); u32(data);
    std::fwrite(pcm.data(), 2, pcm.size(), f);
    std::fclose(f);
}

// A looping tune: melody over a bass line, in whole bars so the loop point is clean.
Buffer tune(const std::vector<int> &melody, const std::vector<int> &bass, double bpm, int root,
            const std::string &lead, const std::string &low)
{
    const double beat = 60.0 / bpm;
    // Each melody entry lasts half a beat. Sixteen entries at 120 bpm make 8 beats, 4 seconds or
    // 88200 samples.
    Buffer b(size_t(melody.size() * beat / 2 * RATE), 0.0);
    for (size_t i = 0; i < melody.size(); ++i)
        if (melody[i] >= 0)
            note(b, i * beat / 2, beat / 2 * 0.95, midi(root + melody[i]), 0.5, lead, 5.0);
    // Each bass entry lasts two beats, so four of them span sixteen melody entries. They sound two
    // octaves below the root.
    for (size_t i = 0; i < bass.size(); ++i)
        note(b, i * beat * 2, beat * 2 * 0.9, midi(root - 24 + bass[i]), 0.35, low, 1.5);
    // Cuts off anything that ran past the melody's length, which would otherwise delay the loop.
    b.resize(size_t(melody.size() * beat / 2 * RATE));
    return b;
}
}

int main(int argc, char **argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: soundgen OUTDIR\n");
        return 2;
    }
    const std::filesystem::path out(argv[1]);
    std::filesystem::create_directories(out / "BGM");
    std::filesystem::create_directories(out / "SE");
    // Bass lines in semitones above the tune's lowered root.
    const std::vector<int> b1 = {0, 5, 7, 5}, b2 = {0, 3, 5, 7}, b3 = {0, 7, 5, 3};
    const double musicPeak = 0.35, sePeak = 0.5;

    write(out / "BGM/main_bgm.wav", tune({0, 4, 7, 9, 7, 4, 2, 4, 5, 9, 12, 9, 7, 4, 2, -1}, b1, 112, 67, "triangle", "sine"), musicPeak);
    // Square and saw leads are rich in overtones and sound louder at the same peak, so those tunes
    // get a lower one.
    write(out / "BGM/music_ufo7.wav", tune({0, 2, 4, 7, 9, 7, 4, 2, 0, 4, 7, 12, 9, 7, 4, -1}, b1, 128, 65, "square", "triangle"), musicPeak * 0.8);
    write(out / "BGM/music_clena.wav", tune({7, 4, 0, 4, 7, 9, 7, -1, 5, 2, -2, 2, 5, 7, 5, -1}, b2, 120, 62, "triangle", "sine"), musicPeak);
    write(out / "BGM/music_wide.wav", tune({0, 0, 7, 7, 9, 9, 7, -1, 5, 5, 4, 4, 2, 2, 0, -1}, b1, 132, 60, "saw", "triangle"), musicPeak * 0.7);
    write(out / "BGM/music_triple.wav", tune({0, 4, 7, 0, 4, 7, 12, 7, 2, 5, 9, 2, 5, 9, 14, 9}, b3, 140, 64, "square", "sine"), musicPeak * 0.7);
    write(out / "BGM/music_gemini.wav", tune({12, 11, 9, 7, 9, 11, 12, -1, 7, 9, 11, 12, 14, 12, 11, -1}, b2, 116, 57, "triangle", "triangle"), musicPeak);
    write(out / "BGM/music_fanta.wav", tune({0, 3, 7, 10, 12, 10, 7, 3, 5, 8, 12, 15, 12, 8, 5, -1}, b2, 100, 62, "sine", "triangle"), musicPeak);
    write(out / "BGM/music_sweet.wav", tune({4, 7, 11, 7, 4, 7, 12, -1, 2, 5, 9, 5, 2, 5, 11, -1}, b3, 96, 69, "sine", "sine"), musicPeak);

    // Shared by all the effects, so each clip clears it first, or the previous sound would be
    // mixed in.
    Buffer b;
    // A coin: two bright blips.
    b.clear(); note(b, 0, 0.07, midi(83), 0.6, "square", 2.0); note(b, 0.07, 0.35, midi(88), 0.6, "square", 8.0);
    write(out / "SE/coin_all.wav", b, sePeak);
    // A fanfare: a rising arpeggio into a held chord.
    b.clear();
    const int fan[] = {60, 64, 67, 72};
    for (int i = 0; i < 4; ++i)
        note(b, i * 0.12, 0.14, midi(fan[i]), 0.5, "saw", 3.0);
    // The chord enters at 0.5 s, just as the last arpeggio note ends at 0.36 + 0.14.
    for (int n : {72, 76, 79})
        note(b, 0.5, 1.1, midi(n), 0.35, "saw", 1.8);
    write(out / "SE/fanfare_all.wav", b, sePeak);
    // The claw closing: a metallic clack over a thud.
    b.clear(); noise(b, 0, 0.12, 0.8, 30); note(b, 0, 0.25, 90, 0.7, "sine", 14); note(b, 0.02, 0.2, 1800, 0.2, "triangle", 25);
    write(out / "SE/arm_catch.wav", b, sePeak);

    // The two names become file names, and base is the motor's pitch in Hz, from which each sweep
    // is derived.
    struct Machine { const char *down; const char *move; double base; const char *wave; };
    const Machine machines[] = {{"seven_arm_down_up", "seven_idou", 110, "saw"},
                                {"clena_down_arm_up", "clena_idou", 130, "square"},
                                {"wide_down_up", "wide_idou", 95, "saw"},
                                {"triple_down_arm_up", "triple_idou", 150, "triangle"},
                                {"fanta_down", "fanta_idou", 120, "triangle"}};
    // With a base of 110 the arm falls from 154 to 110 Hz, pauses 0.05 s, then rises to 165. The
    // sideways move only creeps from 132 to 137.5.
    for (const Machine &m : machines) {
        // Arm down, then up: the motor pitch falls, then rises.
        b.clear(); sweep(b, 0, 0.7, m.base * 1.4, m.base, 0.45, m.wave); sweep(b, 0.75, 0.7, m.base, m.base * 1.5, 0.45, m.wave);
        write(out / "SE" / (std::string(m.down) + ".wav"), b, sePeak * 0.7);
        // Moving across: a steady whirr.
        b.clear(); sweep(b, 0, 0.5, m.base * 1.2, m.base * 1.25, 0.5, m.wave);
        write(out / "SE" / (std::string(m.move) + ".wav"), b, sePeak * 0.6);
    }
    // The sweet machine's arm: a sugary chime glissando.
    b.clear();
    // Six notes a whole tone apart start every 0.06 s and ring for 0.4 s, so they blend into one
    // 0.7 s run.
    for (int i = 0; i < 6; ++i)
        note(b, i * 0.06, 0.4, midi(84 + i * 2), 0.35, "sine", 6.0);
    write(out / "SE/sweet_arm.wav", b, sePeak * 0.7);
    return 0;
}
