/*
 * Fixes when things happen in the opening, the loss sequence and the scripted scene, as constants
 * built up from a few starting points, so moving one point shifts those derived from it. In the
 * opening they are base times: the running intro adds the narrator's time and the lengths of
 * stages such as sod and graves before comparing them with its timer. Some of those comparisons
 * ask for equality on a clock that moves in steps of 10, so the values have to stay multiples of
 * 10.
 */
#pragma once

#include <array>
#include <cstdint>

/// The time points of the level intro, the loss sequence and the opening scene, in intro-clock milliseconds.
/// Each value stands on those above it.
namespace IntroTimeline {

inline constexpr int32_t TimePanRightStart = 1500;
inline constexpr int32_t MowerSlideDuration = 250;
inline constexpr int32_t TimeLossPanStart = 1500;
inline constexpr int32_t TimeScenePresentsStart = 1000;
inline constexpr int32_t TimePanRightEnd = TimePanRightStart + 2000;
inline constexpr int32_t TimeNarratorEnter = TimePanRightStart + 500;
inline constexpr int32_t TimeNarratorTalk = TimeNarratorEnter + 750;
inline constexpr int32_t TimeNarratorStep = TimeNarratorTalk + 500;
inline constexpr int32_t TimeShortIntroSkip = TimeNarratorStep + 750;
// 4000, half a second after the camera has reached the street at 3500.
inline constexpr int32_t TimeSeedChooserSlideInStart = TimePanRightEnd + 500;
inline constexpr int32_t TimeSeedChooserSlideInEnd = TimeSeedChooserSlideInStart + 250;
inline constexpr int32_t TimeSeedChooserSlideOutStart = TimeSeedChooserSlideInEnd + 250;
inline constexpr int32_t TimeSeedChooserSlideOutEnd = TimeSeedChooserSlideOutStart + 250;
inline constexpr int32_t TimeSeedBankSlideStart = TimeSeedChooserSlideInStart;
inline constexpr int32_t TimeSeedBankSlideEnd = TimeSeedChooserSlideInEnd;
// The camera starts back at 4500, together with the chooser's slide out, and arrives at 6000.
inline constexpr int32_t TimePanLeftStart = TimeSeedChooserSlideOutStart;
inline constexpr int32_t TimePanLeftEnd = TimePanLeftStart + 1500;
inline constexpr int32_t TimeSeedPacketDimStart = TimeSeedChooserSlideOutEnd;
inline constexpr int32_t TimeSeedPacketDimEnd = TimePanLeftEnd;
// Sod, graves and the ready-set-plant words share the base 6000. They follow one another because
// the lengths of the earlier stages are added at run time.
inline constexpr int32_t TimeSodRollStart = TimePanLeftEnd;
inline constexpr int32_t TimeSodRollEnd = TimeSodRollStart + 2000;
inline constexpr int32_t TimeGravesRiseStart = TimePanLeftEnd;
inline constexpr int32_t TimeGravesRiseEnd = TimeSodRollStart + 1000;
/// Row 5's mower slides in first, row 0's last.
inline constexpr std::array<int32_t, 6> TimeMowerSlideStart = {
    TimePanLeftEnd + 300, TimePanLeftEnd + 250, TimePanLeftEnd + 200,
    TimePanLeftEnd + 150, TimePanLeftEnd + 100, TimePanLeftEnd + 50,
};
inline constexpr int32_t TimeReadySetPlantStart = TimePanLeftEnd;
inline constexpr int32_t TimeReadySetPlantEnd = TimeReadySetPlantStart + 1830;
inline constexpr int32_t TimeFogRollStart = TimePanLeftEnd - 50;
inline constexpr int32_t TimeIntroEnd = TimeReadySetPlantStart;
inline constexpr int32_t TimeLossPanEnd = TimePanRightStart + 2000;
/// The loss sequence moves its screen time at run time; these are the values before it does.
inline constexpr int32_t TimeLossScreenStart = TimeLossPanEnd + 3500;
inline constexpr int32_t TimeLossShakeStart = TimeLossScreenStart + 1000;
inline constexpr int32_t TimeLossShakeEnd = TimeLossShakeStart + 1000;
inline constexpr int32_t TimeLossScreenAnim = TimeLossShakeEnd + 3000;
inline constexpr int32_t TimeLossDialog = TimeLossScreenAnim;
inline constexpr int32_t TimeSceneLogoStart = TimeScenePresentsStart + 4500;
inline constexpr int32_t TimeSceneFlash = TimeSceneLogoStart + 400;
// Counted from the presents line, not from the logo: 5890, just before the flash at 5900.
inline constexpr int32_t TimeScenePanStart = TimeScenePresentsStart + 4890;
inline constexpr int32_t TimeScenePanEnd = TimeScenePanStart + 6000;
inline constexpr int32_t TimeSceneFadeStart = TimeScenePanStart + 5000;
inline constexpr int32_t TimeSceneFadeEnd = TimeSceneFadeStart + 1000;
inline constexpr int32_t TimeSceneEnd = TimeSceneFadeEnd + 2000;

// Pins the ends of three chains of sums; changing a value they are built from stops the build
// here.
static_assert(TimeShortIntroSkip == 4000 && TimeLossScreenAnim == 12000 && TimeSceneEnd == 13890);

}  // namespace IntroTimeline
