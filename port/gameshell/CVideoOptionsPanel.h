#pragma once
// The video tab's gamma: the slider runs from 0 (gamma 4.3) to 100 (gamma 0.3) on a square
// law, and the chosen gamma goes to the screen only while "GammaAdjust" is set.
#include <cstdint>

class CVideoOptionsPanel {
 public:
  static constexpr float kOneOverGammaRange = 0.25f;
  static constexpr int kGammaSliderSize = 100;
  static constexpr float kGammaLowest = 0.3f;
  static constexpr float kGammaHighest = 4.3f;

  // The slider value standing for a gamma. A stored gamma outside 0.3 ... 4.3 is clamped
  // first, so the square root never sees a negative number.
  static int SliderValueForGamma(double gamma);
  static float GammaForSliderValue(int value);
  // Puts the gamma on the screen when the player enabled gamma adjustment; 0 otherwise.
  static int32_t VideoOptionsSetDisplayGamma(float gamma);
};
