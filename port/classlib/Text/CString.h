#pragma once
// The class library's text type: UTF-16 code units. Narrow text enters and leaves through an
// explicit encoding (by default CTextUtilities' default narrow encoding). Searches ignore case;
// ==, < and Compare do not.
#include "classlib/Text/CFormatArg.h"
#include "classlib/Text/CTextEncoding.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

class CMemBuffer;

// A file or folder name of up to 255 UTF-16 units.
struct HFSUniStr255 {
  uint16_t length = 0;
  char16_t unicode[255] = {};
};

// Location and length of a match, in units.
struct CFRange {
  long location = 0;
  long length = 0;
};

enum : uint32_t {
  kCFCompareCaseInsensitive = 1,
  kCFCompareBackwards = 4,
  kCFCompareAnchored = 8,
};

class CString {
 public:
  CString() = default;
  // Bytes in an encoding; length -1 reads up to the first zero byte; null gives an empty string.
  CString(const char* bytes, long length = -1, TextEncoding encoding = DefaultEncoding());
  CString(const char16_t* units, long count = -1);
  CString(const std::u16string& units);
  // A length-prefixed byte string (Str255 or shorter).
  CString(const unsigned char* pascal, TextEncoding encoding);
  explicit CString(char16_t unit);
  CString(char byte, TextEncoding encoding);
  explicit CString(const HFSUniStr255& name);
  explicit CString(long value);           // "%d"
  explicit CString(int value) : CString(long(value)) {}
  explicit CString(unsigned long value);  // "%u"
  explicit CString(unsigned int value) : CString((unsigned long)value) {}
  CString(const CString& other);
  CString& operator=(const CString& other);
  CString(CString&& other) noexcept;
  CString& operator=(CString&& other) noexcept;
  virtual ~CString();

  // Access.
  const std::u16string& GetText() const { return mString; }
  uint32_t GetLength() const { return uint32_t(mString.size()); }
  bool IsEmpty() const { return mString.empty(); }
  bool IsNotEmpty() const { return !mString.empty(); }
  char16_t GetAt(uint32_t index) const { return index < mString.size() ? mString[index] : 0; }
  char16_t operator[](int index) const { return GetAt(uint32_t(index)); }
  // Same value on every run for equal texts; 0 for an empty string.
  uint32_t GetHash() const;

  // Conversions out. Results live in the string's conversion storage until the next
  // conversion on the same string.
  const char* GetNarrow(TextEncoding encoding = DefaultEncoding()) const;
  const char* GetUTF8() const { return GetNarrow(kCFStringEncodingUTF8); }
  const char16_t* GetUTF16() const {
    return reinterpret_cast<const char16_t*>(GetNarrow(kCFStringEncodingUnicode));
  }
  const char* GetMacRoman() const { return GetNarrow(kCFStringEncodingMacRoman); }
  const char16_t* GetWide() const;
  uint32_t GetSizeForEncoding(TextEncoding encoding) const;
  void GetNarrowInBuffer(char* buffer, uint32_t size, TextEncoding encoding = DefaultEncoding()) const;
  void GetWideInBuffer(char16_t* buffer, uint32_t capacity) const;
  std::string GetStdString(TextEncoding encoding = DefaultEncoding()) const;
  void SetStdString(const std::string& text, TextEncoding encoding = DefaultEncoding());

  // Comparison: exact units.
  bool operator==(const CString& other) const { return mString == other.mString; }
  bool operator!=(const CString& other) const { return mString != other.mString; }
  bool operator<(const CString& other) const { return Compare(other) < 0; }
  int Compare(const CString& other) const;
  bool EqualNoCase(const CString& other) const { return CompareNoCase(other) == 0; }
  int CompareNoCase(const CString& other) const;

  // Search: ignores case.
  bool FindWithOptions(const CString& what, int start, uint32_t options, CFRange* range) const;
  long Find(const CString& what, int start = 0) const;
  long ReverseFind(const CString& what, int start = -1) const;
  bool Contains(const CString& what, bool ignoreCase = true) const;

  // Editing.
  CString& operator+=(const CString& other);
  CString operator+(const CString& other) const;
  void Insert(uint32_t index, const CString& other);
  void Replace(int start, int count, const CString& with);
  void Replace(const CString& what, const CString& with);
  void ReplaceAll(const CString& what, const CString& with);
  void Empty() { mString.clear(); }
  void MakeLower();
  void MakeUpper();
  CString GetLower() const;
  CString GetUpper() const;
  CString Mid(uint32_t start, long count = -1) const;
  CString Left(uint32_t count) const;
  CString Right(uint32_t count) const;
  void TrimLeft(char16_t unit);
  void TrimRight(char16_t unit);
  void TrimLeft(const CString& set);
  void TrimRight(const CString& set);
  void TrimAll(const CString& set);
  void TrimLeftCount(uint32_t count);
  void TrimRightCount(uint32_t count);

  // Numbers.
  int32_t GetSInt32Value() const;
  uint32_t GetUInt32Value() const { return uint32_t(GetSInt32Value()); }
  double GetDoubleValue() const;
  bool IsNumeric() const;
  void SetSInt32Value(long value) { Format("%i", value); }
  void SetUInt32Value(unsigned long value) { Format("%u", value); }
  void SetDoubleValue(double value) { Format("%f", value); }

  // Formatting: printf conversions and length modifiers (q included), positional arguments
  // (%2$d), %@ for a string, %S for UTF-16 text, %C for one UTF-16 unit, %s for narrow text
  // in the system encoding (UTF-8). Arguments are typed; any text argument serves %s, %S, %@.
  template <class... A>
  void Format(const char* format, const A&... a) {
    const std::array<CFormatArg, sizeof...(A)> args{CFormatArg(a)...};
    FormatArgs(format, CFormatArgs{args.data(), args.size()});
  }
  template <class... A>
  void Format(const CString& format, const A&... a) {
    const std::array<CFormatArg, sizeof...(A)> args{CFormatArg(a)...};
    FormatArgs(format, CFormatArgs{args.data(), args.size()});
  }
  template <class... A>
  void Format(const char16_t* format, const A&... a) {
    const std::array<CFormatArg, sizeof...(A)> args{CFormatArg(a)...};
    FormatArgs(format, CFormatArgs{args.data(), args.size()});
  }
  void FormatArgs(const char* format, const CFormatArgs& args);
  void FormatArgs(const CString& format, const CFormatArgs& args);
  void FormatArgs(const char16_t* format, const CFormatArgs& args);

  // Windows message-insert formatting: %1, %2!d!, %n, %%, "%.", "%!", "% ".
  void VFormatMessage(const CString& format, const CFormatArgs& args);
  long ReplaceFormatArg(long index, const CFormatArgs& args);

  static TextEncoding DefaultEncoding();
  static const char16_t kEmptyWChar2[1];

 private:
  void SetText(std::u16string text) { mString = std::move(text); }

  std::u16string mString;
  mutable CMemBuffer* mWideBuffer = nullptr;
  mutable CMemBuffer* mNarrowBuffer = nullptr;
  alignas(8) mutable char mShortBuffer[256] = {};
};

class CStringList : public std::vector<CString> {
 public:
  CString Join(const CString& separator) const;
};
