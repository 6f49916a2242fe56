#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <numbers>
#include <string>
#include <vector>

namespace host::testing {

/// A temporary folder of sound files that ffmpeg writes on demand; it goes with everything in it.
class SoundFolder {
public:
    SoundFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "sounds-XXXXXX").string();
        path_ = mkdtemp(pattern.data());
    }
    ~SoundFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    SoundFolder(const SoundFolder&) = delete;
    SoundFolder& operator=(const SoundFolder&) = delete;

    const std::string& Path() const { return path_; }
    std::string File(const std::string& name) const { return path_ + "/" + name; }

    /// Writes `name` (a CAF file) from an ffmpeg audio expression: `expression` of t (seconds) or n (frame index),
    /// `frames` frames at `rate`, encoded with `codec`. Fails the test when ffmpeg fails.
    std::string Write(const std::string& name, const std::string& expression, int rate, int frames,
                      const std::string& codec, int channels = 1) const {
        std::string layout = channels == 1 ? expression : expression + "|" + expression;
        const std::string out = File(name);
        const std::string command =
            "ffmpeg -nostdin -loglevel error -y -f lavfi -i \"aevalsrc='" + layout + "':s=" + std::to_string(rate) +
            "\" -af atrim=end_sample=" + std::to_string(frames) + " -c:a " + codec + " -f caf '" + out + "'";
        EXPECT_EQ(std::system(command.c_str()), 0) << command;
        return out;
    }
    /// A sine of `hz` at `amplitude` (1 is full scale).
    std::string WriteSine(const std::string& name, double hz, double amplitude, int rate, int frames,
                          const std::string& codec, int channels = 1) const {
        return Write(name, std::to_string(amplitude) + "*sin(2*PI*" + std::to_string(hz) + "*t)", rate, frames, codec,
                     channels);
    }
    /// Raw bytes as a file.
    std::string WriteBytes(const std::string& name, const std::vector<uint8_t>& bytes) const {
        const std::string out = File(name);
        std::ofstream file(out, std::ios::binary);
        file.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        return out;
    }

private:
    std::string path_;
};

inline std::vector<uint8_t> ReadBytes(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

/// The offset of the first chunk of that type in a CAF file's bytes (its header), or npos.
inline size_t FindChunk(const std::vector<uint8_t>& caf, const char (&type)[5]) {
    for (size_t at = 8; at + 12 <= caf.size();) {
        if (std::equal(type, type + 4, caf.begin() + long(at))) return at;
        int64_t size = 0;
        for (int i = 0; i < 8; ++i) size = size << 8 | caf[at + 4 + size_t(i)];
        if (size < 0) return std::string::npos;
        at += 12 + size_t(size);
    }
    return std::string::npos;
}

inline void PutBigEndian(std::vector<uint8_t>& bytes, size_t at, uint64_t value, int width) {
    for (int i = 0; i < width; ++i) bytes[at + size_t(i)] = uint8_t(value >> (8 * (width - 1 - i)));
}

/// One channel of interleaved stereo frames [from, to).
inline std::vector<float> Channel(const std::vector<float>& stereo, int channel, size_t from = 0,
                                  size_t to = SIZE_MAX) {
    std::vector<float> out;
    to = std::min(to, stereo.size() / 2);
    for (size_t i = from; i < to; ++i) out.push_back(stereo[2 * i + size_t(channel)]);
    return out;
}

inline double Peak(const std::vector<float>& samples) {
    double peak = 0;
    for (float s : samples) peak = std::max(peak, double(std::fabs(s)));
    return peak;
}

inline double Rms(const std::vector<float>& samples) {
    double sum = 0;
    for (float s : samples) sum += double(s) * s;
    return samples.empty() ? 0 : std::sqrt(sum / double(samples.size()));
}

/// The frequency from the rising zero crossings, each placed between its two samples.
inline double ZeroCrossingHz(const std::vector<float>& samples, double rate) {
    double first = -1;
    double last = -1;
    int crossings = 0;
    for (size_t i = 1; i < samples.size(); ++i) {
        if (samples[i - 1] < 0 && samples[i] >= 0) {
            const double at = double(i - 1) + samples[i - 1] / double(samples[i - 1] - samples[i]);
            if (first < 0) first = at;
            last = at;
            ++crossings;
        }
    }
    return crossings < 2 ? 0 : (crossings - 1) * rate / (last - first);
}

/// The amplitude of the `hz` component (Goertzel), 1 for a full-scale sine of that frequency.
inline double ToneLevel(const std::vector<float>& samples, double hz, double rate) {
    const double w = 2 * std::numbers::pi * hz / rate;
    double re = 0;
    double im = 0;
    for (size_t i = 0; i < samples.size(); ++i) {
        re += samples[i] * std::cos(w * double(i));
        im += samples[i] * std::sin(w * double(i));
    }
    return samples.empty() ? 0 : 2 * std::hypot(re, im) / double(samples.size());
}

}  // namespace host::testing
