#pragma once
// A font: the LOGFONTW it was made from and the metrics measured for it. Fonts with height
// and width 0 are theme fonts (the system font); others are looked up by face name among the
// host's fonts. Measuring uses FreeType with DejaVu as the system face.

#include "winapi/Graphics/WinGDI.h"
#include "winapi/System/CHObject.h"

#include <string>

class CHFont : public CHObject {
public:
    explicit CHFont(const LOGFONTW* logFont);

    // Family number of a face name: 1 for an empty name, -1 when no family has it.
    static int16_t FindFontFamily(const std::u16string& name);
    void MeasureFont();

    bool IsThemeFont() const { return mThemeFont; }
    const LOGFONTW& GetLogFont() const { return mLogFont; }
    const TEXTMETRICW& GetMetrics() const { return mMetrics; }
    int16_t GetFamily() const { return mFamily; }
    uint32_t GetSize() const { return mSize; }
    uint32_t GetStyle() const { return mStyle; }
    uint32_t GetBaseWidth() const { return mBaseWidth; }
    uint32_t GetBaseHeight() const { return mBaseHeight; }

    // The system theme font's face name and size in points.
    static const char* GetThemeFontName();
    static uint32_t GetThemeFontSize();

private:
    bool mThemeFont = false;
    LOGFONTW mLogFont{};
    TEXTMETRICW mMetrics{};
    int16_t mFamily = -1;
    uint32_t mSize = 14;
    uint32_t mStyle = 0;
    uint32_t mBaseWidth = 0;
    uint32_t mBaseHeight = 0;
};

extern "C" HFONT CreateFontA(int height, int width, int escapement, int orientation, int weight, DWORD italic,
                             DWORD underline, DWORD strikeOut, DWORD charSet, DWORD outPrecision,
                             DWORD clipPrecision, DWORD quality, DWORD pitchAndFamily, LPCSTR faceName);
