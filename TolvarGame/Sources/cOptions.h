#pragma once

#include "System/OrnString.h"
#include "System/OrnStringUtil.h"

#include <string>
#include <vector>

class LoadInterface;
class SaveInterface;
class cOptions;

// What taking options into effect does to other subsystems, installed by those subsystems as
// they start; an unset hook does nothing.
struct sOptionsHooks {
    void (*TakeEffect)(const cOptions& options) = nullptr;        // renderer, input, fonts, ...
    void (*SetSoundVolumes)(const cOptions& options) = nullptr;   // sound and music volumes
    void (*CheckContent)(cOptions& options) = nullptr;            // content packages
    void (*SetXboxCompatibility)(bool on) = nullptr;              // "X360COMP=..." in the game state
    void (*InitKeyboardSetup)(LoadInterface& in) = nullptr;       // key bindings
    void (*SaveKeyboardSetup)(SaveInterface& out) = nullptr;
    void (*SaveRegistry)(const cOptions& options) = nullptr;      // video and start-up values
    void (*DefaultVideo)(cOptions& options, bool, bool) = nullptr;  // machine-class video defaults
    void (*ShellLanguage)(int languageCode) = nullptr;            // the language code of the shell
};

// One entry of the language table.
struct sLanguage {
    std::string m_ID;          // "english"
    int m_WindowsID = 0;       // 1033
    std::string m_Lockit;      // localisation table name
    std::string m_FontFolder;  // empty: the default fonts
    std::string m_VoiceFolder; // empty: "english"
};

// The options store: the "Options" table of the profile slot's sub-slot 0, with the key
// bindings in its "keyboardSetup" table.
//
// Keys of the "Options" table (all written by Save, each read by Init when present; a missing
// key keeps the current value): imperial, subtitle, hints, cameraShake, TargetIndicator,
// CockpitMode, waterDrops, markerAlpha, oldFilmEffect, masterVolume, musicVol, sfxVol,
// speechVol, rumbleOff, swapSticks, invertCameraY, invertPlaneY, swapMapSticks,
// XboxCompatibilityMode, ShowSafeArea, HardwareReported, ClanText, language (the language
// id), ScreenW, ScreenH, Fullscreen, VSync, FSAALevel, Gamma, Reflection, Clouds, Shadow,
// Foliage, MotionBlur, TextureDetail, ObjectDetail, ShaderModel, HDR, DownloadedContent and
// m_NewContent (arrays of texts). The gamma is written as "Gamma" and read from "Gamma", or
// from the older "GammaAdjust" when only that is present. The field of view is not a key.
class cOptions {
public:
    static constexpr float kDefaultFOV = 0.6981317f;  // 40 degrees

    cOptions();
    ~cOptions();
    cOptions(const cOptions&) = default;
    cOptions& operator=(const cOptions&) = default;

    void DefaultControlOptions();
    void DefaultGameOptions();
    void DefaultSoundOptions();
    void DefaultVideoOptions(bool keepResolution, bool keepDetail);
    // Every group's defaults (needs the renderer's display modes through the video hook).
    void LoadDefaults();

    void Init(LoadInterface& in);
    void Save(SaveInterface& out) const;

    // Through the profile slot's sub-slot 0; the callback runs exactly once, at once when the
    // save storage is unavailable or no slot is known.
    void LoadDirect(void (*callback)());
    void SaveDirect(void (*callback)());
    static void SetProfileSlot(const Orn::tString<char>& slot);
    static const Orn::tString<char>& GetProfileSlot();

    void TakeEffect();
    void SetSoundVolumes();
    void CheckContent();
    void SetXboxCompatibilityMode(bool on);
    bool NeedRestart(const cOptions& other) const;

    // Languages.
    const char* GetImpMetricName() const;
    static int GetLanguageCount();
    Orn::tString<char> GetLanguageID() const;
    Orn::tString<char> GetLanguageName() const;
    Orn::tString<char> GetLanguageFontPath() const;
    Orn::tString<char> GetLanguageVoiceDirName() const;
    void GetAllLanguages(Orn::cStringArray& ids) const;
    void ResolveLanguageID(const char* id);
    // The shell's language code of a language id: english 0, french 1, german 2, italian 3,
    // spanish 6; -1 for others.
    static int LanguageCode(const char* id);
    // Reads language descriptions (".lng"): entries of four tokens, the id, the Windows
    // language id, the localisation table name and the font folder ("" for none); replaces
    // the table when the whole text reads. The built-in table holds the five languages.
    static bool LoadLanguageText(const char* text);
    static void ResetLanguages();
    static const std::vector<sLanguage>& GetLanguages();

    static sOptionsHooks& Hooks();

    static const int m_MultiSampleTypes[];
    static const int m_MultiSampleTypeCount;
    static const int m_RenderWindowSizes[][2];
    static const int m_RenderWindowSizeCount;

    // Game.
    int m_LanguageIndex = 0;
    bool imperial = true;
    bool subtitle = false;
    int hints = 2;
    bool cameraShake = true;
    bool TargetIndicator = true;
    bool CockpitMode = true;
    bool waterDrops = true;
    float markerAlpha = 0.0f;
    int oldFilmEffect = 0;
    Orn::tString<char> ClanText;
    Orn::tString<char> m_PlayerName;
    Orn::tString<char> m_Version;
    // Sound.
    float masterVolume = 0.5f;
    float musicVol = 0.5f;
    float sfxVol = 0.5f;
    float speechVol = 0.5f;
    // Controls.
    bool rumbleOff = false;
    bool swapSticks = true;
    bool invertCameraY = true;
    bool invertPlaneY = false;
    bool swapMapSticks = true;
    bool m_SavedInputModifiers[4] = {true, true, false, true};
    bool XboxCompatibilityMode = false;
    bool ShowSafeArea = false;
    bool HardwareReported = false;
    // Video.
    int ScreenW = 640;
    int ScreenH = 480;
    bool Fullscreen = false;
    bool VSync = true;
    int FSAALevel = 0;
    int m_MultiSampleIndex = 0;
    int m_ResolutionIndex = 0;
    float Gamma = 0.0f;
    bool Reflection = true;
    bool Clouds = true;
    bool Shadow = true;
    bool Foliage = true;
    bool MotionBlur = true;
    int TextureDetail = 2;
    int ObjectDetail = 2;
    int ShaderModel = 3;
    bool m_HDR = true;
    bool m_LightingFlag = true;  // lighting in linear space (light colours on a 2.2 curve)
    float m_FOV = kDefaultFOV;
    // Content packages.
    std::vector<std::string> DownloadedContent;  // disabled packages
    std::vector<std::string> m_NewContent;

private:
    template <class Self, class Visit>
    static void ForEachKey(Self& self, Visit&& visit);
};

// The game's options store.
extern cOptions Options;
