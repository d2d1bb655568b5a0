#pragma once
// Static text services of the class library: the encoding settings, UTF-16 string functions
// (the standard wide functions use four-byte characters here), Windows format translation,
// localised strings, wildcard matching and XML escaping.
#include "classlib/Carbon/Graphics/CGraphicsTypes.h"
#include "classlib/System/MacTypes.h"
#include "classlib/Text/CTextEncoding.h"

#include "classlib/Text/CString.h"

#include <cstdint>
#include <map>

class CTextUtilities {
 public:
  // Encodings.
  static TextEncoding GetDefaultTextEncoding() { return smDefaultTextEncoding; }
  static void SetDefaultTextEncoding(TextEncoding encoding) { smDefaultTextEncoding = encoding; }
  static TextEncoding GetResourceTextEncoding() { return smResourceTextEncoding; }
  static void SetResourceTextEncoding(TextEncoding encoding) { smResourceTextEncoding = encoding; }
  static TextEncoding GetSourceCodeTextEncoding() { return kTextEncodingMacRoman; }

  // UTF-16 strings: zero-terminated runs of 16-bit units.
  static uint32_t wcslen_2(const char16_t* s);
  static char16_t* wcscpy_2(char16_t* destination, const char16_t* source);
  static int wcsicmp_2(const char16_t* a, const char16_t* b);
  static uint32_t wcscspn(const char16_t* s, const char16_t* reject);
  static int Compare4ByteStrings(const uint32_t* a, const uint32_t* b, uint32_t count);
  // Copies at most count units; terminates only when the source is shorter than count.
  static char16_t* wcsncpy_2(char16_t* destination, const char16_t* source, uint32_t count);

  // Windows wide printf: %s/%c read wide text there and narrow text here, so they swap with
  // %S/%C; I64 becomes q and I32 goes. At most 127 units and a terminator reach the
  // destination; the result is the full formatted length.
  static void ConvertFromMSWideFormatString(CString& format);
  template <class... A>
  static int swprintf_2(char16_t* destination, const char16_t* format, const A&... a) {
    const std::array<CFormatArg, sizeof...(A)> args{CFormatArg(a)...};
    return vswprintf_2(destination, format, CFormatArgs{args.data(), args.size()});
  }
  static int vswprintf_2(char16_t* destination, const char16_t* format, const CFormatArgs& args);

  // Localised strings: tables named by the string-list ids, read from "<table>.strings" files
  // ("key" = "value"; lines, UTF-8) in the application's resources folder, or registered.
  static void AddStandardSubstitution(const CString& key, const CString& replacement, bool wrap);
  static void ApplyStandardSubstitutions(CString& text);
  static CString GetLocalisedString(const CString& key, const CString& table);
  static CString GetLocalisedIndStringFromStrings(int16_t listId, int16_t index);
  static CString GetLocalisedIndString(int16_t listId, int16_t index);
  static void GetLocalisedIndString(unsigned char* pascal256, int16_t listId, int16_t index);
  static CString LoadStringFromStringList(int16_t listId, int16_t index);
  static CString TableNameForStringList(int16_t listId);
  static void SetLocalisedString(const CString& table, const CString& key, const CString& value);
  static void ResetLocalisedStrings();

  // A star stands for one or more units; there is no single-unit wildcard. An empty pattern
  // matches nothing.
  static bool MatchPattern(const CString& pattern, const CString& text, bool caseSensitive);
  static CString XMLEncodeString(const CString& text);
  static OSType GetOSTypeFromString(const CString& text);
  static bool CopyStringToStr255(const CString& text, unsigned char (&out)[256], TextEncoding encoding);
  static bool CopyStringToStr31(const CString& text, unsigned char (&out)[32], TextEncoding encoding);
  static bool CopyStringToStrFileName(const CString& text, unsigned char (&out)[64], TextEncoding encoding);
  static void CopyStringToHFSUniStr255(const CString& text, HFSUniStr255& out);
  // Theme fonts do not exist here: measuring fails, giving a zero size and width.
  static void GetThemeTextDimensions(const CString& text, CGSize& size, uint16_t fontId, bool wrap);
  static int32_t GetThemeTextWidth(const CString& text, uint16_t fontId);

  static std::map<CString, CString> smStandardSubstitutions;
  static TextEncoding smDefaultTextEncoding;
  static TextEncoding smResourceTextEncoding;
};
