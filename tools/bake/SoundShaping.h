#pragma once

#include <cstdint>
#include <vector>

// The finishing every baked sound and tune gets: its loudness set by RMS, its peaks held under a ceiling, and its
// ends or loop seam made click-free. Samples are float, interleaved by channel.

namespace bake {

double DbToGain(double db);
double RmsDbfs(const std::vector<float>& samples);
double PeakDbfs(const std::vector<float>& samples);

/// Takes each channel's mean away.
void RemoveDc(std::vector<float>* samples, int channels);

/// Linear fades over the first and last frames; the first and last frames end up exactly 0.
void FadeEnds(std::vector<float>* samples, int channels, int fadeInFrames, int fadeOutFrames);

/// Folds the last `frames` frames into the first ones, fading across, and drops them: played again from the start,
/// the end runs into the beginning without a step.
void CrossfadeSeam(std::vector<float>* samples, int channels, int frames);

/// Brings the RMS to the target and holds every peak under the ceiling with a limiter whose gain never rises above
/// what the loudest nearby sample allows; repeated until the RMS sits within a tenth of a dB of the target or the
/// ceiling allows no more. `window` is the limiter's reach in frames.
void SetLoudness(std::vector<float>* samples, int channels, double rmsDbfs, double ceilingDbfs, int window);

/// Rounds to 16 bits.
std::vector<int16_t> ToInt16(const std::vector<float>& samples);

}  // namespace bake
