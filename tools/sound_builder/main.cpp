// The sound builder: writes the game's sounds (WAV) and music tracks (MP3, through libsndfile's
// encoder) from the readable list data/sounds/sounds.txt.
//
//   sound_builder <list> <run folder>

#include <sndfile.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Turns each line of a text list into one mono sound file. The main loop parses a line, hands its
// duration and frequency to the generator its shape word selects, and passes the returned samples
// with the line's gain to the writer, which clips and encodes them. Generators share no state:
// each makes its own random sequence from a given seed, so the same list yields the same samples.
// Lines are handled one at a time, so files written before a bad line stay on disk.
constexpr int kRate = 22050;
constexpr double kTwoPi = 6.283185307179586;

// The builder's own random numbers: a 32-bit linear congruential sequence.
struct Random {
    // Unsigned arithmetic wraps modulo 2^32, which the sequence relies on.
    std::uint32_t state;
    double next() {  // [0, 1)
        state = state * 1664525u + 1013904223u;
        // Dividing by 2^32 keeps the result below 1, so scaling by 6 and truncating gives 0 to 5.
        return state / 4294967296.0;
    }
};

std::vector<float> engine(double seconds, double firing) {
    std::vector<float> out(static_cast<std::size_t>(seconds * kRate));
    Random random{7};
    double phase = 0.0;
    for (std::size_t i = 0; i < out.size(); ++i) {
        phase += firing / kRate;
        // Keeps only the fraction, the position within the current firing. At 50 firings a second
        // one cycle lasts 22050 / 50 = 441 samples.
        phase -= std::floor(phase);
        // A firing pulse with a decaying body and some combustion noise.
        const double pulse = std::exp(-phase * 6.0) * std::sin(kTwoPi * phase * 3.0);
        out[i] = static_cast<float>(0.8 * pulse + 0.2 * (random.next() * 2.0 - 1.0) * std::exp(-phase * 3.0));
    }
    return out;
}

std::vector<float> noise(double seconds, bool burst) {
    std::vector<float> out(static_cast<std::size_t>(seconds * kRate));
    Random random{11};
    double low = 0.0;
    for (std::size_t i = 0; i < out.size(); ++i) {
        const double white = random.next() * 2.0 - 1.0;
        // A one-pole low-pass: each sample moves a fifth of the way to the new white value,
        // leaving a duller rumble for the steady sound.
        low += 0.2 * (white - low);
        const double t = static_cast<double>(i) / kRate;
        // A burst decays from its first sample. Steady noise fades in and out over 0.1 s at each
        // end; below 0.2 s the fades overlap, so a 0.1 s sound peaks at 0.5 * 0.5 = 0.25.
        const double envelope = burst ? std::exp(-t * 5.0) : std::min(1.0, t * 10.0) * std::min(1.0, (seconds - t) * 10.0);
        out[i] = static_cast<float>((burst ? white : low * 2.0) * envelope);
    }
    return out;
}

std::vector<float> tone(double seconds, double frequency) {
    std::vector<float> out(static_cast<std::size_t>(seconds * kRate));
    for (std::size_t i = 0; i < out.size(); ++i) {
        const double t = static_cast<double>(i) / kRate;
        out[i] = static_cast<float>(std::sin(kTwoPi * frequency * t) * std::exp(-t * 20.0));
    }
    return out;
}

// A tune on a pentatonic scale over a bass note, eighth notes at 120 beats a minute.
std::vector<float> music(double seconds, double key, std::uint32_t seed) {
    static const double kScale[] = {1.0, 9.0 / 8.0, 5.0 / 4.0, 3.0 / 2.0, 5.0 / 3.0, 2.0};
    std::vector<float> out(static_cast<std::size_t>(seconds * kRate));
    Random random{seed};
    // Integer division gives 5512 samples, just under a quarter of a second.
    const std::size_t noteLength = kRate / 4;
    double frequency = key;
    for (std::size_t i = 0; i < out.size(); ++i) {
        const std::size_t inNote = i % noteLength;
        // True at sample 0 too, so the first note is also drawn from the scale.
        if (inNote == 0)
            frequency = key * kScale[static_cast<int>(random.next() * 6.0) % 6];
        const double t = static_cast<double>(i) / kRate;
        const double noteTime = static_cast<double>(inNote) / kRate;
        const double melody = std::sin(kTwoPi * frequency * t) * std::exp(-noteTime * 4.0);
        // Half the key's frequency, an octave below it.
        const double bass = 0.5 * std::sin(kTwoPi * key / 2.0 * t);
        out[i] = static_cast<float>(0.6 * melody + 0.4 * bass);
    }
    return out;
}

bool write(const std::string& path, const std::vector<float>& samples, double gain) {
    SF_INFO info{};
    info.samplerate = kRate;
    info.channels = 1;
    // The size test keeps the subtraction from wrapping on short paths. The match is
    // case-sensitive, and other endings become 16-bit WAV.
    const bool mp3 = path.size() > 4 && path.compare(path.size() - 4, 4, ".mp3") == 0;
    info.format = mp3 ? (SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III) : (SF_FORMAT_WAV | SF_FORMAT_PCM_16);
    SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
    if (file == nullptr) {
        // No handle exists after a failed open, so the null argument asks libsndfile for its
        // general error.
        std::fprintf(stderr, "sound_builder: cannot write %s: %s\n", path.c_str(), sf_strerror(nullptr));
        return false;
    }
    std::vector<float> scaled(samples.size());
    for (std::size_t i = 0; i < samples.size(); ++i)
        scaled[i] = static_cast<float>(std::fmax(-1.0, std::fmin(1.0, samples[i] * gain)));
    sf_write_float(file, scaled.data(), static_cast<sf_count_t>(scaled.size()));
    sf_close(file);
    return true;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: sound_builder <list> <run folder>\n");
        return 2;
    }
    std::ifstream list(argv[1]);
    if (!list) {
        std::fprintf(stderr, "sound_builder: cannot read %s\n", argv[1]);
        return 1;
    }
    const std::filesystem::path run = argv[2];
    std::string line;
    int number = 0;
    // Counts music lines only and seeds each tune, so inserting or reordering music lines changes
    // the tunes after that point.
    std::uint32_t track = 0;
    while (std::getline(list, line)) {
        ++number;
        if (line.empty() || line[0] == '#')
            continue;
        std::istringstream words(line);
        // Fixes the decimal point as '.', whatever the global locale.
        words.imbue(std::locale::classic());
        std::string name, shape, folder;
        double seconds = 0.0, frequency = 0.0, gain = 0.0;
        // All six fields are required, even the frequency that noise and burst ignore.
        if (!(words >> name >> seconds >> shape >> frequency >> gain >> folder) || seconds <= 0.0 || seconds > 120.0) {
            std::fprintf(stderr, "sound_builder: %s line %d: file seconds shape frequency gain folder\n", argv[1], number);
            return 1;
        }
        std::vector<float> samples;
        if (shape == "engine")
            samples = engine(seconds, frequency);
        else if (shape == "noise" || shape == "burst")
            samples = noise(seconds, shape == "burst");
        else if (shape == "tone")
            samples = tone(seconds, frequency);
        else if (shape == "music")
            samples = music(seconds, frequency, ++track * 2654435761u);
        else {
            std::fprintf(stderr, "sound_builder: %s line %d: unknown shape %s\n", argv[1], number, shape.c_str());
            return 1;
        }
        const std::filesystem::path target = run / folder / name;
        std::filesystem::create_directories(target.parent_path());
        if (!write(target.string(), samples, gain))
            return 1;
    }
    return 0;
}
