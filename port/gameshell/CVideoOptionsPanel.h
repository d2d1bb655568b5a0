#pragma once
// The video tab: the display mode (through the mode control, or a second one for the
// secondary display), the anti-aliasing level and the screen gamma. The gamma slider runs from
// 0 (gamma 4.3) to 100 (gamma 0.3) on a square law, and the chosen gamma goes to the screen
// while "GammaAdjust" is set; turning it off gives the screen its own gamma back at once.
//
// The anti-aliasing popup offers level 0 always and each further level that the validator, or
// the video memory estimate, allows; a level that is no longer offered falls back to the
// highest offered one below it.
#include "classlib/Carbon/Graphics/CDisplayManager.h"
#include "classlib/Carbon/Graphics/CDisplayRef.h"
#include "gameshell/COptionsPanel.h"

#include <cstdint>
#include <vector>

// Feature flags ('stfe').
constexpr uint32_t kVideoShowModes = 0x01;
constexpr uint32_t kVideoShowFSAA = 0x02;
constexpr uint32_t kVideoShowGamma = 0x04;
constexpr uint32_t kVideoSecondary = 0x08;
constexpr uint32_t kVideoFSAAMode3 = 0x10;
constexpr uint32_t kVideoNoDesktopMode = 0x20;
constexpr uint32_t kVideoFSAAMode5 = 0x40;

// The panel's controls, as command ids of their hits.
constexpr uint32_t kVideoFSAAPopup = 0x76667361;   // 'vfsa'
constexpr uint32_t kVideoGammaBox = 0x7667616D;    // 'vgam'
constexpr uint32_t kVideoModeControl = 0x766D6F64; // 'vmod'
// The gamma slider's broadcast while it is dragged.
constexpr uint32_t kMsgSliderChanged = 0x736C6368; // 'slch'

bool operator==(const VideoOptions& a, const VideoOptions& b);

class CVideoOptionsPanel : public COptionsPanel {
 public:
  using ResolutionValidator = bool (*)(unsigned long width, unsigned long height, bool secondary);
  using DepthValidator = bool (*)(unsigned long depth, bool secondary);
  using FSAAValidator = bool (*)(unsigned long mode);

  struct FSAAInfo {
    uint32_t mode = 0;
    CString title;
    uint32_t item = 0;  // its popup item, from 1; 0 when not offered
  };

  static constexpr float kOneOverGammaRange = 0.25f;
  static constexpr int kGammaSliderSize = 100;
  static constexpr float kGammaLowest = 0.3f;
  static constexpr float kGammaHighest = 4.3f;

  CVideoOptionsPanel(uint32_t flags = kVideoShowModes | kVideoShowFSAA | kVideoShowGamma, uint32_t reserve = 0,
                     bool doubleColourBuffer = false, ResolutionValidator resolution = nullptr,
                     DepthValidator depth = nullptr, FSAAValidator fsaa = nullptr);

  void LoadSettings() override;
  bool SaveSettings() override;
  bool HaveChanged() override { return !(mCurrent == mLoaded); }
  void CopyToControls() override;
  void CopyFromControls(uint32_t control, unsigned long value) override;
  void DoMessage(uint32_t message, void* data) override;
  // The panel was shown or hidden: another display chosen meanwhile brings its own options.
  void ChangedVisibility();
  void UpdateFsaaPopup();

  // The slider value standing for a gamma. A stored gamma outside 0.3 ... 4.3 is clamped
  // first, so the square root never sees a negative number.
  static int SliderValueForGamma(double gamma);
  static float GammaForSliderValue(int value);
  // Reads the display's own gamma once; 0 when it is usable.
  static int32_t GetDisplayGammaValues();
  static void ForgetDisplayGammaValues() { sGotDisplayGammaValues = false; }
  static float GetDisplayRedGamma() { return sRedGamma; }
  // Puts the gamma on the screen when the player enabled gamma adjustment; 0 otherwise.
  static int32_t VideoOptionsSetDisplayGamma(float gamma);

  // What the mode control shows, as the player changes it.
  void SetModeControlOptions(const VideoOptions& options) { mModeControl = options; }
  const VideoOptions& GetModeControlOptions() const { return mModeControl; }
  void SetSliderValue(int value) { mSlider = value; }
  int GetSliderValue() const { return mSlider; }

  const VideoOptions& GetCurrentOptions() const { return mCurrent; }
  const std::vector<FSAAInfo>& GetFSAAList() const { return mFSAAList; }
  uint32_t GetFSAASelectedItem() const { return mFSAASelected; }
  bool IsFSAAPopupVisible() const { return mFSAAVisible; }
  bool IsGammaEnabled() const { return mGammaEnabled; }
  bool AreGammaControlsEnabled() const { return mGammaControlsEnabled; }
  bool HasSecondaryControl() const { return (mFlags & kVideoSecondary) != 0; }
  float GetCurrentGamma() const { return mCurrentGamma; }

 protected:
  // Whether the display can anti-alias at all; the GL layer offers multisampling everywhere.
  virtual bool CanDoFSAA() const { return true; }
  // Whether a mode of that size and colour bits fits the display's video memory with the
  // reserve to spare, from the 64-bit figure.
  virtual bool CheckVRAM(uint32_t width, uint32_t height, uint32_t bits, uint32_t reserve) const;

 private:
  void ApplySliderGamma();

  VideoOptions mCurrent;
  VideoOptions mLoaded;
  VideoOptions mModeControl;
  VideoOptions mSecondary;
  CDisplayRef mDisplay;
  uint32_t mFlags;
  uint32_t mReserve;
  bool mDoubleColourBuffer;
  ResolutionValidator mResolutionValidator;
  DepthValidator mDepthValidator;
  FSAAValidator mFSAAValidator;
  std::vector<FSAAInfo> mFSAAList;
  uint32_t mFSAASelected = 1;
  bool mFSAAVisible = false;
  bool mGammaEnabled = false;
  bool mGammaControlsEnabled = true;
  int mSlider = 0;
  float mCurrentGamma = 1.0f;

  static bool sGotDisplayGammaValues;
  static float sRedMin, sRedMax, sRedGamma;
};
