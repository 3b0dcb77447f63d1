// Writes the game's sounds into data/sounds/ as 22050 Hz mono 16-bit WAV files:
//   engine  a seamless 2 s loop, a low harmonic engine tone (55 Hz crank note with its firing
//           harmonics and combustion rumble) that still sounds like an engine pitched up 5.5x
//   music   a looping tune: I-V-vi-IV in C with pad chords, a bass line, a lead and light drums
//   beep, go, click, thud   the countdown, the start, UI and impacts
//   boost, denied   the boost as long as it runs, and the boost button's "not yet"
// Every loop is built from parts that repeat exactly over its length (whole numbers of cycles,
// noise filtered round the loop, tails wrapped to the start), so it has no click at the seam.
// Deterministic: the same build writes the same bytes.
//
// Usage: dirtline_sounds [OUTPUT_FOLDER]   (default: the source tree's data/sounds)
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

constexpr int Rate = 22050;
constexpr double Pi = 3.14159265358979323846;
constexpr double TwoPi = 2.0 * Pi;

using Buffer = std::vector<double>;

// A small fixed generator, so the noise is the same on every machine.
class Noise {
public:
    explicit Noise(std::uint32_t seed) : _state(seed) {}
    double next() {  // uniform in [-1, 1)
        _state = _state * 1664525u + 1013904223u;
        return static_cast<double>(_state >> 8) / static_cast<double>(1u << 23) - 1.0;
    }

private:
    std::uint32_t _state;
};

std::size_t samples(double seconds) { return static_cast<std::size_t>(std::lround(seconds * Rate)); }

void normalize(Buffer& b, double peak) {
    double m = 0;
    for (double s : b) m = std::max(m, std::abs(s));
    if (m > 0)
        for (double& s : b) s *= peak / m;
}

