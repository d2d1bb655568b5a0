#include "winapi/Graphics/CHFont.h"

#include "classlib/Text/CString.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <dirent.h>
#include <mutex>
#include <string>
#include <vector>

namespace {

const char* const kFontFolders[] = {"/usr/share/fonts/truetype/dejavu", "/usr/share/fonts/truetype"};

struct Family {
    std::u16string name;       // family name, e.g. "DejaVu Sans"
    std::vector<std::u16string> fullNames; // "family style" of each face
    std::string regularFile;
};

struct FontCatalogue {
    std::once_flag once;
    FT_Library library = nullptr;
    std::vector<Family> families;
};

std::u16string Lower(const std::u16string& s)
{
    std::u16string out = s;
    for (char16_t& c : out)
        if (c >= u'A' && c <= u'Z')
            c = char16_t(c - u'A' + u'a');
    return out;
}

std::u16string WidenUtf8(const char* s)
{
    return CString(s ? s : "", -1, kCFStringEncodingUTF8).GetText();
}

// The faces of the font folders, grouped by family; read once per process.
FontCatalogue& Catalogue()
{
    static FontCatalogue* s_catalogue = new FontCatalogue;
    std::call_once(s_catalogue->once, [] {
        FontCatalogue& c = *s_catalogue;
        if (FT_Init_FreeType(&c.library) != 0) {
            c.library = nullptr;
            return;
        }
        for (const char* folder : kFontFolders) {
            DIR* dir = opendir(folder);
            if (!dir)
                continue;
            std::vector<std::string> files;
            while (dirent* entry = readdir(dir)) {
                const std::string name = entry->d_name;
                if (name.size() > 4 && name.compare(name.size() - 4, 4, ".ttf") == 0)
                    files.push_back(std::string(folder) + "/" + name);
            }
            closedir(dir);
            std::sort(files.begin(), files.end());
            for (const std::string& file : files) {
                FT_Face face = nullptr;
                if (FT_New_Face(c.library, file.c_str(), 0, &face) != 0)
                    continue;
                const std::u16string family = WidenUtf8(face->family_name);
                const std::u16string style = WidenUtf8(face->style_name);
                FT_Done_Face(face);
                Family* entry = nullptr;
                for (Family& f : c.families)
                    if (Lower(f.name) == Lower(family))
                        entry = &f;
                if (!entry) {
                    c.families.push_back(Family{family, {}, {}});
                    entry = &c.families.back();
                }
                entry->fullNames.push_back(family + u" " + style);
                if (entry->regularFile.empty() && (style == u"Book" || style == u"Regular"))
                    entry->regularFile = file;
            }
        }
    });
    return *s_catalogue;
}

int16_t LookUpFamily(const std::u16string& name)
{
    const std::u16string wanted = Lower(name);
    FontCatalogue& c = Catalogue();
    for (size_t i = 0; i < c.families.size(); ++i) {
        if (Lower(c.families[i].name) == wanted)
            return int16_t(i + 2);
        for (const std::u16string& full : c.families[i].fullNames)
            if (Lower(full) == wanted)
                return int16_t(i + 2);
    }
    return -1;
}

std::string FileOfFamily(int16_t family)
{
    FontCatalogue& c = Catalogue();
    // Family 1 (the application font) and theme fonts measure with the system face.
    if (family < 2 || size_t(family - 2) >= c.families.size() || c.families[size_t(family - 2)].regularFile.empty())
        for (const Family& f : c.families)
            if (Lower(f.name) == u"dejavu sans" && !f.regularFile.empty())
                return f.regularFile;
    if (family >= 2 && size_t(family - 2) < c.families.size())
        return c.families[size_t(family - 2)].regularFile;
    return {};
}

const char16_t kSample[] = u"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";

} // namespace

const char* CHFont::GetThemeFontName()
{
    return "DejaVu Sans";
}

uint32_t CHFont::GetThemeFontSize()
{
    return 13;
}

CHFont::CHFont(const LOGFONTW* logFont)
    : CHObject(kHandleFont)
{
    if (logFont)
        mLogFont = *logFont;
    if (mLogFont.lfHeight == 0 && mLogFont.lfWidth == 0) {
        mThemeFont = true;
        mFamily = int16_t(mLogFont.lfPitchAndFamily);
    }
    MeasureFont();
}

