/*
 * Measures and reshapes interleaved float samples in place, then rounds them to 16 bits. The
 * central piece is SetLoudness, which alternates a plain gain towards the RMS target with a
 * look-ahead limiter. That limiter is three steps in a row: the gain each frame needs, its sliding
 * minimum, and a sliding mean that smooths the minimum. The functions keep no state between calls,
 * and those that take a channel count divide by it, so it must be at least 1.
 */
#include "tools/bake/SoundShaping.h"

#include <algorithm>
#include <cmath>
#include <deque>

namespace bake {

namespace {

// Stands in for the logarithm of zero, which would be minus infinity. SetLoudness compares against
// it to recognise silence.
constexpr double kSilenceDb = -200.0;
// Both 1.0 and -1.0 map to a magnitude of 32767, so full scale fits int16_t on either side.
constexpr double kFullScale = 32767.0;
// Bounds the loop when the ceiling keeps the RMS from ever reaching the target.
constexpr int kLoudnessPasses = 8;
constexpr double kLoudnessTolerance = 0.1;  // dB

/// Each frame's gain so that no sample of the frame passes the ceiling.
std::vector<double> NeededGain(const std::vector<float>& samples, int channels, double ceiling) {
    // One gain serves all channels of a frame, so limiting does not shift the balance between
    // them.
    std::vector<double> gain(samples.size() / static_cast<size_t>(channels), 1.0);
    for (size_t f = 0; f < gain.size(); ++f) {
        for (int c = 0; c < channels; ++c) {
            const double level = std::fabs(samples[f * static_cast<size_t>(channels) + static_cast<size_t>(c)]);
            // With a ceiling of 0.5, a sample at 0.8 asks for a gain of 0.625; the loudest channel
            // decides.
            if (level > ceiling) gain[f] = std::min(gain[f], ceiling / level);
        }
    }
    return gain;
}

/// The least value within `reach` on either side (a sliding minimum).
std::vector<double> SlidingMinimum(const std::vector<double>& values, int reach) {
    std::vector<double> out(values.size());
    // Indices whose values rise from front to back, so the front is the minimum. Each index enters
    // and leaves at most once, which keeps the work linear whatever the reach. With reach 1, the
    // values 1, 0.5, 1, 1 give 0.5, 0.5, 0.5, 1.
    std::deque<size_t> window;
    const size_t r = static_cast<size_t>(reach);
    size_t added = 0;
    for (size_t i = 0; i < values.size(); ++i) {
        // Looks ahead as far as i + r. Index i has been added by then and nothing at or after i is
        // dropped, so the window is never empty when its front is read.
        while (added < values.size() && added <= i + r) {
            while (!window.empty() && values[window.back()] >= values[added]) window.pop_back();
            window.push_back(added++);
        }
        while (window.front() + r < i) window.pop_front();
        out[i] = values[window.front()];
    }
    return out;
}

/// The mean within `reach` on either side; over a sliding minimum of the same reach it stays at or under every
/// value the minimum was taken from.
std::vector<double> SlidingMean(const std::vector<double>& values, int reach) {
    // Running sums: the total of any range is the difference of two entries, so the cost does not
    // grow with the reach.
    std::vector<double> sums(values.size() + 1, 0.0);
    for (size_t i = 0; i < values.size(); ++i) sums[i + 1] = sums[i] + values[i];
    std::vector<double> out(values.size());
    const long n = static_cast<long>(values.size());
    for (long i = 0; i < n; ++i) {
        // The range is cut at both ends and divided by the frames it really holds; dividing by the
        // full width would pull the gain down at the edges.
        const long low = std::max(0L, i - reach);
        const long high = std::min(n - 1, i + reach);
        out[static_cast<size_t>(i)] = (sums[static_cast<size_t>(high) + 1] - sums[static_cast<size_t>(low)]) /
                                      static_cast<double>(high - low + 1);
    }
    return out;
}

}  // namespace

double DbToGain(double db) {
    return std::pow(10.0, db / 20.0);
}

// All channels count together in one figure. Empty input and pure zeros both give kSilenceDb.
double RmsDbfs(const std::vector<float>& samples) {
    double sum = 0;
    for (const float s : samples) sum += double{s} * s;
    if (samples.empty() || sum == 0) return kSilenceDb;
    return 20.0 * std::log10(std::sqrt(sum / static_cast<double>(samples.size())));
}

double PeakDbfs(const std::vector<float>& samples) {
    double peak = 0;
    for (const float s : samples) peak = std::max(peak, double{std::fabs(s)});
    return peak == 0 ? kSilenceDb : 20.0 * std::log10(peak);
}

void RemoveDc(std::vector<float>* samples, int channels) {
    const size_t frames = samples->size() / static_cast<size_t>(channels);
    // Guards the division by the frame count below.
    if (frames == 0) return;
    for (int c = 0; c < channels; ++c) {
        double sum = 0;
        for (size_t f = 0; f < frames; ++f)
            sum += (*samples)[f * static_cast<size_t>(channels) + static_cast<size_t>(c)];
        const auto mean = static_cast<float>(sum / static_cast<double>(frames));
        for (size_t f = 0; f < frames; ++f)
            (*samples)[f * static_cast<size_t>(channels) + static_cast<size_t>(c)] -= mean;
    }
}

void FadeEnds(std::vector<float>* samples, int channels, int fadeInFrames, int fadeOutFrames) {
    const size_t frames = samples->size() / static_cast<size_t>(channels);
    if (frames == 0) return;
    auto scale = [&](size_t frame, double gain) {
        for (int c = 0; c < channels; ++c) {
            float& s = (*samples)[frame * static_cast<size_t>(channels) + static_cast<size_t>(c)];
            s = static_cast<float>(s * gain);
        }
    };
    // At least one frame is faded, even for a length of 0, which is what makes the end frames
    // exactly 0. A fade of 4 frames has the gains 0, 0.25, 0.5, 0.75. In a sound shorter than both
    // fades together they overlap and multiply.
    const size_t in = std::min<size_t>(static_cast<size_t>(std::max(1, fadeInFrames)), frames);
    const size_t out = std::min<size_t>(static_cast<size_t>(std::max(1, fadeOutFrames)), frames);
    for (size_t f = 0; f < in; ++f) scale(f, static_cast<double>(f) / static_cast<double>(in));
    for (size_t f = 0; f < out; ++f) scale(frames - 1 - f, static_cast<double>(f) / static_cast<double>(out));
}

void CrossfadeSeam(std::vector<float>* samples, int channels, int frames) {
    const size_t total = samples->size() / static_cast<size_t>(channels);
    // Half the length at most, so that the head and the tail never overlap.
    const size_t seam = std::min<size_t>(static_cast<size_t>(std::max(0, frames)), total / 2);
    if (seam == 0) return;
    const size_t tailStart = total - seam;
    for (size_t f = 0; f < seam; ++f) {
        // The half-frame offset makes the weights symmetric: a seam of 4 uses 0.125, 0.375, 0.625,
        // 0.875. The first frame is thus mostly the first tail frame, the one that used to follow
        // the new last frame.
        const double in = (static_cast<double>(f) + 0.5) / static_cast<double>(seam);
        for (int c = 0; c < channels; ++c) {
            const size_t head = f * static_cast<size_t>(channels) + static_cast<size_t>(c);
            const size_t tail = (tailStart + f) * static_cast<size_t>(channels) + static_cast<size_t>(c);
            (*samples)[head] = static_cast<float>((*samples)[head] * in + (*samples)[tail] * (1.0 - in));
        }
    }
    // The sound becomes shorter by the seam's frames.
    samples->resize(tailStart * static_cast<size_t>(channels));
}

void SetLoudness(std::vector<float>* samples, int channels, double rmsDbfs, double ceilingDbfs, int window) {
    const double ceiling = DbToGain(ceilingDbfs);
    for (int pass = 0; pass < kLoudnessPasses; ++pass) {
        const double rms = RmsDbfs(*samples);
        // Silence has no level to raise; the step from -200 dB would be an enormous gain.
        if (rms <= kSilenceDb) return;
        const double step = rmsDbfs - rms;
        // Both must hold: a sound already at its target can still have a peak above the ceiling.
        if (std::fabs(step) < kLoudnessTolerance && PeakDbfs(*samples) <= ceilingDbfs) return;
        // From -26 dB to a target of -20 the step is 6 dB, a gain of about 2. Limiting then takes
        // some level away again, which the next pass makes up.
        const double gain = DbToGain(step);
        for (float& s : *samples) s = static_cast<float>(s * gain);
        // The minimum and the mean must use the same reach, or the smoothed gain could rise above
        // what a peak needs. Together they start lowering the gain up to twice the window ahead of
        // a peak.
        const std::vector<double> limit =
            SlidingMean(SlidingMinimum(NeededGain(*samples, channels, ceiling), window), window);
        for (size_t f = 0; f < limit.size(); ++f) {
            for (int c = 0; c < channels; ++c) {
                float& s = (*samples)[f * static_cast<size_t>(channels) + static_cast<size_t>(c)];
                s = static_cast<float>(s * limit[f]);
            }
        }
    }
}

std::vector<int16_t> ToInt16(const std::vector<float>& samples) {
    std::vector<int16_t> out(samples.size());
    for (size_t i = 0; i < samples.size(); ++i) {
        // The clamp comes before the rounding, since a value beyond full scale would not fit 16
        // bits.
        out[i] = static_cast<int16_t>(std::lround(std::clamp(double{samples[i]}, -1.0, 1.0) * kFullScale));
    }
    return out;
}

}  // namespace bake