void writeWav(const std::filesystem::path& file, const Buffer& b) {
    std::vector<std::int16_t> pcm(b.size());
    for (std::size_t i = 0; i < b.size(); ++i)
        pcm[i] = static_cast<std::int16_t>(std::lround(std::clamp(b[i], -1.0, 1.0) * 32767.0));
    const std::uint32_t dataBytes = static_cast<std::uint32_t>(pcm.size() * 2);
    std::ofstream out(file, std::ios::binary);
    auto u32 = [&](std::uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](std::uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
    out.write("RIFF", 4);
    u32(36 + dataBytes);
    out.write("WAVEfmt ", 8);
    u32(16);
    u16(1);  // PCM
    u16(1);  // mono
    u32(Rate);
    u32(Rate * 2);
    u16(2);
    u16(16);
    out.write("data", 4);
    u32(dataBytes);
    out.write(reinterpret_cast<const char*>(pcm.data()), dataBytes);
    if (!out) {
        std::fprintf(stderr, "dirtline_sounds: cannot write %s\n", file.string().c_str());
        std::exit(1);
    }
    std::printf("%s: %.2f s\n", file.string().c_str(), static_cast<double>(b.size()) / Rate);
}

// One-pole low-pass run twice round a loop, so its end flows into its start.
Buffer loopedLowPass(const Buffer& in, double cutoff) {
    const double a = 1.0 - std::exp(-TwoPi * cutoff / Rate);
    Buffer out(in.size());
    double y = 0;
    for (int pass = 0; pass < 2; ++pass)
        for (std::size_t i = 0; i < in.size(); ++i) out[i] = y += a * (in[i] - y);
    return out;
}

Buffer engine() {
    // 2 s holds whole cycles of every part: 55 Hz and its harmonics, and the 0.5 Hz sway.
    const double seconds = 2.0, f0 = 55.0;
    const std::size_t n = samples(seconds);
    Buffer b(n, 0.0);
    // Harmonics of the crank note, the firing note (2nd) and its neighbours lifted; fixed phases.
    const double amp[] = {1.0, 0.55, 0.32, 0.42, 0.18, 0.22, 0.1, 0.12, 0.06, 0.05, 0.04, 0.03};
    const double phase[] = {0.0, 1.3, 2.1, 0.4, 2.9, 1.7, 0.8, 2.4, 1.1, 0.2, 2.7, 1.9};
    Noise noise(0xe9917e);
    Buffer raw(n);
    for (double& s : raw) s = noise.next();
    Buffer rumble = loopedLowPass(loopedLowPass(raw, 600.0), 600.0);
    normalize(rumble, 1.0);
    for (std::size_t i = 0; i < n; ++i) {
        const double t = static_cast<double>(i) / Rate;
        double tone = 0;
        for (int k = 0; k < 12; ++k) tone += amp[k] * std::sin(TwoPi * f0 * (k + 1) * t + phase[k]);
        // Combustion: the rumble comes in pulses at the firing rate, with a slow sway.
        const double firing = 0.5 + 0.5 * std::sin(TwoPi * 2 * f0 * t);
        const double sway = 1.0 + 0.08 * std::sin(TwoPi * 0.5 * t);
        b[i] = sway * (tone + 0.35 * rumble[i] * firing);
    }
    // Eight cars share the mix: leave them headroom.
    normalize(b, 0.4);
    return b;
}

double midiHz(int note) { return 440.0 * std::pow(2.0, (note - 69) / 12.0); }

// Adds a note into a loop of length b.size(), wrapping its tail round to the start.
template <class Voice>
void addNote(Buffer& b, double start, double length, double release, Voice voice) {
    const std::size_t first = samples(start), count = samples(length + release);
    for (std::size_t j = 0; j < count; ++j) {
        const double t = static_cast<double>(j) / Rate;
        double env = t < length ? 1.0 : std::max(0.0, 1.0 - (t - length) / release);
        b[(first + j) % b.size()] += env * voice(t);
    }
}

Buffer music() {
    const double bpm = 120, beat = 60.0 / bpm, bar = 4 * beat;
    const int bars = 8;
    Buffer b(samples(bars * bar), 0.0);
    // C, G, Am, F, twice; chord tones as MIDI notes, the root an octave lower for the bass.
    const int chords[4][3] = {{60, 64, 67}, {59, 62, 67}, {57, 60, 64}, {57, 60, 65}};
    const int roots[4] = {48, 43, 45, 41};
    for (int barIndex = 0; barIndex < bars; ++barIndex) {
        const int c = barIndex % 4;
        const double t0 = barIndex * bar;
        // Pad: soft detuned triangle-ish chord over the whole bar.
        for (int note : chords[c]) {
            const double f = midiHz(note);
            addNote(b, t0, bar * 0.95, 0.2, [f](double t) {
                const double attack = std::min(1.0, t / 0.15);
                return 0.05 * attack * (std::sin(TwoPi * f * t) + 0.5 * std::sin(TwoPi * f * 1.003 * t) +
                                        0.15 * std::sin(TwoPi * 2 * f * t));
            });
        }
        // Bass: root in eighths, every other one an octave up.
        for (int e = 0; e < 8; ++e) {
            const double f = midiHz(roots[c] + (e % 2 ? 12 : 0));
            addNote(b, t0 + e * beat / 2, beat / 2 * 0.8, 0.03, [f](double t) {
                const double pluck = std::exp(-t * 6.0);
                return 0.22 * pluck * (std::sin(TwoPi * f * t) + 0.3 * std::sin(TwoPi * 2 * f * t));
            });
        }
        // Drums: kick on 1 and 3, a closed hat on every offbeat.
        for (int k = 0; k < 2; ++k)
            addNote(b, t0 + k * 2 * beat, 0.18, 0.02, [](double t) {
                const double f = 45.0 + 90.0 * std::exp(-t * 30.0);
                return 0.35 * std::exp(-t * 18.0) * std::sin(TwoPi * f * t);
            });
        for (int h = 0; h < 4; ++h) {
            Noise hat(1000u + static_cast<std::uint32_t>(barIndex * 4 + h));
            double hp = 0, last = 0;
            addNote(b, t0 + h * beat + beat / 2, 0.05, 0.01, [&hat, &hp, &last](double t) {
                const double x = hat.next();
                hp = 0.7 * (hp + x - last);  // a rough high-pass: only the hiss
                last = x;
                return 0.05 * std::exp(-t * 60.0) * hp;
            });
        }
    }
    // Lead: an eight-bar melody in eighths and quarters over the chords (0 = rest).
    struct Step {
        int note;
        double beats;
    };
    const Step melody[] = {
        {72, 1}, {76, 0.5}, {79, 0.5}, {76, 1}, {74, 1},          // C
        {74, 1}, {71, 0.5}, {74, 0.5}, {79, 1.5}, {0, 0.5},       // G
        {76, 1}, {72, 0.5}, {76, 0.5}, {81, 1}, {79, 1},          // Am
        {77, 1}, {76, 0.5}, {74, 0.5}, {72, 1.5}, {0, 0.5},       // F
        {72, 0.5}, {74, 0.5}, {76, 1}, {79, 1}, {84, 1},          // C
        {83, 1}, {79, 1}, {74, 1}, {0, 1},                        // G
        {81, 1}, {79, 0.5}, {76, 0.5}, {72, 1}, {76, 1},          // Am
        {77, 1}, {74, 1}, {72, 1.5}, {0, 0.5},                    // F
    };
    double t = 0;
    for (const Step& s : melody) {
        if (s.note) {
            const double f = midiHz(s.note);
            addNote(b, t, s.beats * beat * 0.9, 0.08, [f](double x) {
                const double vibrato = 1.0 + 0.004 * std::sin(TwoPi * 5.5 * x) * std::min(1.0, x / 0.3);
                const double ph = TwoPi * f * vibrato * x;
                const double attack = std::min(1.0, x / 0.02);
                // A soft square: odd harmonics falling fast.
                return 0.1 * attack * (std::sin(ph) + std::sin(3 * ph) / 5 + std::sin(5 * ph) / 12);
            });
        }
        t += s.beats * beat;
    }
    normalize(b, 0.8);
    return b;
}

Buffer tone(double seconds, double hz, double decay) {
    Buffer b(samples(seconds));
    for (std::size_t i = 0; i < b.size(); ++i) {
        const double t = static_cast<double>(i) / Rate;
        const double attack = std::min(1.0, t / 0.005);
        const double release = std::min(1.0, (seconds - t) / 0.02);
        b[i] = attack * release * std::exp(-t * decay) *
               (std::sin(TwoPi * hz * t) + 0.2 * std::sin(TwoPi * 2 * hz * t));
    }
    normalize(b, 0.6);
    return b;
}

// The boost, as long as the boost runs (2 s): a thump as it lights, then a roar that climbs with
// the speed it gives (noise through a band-pass sweeping up over a burner tone whose pitch rises),
// fading out over its last half second.
Buffer boost() {
    const double seconds = 2.0;
    Buffer b(samples(seconds));
    Noise noise(0xb0057);
    double low = 0, band = 0, phase = 0;
    for (std::size_t i = 0; i < b.size(); ++i) {
        const double t = static_cast<double>(i) / Rate;
        const double centre = 250.0 * std::pow(8.0, t / seconds);
        const double f = 2.0 * std::sin(Pi * centre / Rate);
        const double x = noise.next();
        low += f * band;
        const double high = x - low - 0.3 * band;
        band += f * high;
        phase += TwoPi * (70.0 + 60.0 * t / seconds) / Rate;
        // A buzzy burner: the tone's first odd harmonics.
        const double burner = std::sin(phase) + 0.4 * std::sin(3 * phase) + 0.2 * std::sin(5 * phase);
        const double thump = std::exp(-t * 18.0) * std::sin(TwoPi * 55.0 * t);
        const double env = std::min(1.0, t / 0.04) * std::min(1.0, (seconds - t) / 0.5);
        b[i] = env * (band + 0.35 * burner) + 1.2 * thump;
    }
    normalize(b, 0.7);
    return b;
}

// "Not yet": two short low blips, the second lower, unlike any sound of the race.
Buffer denied() {
    const double blip = 0.09, gap = 0.05;
    Buffer b(samples(2 * blip + gap));
    for (std::size_t i = 0; i < b.size(); ++i) {
        const double t = static_cast<double>(i) / Rate;
        const bool second = t >= blip + gap;
        if (!second && t >= blip) continue;
        const double local = second ? t - blip - gap : t;
        const double hz = second ? 165.0 : 220.0;
        const double env = std::min(1.0, local / 0.004) * std::min(1.0, (blip - local) / 0.015);
        // A soft square: the fundamental with its odd harmonics.
        const double w = TwoPi * hz * local;
        b[i] = env * (std::sin(w) + std::sin(3 * w) / 3 + std::sin(5 * w) / 5);
    }
    normalize(b, 0.55);
    return b;
}

Buffer click() {
    Buffer b(samples(0.05));
    Noise noise(0xc11c);
    for (std::size_t i = 0; i < b.size(); ++i) {
        const double t = static_cast<double>(i) / Rate;
        b[i] = std::exp(-t * 300.0) * (0.6 * noise.next() + std::sin(TwoPi * 2200.0 * t)) +
               0.3 * std::exp(-t * 120.0) * std::sin(TwoPi * 900.0 * t);
    }
    normalize(b, 0.5);
    return b;
}

Buffer thud() {
    const double seconds = 0.4;
    Buffer b(samples(seconds));
    Noise noise(0x7bd);
    double lp = 0;
    double phase = 0;
    for (std::size_t i = 0; i < b.size(); ++i) {
        const double t = static_cast<double>(i) / Rate;
        const double f = 40.0 + 50.0 * std::exp(-t * 25.0);  // the body's note drops as it settles
        phase += TwoPi * f / Rate;
        lp += 0.08 * (noise.next() - lp);
        const double release = std::min(1.0, (seconds - t) / 0.03);
        b[i] = release * (std::exp(-t * 12.0) * std::sin(phase) + 1.5 * std::exp(-t * 40.0) * lp);
    }
    normalize(b, 0.8);
    return b;
}

}  // namespace

int main(int argc, char** argv) {
    const std::filesystem::path folder = argc > 1 ? argv[1] : DIRTLINE_SOUNDS_DIR;
    std::filesystem::create_directories(folder);
    writeWav(folder / "engine.wav", engine());
    writeWav(folder / "music.wav", music());
    writeWav(folder / "beep.wav", tone(0.18, 880.0, 8.0));
    writeWav(folder / "go.wav", tone(0.6, 1760.0, 4.0));
    writeWav(folder / "boost.wav", boost());
    writeWav(folder / "denied.wav", denied());
    writeWav(folder / "click.wav", click());
    writeWav(folder / "thud.wav", thud());
    return 0;
}