int16_t CHFont::FindFontFamily(const std::u16string& name)
{
    if (name.empty())
        return 1;
    int16_t family = LookUpFamily(name);
    if (family != -1)
        return family;
    family = LookUpFamily(name + u" Bold");
    if (family != -1)
        return family;
    return LookUpFamily(name + u" Italic");
}

void CHFont::MeasureFont()
{
    if (mThemeFont) {
        const std::u16string face = WidenUtf8(GetThemeFontName());
        const size_t n = std::min<size_t>(face.size(), 31);
        std::copy(face.begin(), face.begin() + long(n), mLogFont.lfFaceName);
        mLogFont.lfFaceName[n] = 0;
        mLogFont.lfHeight = LONG(std::ceil(float(GetThemeFontSize()) * 0.75f));
    } else {
        std::u16string face;
        for (size_t i = 0; i < 32 && mLogFont.lfFaceName[i]; ++i)
            face.push_back(mLogFont.lfFaceName[i]);
        mFamily = FindFontFamily(face);
    }
    FontCatalogue& c = Catalogue();
    const std::string file = FileOfFamily(mThemeFont ? 0 : mFamily);
    FT_Face ftFace = nullptr;
    if (!c.library || file.empty() || FT_New_Face(c.library, file.c_str(), 0, &ftFace) != 0)
        return; // size and style keep 14 and 0, the metrics stay zero
    mSize = mLogFont.lfHeight ? uint32_t(float(std::abs(mLogFont.lfHeight)) * 1.3333334f) : 14;
    mStyle = mLogFont.lfItalic ? 2 : 0;
    // Sizes are points at 72 dots per inch: one point is one pixel.
    FT_Set_Char_Size(ftFace, 0, FT_F26Dot6(mSize) * 64, 72, 72);
    const FT_Size_Metrics& m = ftFace->size->metrics;
    const long ascent = (m.ascender + 63) >> 6;
    const long descent = std::labs(m.descender) >> 6;
    const long leading = std::max<long>(0, (m.height >> 6) - ascent - descent);
    long widest = m.max_advance >> 6;
    long width = 0;
    for (const char16_t* p = kSample; *p; ++p)
        if (FT_Load_Char(ftFace, FT_ULong(*p), FT_LOAD_DEFAULT) == 0)
            width += ftFace->glyph->advance.x >> 6;
    FT_Done_Face(ftFace);
    mMetrics = TEXTMETRICW{};
    mMetrics.tmAscent = LONG(ascent);
    mMetrics.tmDescent = LONG(descent);
    mMetrics.tmHeight = mMetrics.tmAscent + mMetrics.tmDescent;
    mMetrics.tmInternalLeading = LONG(leading);
    mMetrics.tmAveCharWidth = LONG(width / 52);
    mMetrics.tmMaxCharWidth = LONG(widest);
    mBaseWidth = uint32_t((width / 26 + 1) / 2);
    mBaseHeight = uint32_t(mMetrics.tmHeight + 2);
}

extern "C" HFONT CreateFontA(int height, int width, int escapement, int orientation, int weight, DWORD italic,
                             DWORD underline, DWORD strikeOut, DWORD charSet, DWORD outPrecision,
                             DWORD clipPrecision, DWORD quality, DWORD pitchAndFamily, LPCSTR faceName)
{
    LOGFONTW lf{};
    lf.lfHeight = height;
    lf.lfWidth = width;
    lf.lfEscapement = escapement;
    lf.lfOrientation = orientation;
    lf.lfWeight = weight;
    lf.lfItalic = BYTE(italic);
    lf.lfUnderline = BYTE(underline);
    lf.lfStrikeOut = BYTE(strikeOut);
    lf.lfCharSet = BYTE(charSet);
    lf.lfOutPrecision = BYTE(outPrecision);
    lf.lfClipPrecision = BYTE(clipPrecision);
    lf.lfQuality = BYTE(quality);
    lf.lfPitchAndFamily = BYTE(pitchAndFamily);
    const std::u16string face = CString(faceName ? faceName : "").GetText();
    const size_t n = std::min<size_t>(face.size(), 31);
    std::copy(face.begin(), face.begin() + long(n), lf.lfFaceName);
    lf.lfFaceName[n] = 0;
    return reinterpret_cast<HFONT>(new CHFont(&lf));
}
