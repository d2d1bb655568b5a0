#include "classlib/Text/CString.h"

#include "classlib/System/CMemBuffer.h"
#include "classlib/Text/CFormatter.h"
#include "classlib/Text/CTextUtilities.h"
#include "classlib/Text/CUnicodeCase.h"

#include <charconv>
#include <climits>
#include <cstring>
#include <vector>

const char16_t CString::kEmptyWChar2[1] = {0};

TextEncoding CString::DefaultEncoding() { return CTextUtilities::GetDefaultTextEncoding(); }

namespace {

std::u16string Lowered(const std::u16string& s) {
  std::u16string r(s);
  for (char16_t& c : r)
    c = CUnicodeCase::ToLower(c);
  return r;
}

// Index of the first match of what in text[from, to), ignoring case when asked; npos if none.
size_t Search(const std::u16string& text, const std::u16string& what, size_t from, size_t to,
              bool ignoreCase, bool backwards, bool anchored) {
  if (what.empty() || to > text.size() || from > to || to - from < what.size())
    return std::u16string::npos;
  auto matchAt = [&](size_t p) {
    for (size_t k = 0; k < what.size(); ++k) {
      const char16_t a = text[p + k], b = what[k];
      if (ignoreCase ? CUnicodeCase::Fold(a) != CUnicodeCase::Fold(b) : a != b)
        return false;
    }
    return true;
  };
  const size_t last = to - what.size();
  if (backwards) {
    for (size_t p = last + 1; p-- > from;) {
      if (matchAt(p))
        return p;
      if (anchored)
        break;
    }
    return std::u16string::npos;
  }
  for (size_t p = from; p <= last; ++p) {
    if (matchAt(p))
      return p;
    if (anchored)
      break;
  }
  return std::u16string::npos;
}

int Sign(int v) { return v < 0 ? -1 : (v > 0 ? 1 : 0); }

bool IsHexDigit(char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// The "%X" conversion of sscanf: whitespace, optional sign, optional 0x prefix, hex digits.
bool ScanHex(const char* s, uint32_t& value) {
  while (*s == ' ' || *s == '\t' || *s == '\n' || *s == '\r' || *s == '\v' || *s == '\f')
    ++s;
  bool negative = false;
  if (*s == '+' || *s == '-')
    negative = *s++ == '-';
  if (s[0] == '0' && (s[1] == 'x' || s[1] == 'X') && IsHexDigit(s[2]))
    s += 2;
  if (!IsHexDigit(*s))
    return false;
  uint32_t v = 0;
  for (; IsHexDigit(*s); ++s)
    v = v * 16 + uint32_t(*s <= '9' ? *s - '0' : (*s | 0x20) - 'a' + 10);
  value = negative ? uint32_t(0u - v) : v;
  return true;
}

}  // namespace

CString::CString(const char* bytes, long length, TextEncoding encoding) {
  if (!bytes)
    return;
  const size_t n = length < 0 ? std::strlen(bytes) : size_t(length);
  CTextEncoding::Decode(bytes, n, encoding, mString);
}

CString::CString(const char16_t* units, long count) {
  if (!units)
    return;
  if (count < 0)
    mString.assign(units);
  else
    mString.assign(units, size_t(count));
}

CString::CString(const std::u16string& units) : mString(units) {}

CString::CString(const unsigned char* pascal, TextEncoding encoding) {
  if (pascal)
    CTextEncoding::Decode(reinterpret_cast<const char*>(pascal + 1), pascal[0], encoding, mString);
}

CString::CString(char16_t unit) : mString(1, unit) {}

CString::CString(char byte, TextEncoding encoding) { CTextEncoding::Decode(&byte, 1, encoding, mString); }

CString::CString(const HFSUniStr255& name)
    : mString(name.unicode, name.length > 255 ? 255 : name.length) {}

CString::CString(long value) { Format("%d", value); }

CString::CString(unsigned long value) { Format("%u", value); }

CString::CString(const CString& other) : mString(other.mString) {}

CString& CString::operator=(const CString& other) {
  if (this != &other)
    mString = other.mString;
  return *this;
}

CString::CString(CString&& other) noexcept : mString(std::move(other.mString)) { other.mString.clear(); }

CString& CString::operator=(CString&& other) noexcept {
  if (this != &other) {
    mString = std::move(other.mString);
    other.mString.clear();
  }
  return *this;
}

CString::~CString() {
  delete mWideBuffer;
  delete mNarrowBuffer;
}

// FNV-1a over the units: the same on every run, unlike std::hash.
uint32_t CString::GetHash() const {
  if (mString.empty())
    return 0;
  uint32_t h = 2166136261u;
  for (char16_t c : mString) {
    h = (h ^ (c & 0xFF)) * 16777619u;
    h = (h ^ (c >> 8)) * 16777619u;
  }
  return h;
}

const char* CString::GetNarrow(TextEncoding encoding) const {
  if (mString.empty())
    return "";
  const uint32_t n = GetSizeForEncoding(encoding);
  if (n + 17 <= 255) {
    GetNarrowInBuffer(mShortBuffer, n + 16, encoding);
    return mShortBuffer;
  }
  if (!mNarrowBuffer) {
    mNarrowBuffer = new CMemBuffer(n + 17, 0);
    if (mNarrowBuffer->GetBufferSize() != n + 17)
      return "";
  } else if (!mNarrowBuffer->GrowBufferToSize(n + 17, true)) {
    return "";
  }
  char* data = static_cast<char*>(mNarrowBuffer->GetBufferData(0));
  GetNarrowInBuffer(data, n + 16, encoding);
  return data;
}

uint32_t CString::GetSizeForEncoding(TextEncoding encoding) const {
  if (mString.empty())
    return 0;
  std::string bytes;
  CTextEncoding::Encode(mString.data(), mString.size(), encoding, bytes);
  return uint32_t(bytes.size());
}

void CString::GetNarrowInBuffer(char* buffer, uint32_t size, TextEncoding encoding) const {
  if (!buffer || size == 0)
    return;
  if (mString.empty()) {
    buffer[0] = 0;
    return;
  }
  std::string bytes;
  std::vector<size_t> bounds;
  CTextEncoding::Encode(mString.data(), mString.size(), encoding, bytes, '?', &bounds);
  size_t fit = 0;
  for (size_t b : bounds) {
    if (b > size)
      break;
    fit = b;
  }
  std::memcpy(buffer, bytes.data(), fit);
  // Four zero bytes end the text in any encoding of up to four bytes a unit.
  for (size_t k = 0; k < 4 && fit + k < size; ++k)
    buffer[fit + k] = 0;
}

const char16_t* CString::GetWide() const {
  if (mString.empty())
    return kEmptyWChar2;
  const uint32_t c = GetLength() + 1;
  if (2 * c <= 255) {
    GetWideInBuffer(reinterpret_cast<char16_t*>(mShortBuffer), c);
    return reinterpret_cast<const char16_t*>(mShortBuffer);
  }
  if (!mWideBuffer) {
    mWideBuffer = new CMemBuffer(2 * c, 0);
    if (mWideBuffer->GetBufferSize() != 2 * c)
      return kEmptyWChar2;
  } else if (!mWideBuffer->GrowBufferToSize(2 * c, false)) {
    return kEmptyWChar2;
  }
  char16_t* data = static_cast<char16_t*>(mWideBuffer->GetBufferData(0));
  GetWideInBuffer(data, c);
  return data;
}

void CString::GetWideInBuffer(char16_t* buffer, uint32_t capacity) const {
  if (!buffer || capacity == 0)
    return;
  if (mString.empty()) {
    buffer[0] = 0;
    return;
  }
  const uint32_t n = GetLength() < capacity ? GetLength() : capacity;
  std::memcpy(buffer, mString.data(), n * sizeof(char16_t));
  if (GetLength() < capacity)
    buffer[n] = 0;
}

std::string CString::GetStdString(TextEncoding encoding) const { return std::string(GetNarrow(encoding)); }

void CString::SetStdString(const std::string& text, TextEncoding encoding) {
  const size_t zero = text.find('\0');
  const size_t n = zero == std::string::npos ? text.size() : zero;
  CTextEncoding::Decode(text.data(), n, encoding, mString);
}

int CString::Compare(const CString& other) const { return Sign(mString.compare(other.mString)); }

int CString::CompareNoCase(const CString& other) const {
  const size_t n = std::min(mString.size(), other.mString.size());
  for (size_t i = 0; i < n; ++i) {
    const char16_t a = CUnicodeCase::Fold(mString[i]), b = CUnicodeCase::Fold(other.mString[i]);
    if (a != b)
      return a < b ? -1 : 1;
  }
  return mString.size() == other.mString.size() ? 0 : (mString.size() < other.mString.size() ? -1 : 1);
}

bool CString::FindWithOptions(const CString& what, int start, uint32_t options, CFRange* range) const {
  if (range)
    *range = CFRange{};
  if (mString.empty() || uint32_t(start) > GetLength())
    return false;
  const size_t p = Search(mString, what.mString, size_t(start), mString.size(),
                          (options & kCFCompareCaseInsensitive) != 0, (options & kCFCompareBackwards) != 0,
                          (options & kCFCompareAnchored) != 0);
  if (p == std::u16string::npos)
    return false;
  if (range)
    *range = CFRange{long(p), long(what.mString.size())};
  return true;
}

long CString::Find(const CString& what, int start) const {
  CFRange r;
  return FindWithOptions(what, start, kCFCompareCaseInsensitive, &r) ? r.location : -1;
}

long CString::ReverseFind(const CString& what, int start) const {
  if (mString.empty())
    return -1;
  const size_t end = (start == -1 || uint32_t(start) >= GetLength()) ? mString.size() : size_t(start);
  const size_t p = Search(mString, what.mString, 0, end, true, true, false);
  return p == std::u16string::npos ? -1 : long(p);
}

bool CString::Contains(const CString& what, bool ignoreCase) const {
  if (mString.empty())
    return false;
  if (!ignoreCase)
    return Search(Lowered(mString), Lowered(what.mString), 0, mString.size(), false, false, false) !=
           std::u16string::npos;
  return Search(mString, what.mString, 0, mString.size(), true, false, false) != std::u16string::npos;
}

CString& CString::operator+=(const CString& other) {
  mString += other.mString;
  return *this;
}

CString CString::operator+(const CString& other) const {
  CString r(*this);
  r += other;
  return r;
}

void CString::Insert(uint32_t index, const CString& other) {
  if (other.mString.empty())
    return;
  if (mString.empty()) {
    mString = other.mString;
    return;
  }
  mString.insert(std::min<size_t>(index, mString.size()), other.mString);
}

void CString::Replace(int start, int count, const CString& with) {
  if (mString.empty() || start < 0 || count < 0 || size_t(start) > mString.size())
    return;
  mString.replace(size_t(start), size_t(count), with.mString);
}

void CString::Replace(const CString& what, const CString& with) {
  const long p = Find(what, 0);
  if (p >= 0)
    mString.replace(size_t(p), what.mString.size(), with.mString);
}

void CString::ReplaceAll(const CString& what, const CString& with) {
  if (mString.empty() || what.mString.empty())
    return;
  // A replacement that contains the search text would never end when rescanning from the
  // start; such a pair is replaced in one left-to-right pass instead.
  const bool rescan = Search(with.mString, what.mString, 0, with.mString.size(), true, false, false) ==
                      std::u16string::npos;
  size_t from = 0;
  for (;;) {
    const size_t p = Search(mString, what.mString, rescan ? 0 : from, mString.size(), true, false, false);
    if (p == std::u16string::npos)
      break;
    mString.replace(p, what.mString.size(), with.mString);
    from = p + with.mString.size();
  }
}

void CString::MakeLower() {
  for (char16_t& c : mString)
    c = CUnicodeCase::ToLower(c);
}

void CString::MakeUpper() {
  for (char16_t& c : mString)
    c = CUnicodeCase::ToUpper(c);
}

CString CString::GetLower() const {
  CString r(*this);
  r.MakeLower();
  return r;
}

CString CString::GetUpper() const {
  CString r(*this);
  r.MakeUpper();
  return r;
}

CString CString::Mid(uint32_t start, long count) const {
  if (mString.empty() || start > mString.size())
    return CString();
  size_t n = mString.size() - start;
  if (count >= 0 && uint64_t(start) + uint64_t(count) <= mString.size())
    n = size_t(count);
  return CString(mString.substr(start, n));
}

CString CString::Left(uint32_t count) const { return count < GetLength() ? Mid(0, long(count)) : *this; }

CString CString::Right(uint32_t count) const {
  return count < GetLength() ? Mid(GetLength() - count, -1) : *this;
}

void CString::TrimLeft(char16_t unit) {
  size_t k = 0;
  while (k < mString.size() && mString[k] == unit)
    ++k;
  mString.erase(0, k);
}

void CString::TrimRight(char16_t unit) {
  while (!mString.empty() && mString.back() == unit)
    mString.pop_back();
}

void CString::TrimLeft(const CString& set) {
  size_t k = 0;
  while (k < mString.size() && set.mString.find(mString[k]) != std::u16string::npos)
    ++k;
  mString.erase(0, k);
}

void CString::TrimRight(const CString& set) {
  while (!mString.empty() && set.mString.find(mString.back()) != std::u16string::npos)
    mString.pop_back();
}

void CString::TrimAll(const CString& set) {
  TrimLeft(set);
  TrimRight(set);
}

void CString::TrimLeftCount(uint32_t count) { mString.erase(0, std::min<size_t>(count, mString.size())); }

void CString::TrimRightCount(uint32_t count) {
  mString.resize(mString.size() - std::min<size_t>(count, mString.size()));
}

int32_t CString::GetSInt32Value() const {
  if (mString.empty())
    return 0;
  // Decimal: leading spaces, optional sign, digits; saturates at the 32-bit limits.
  size_t i = 0;
  while (i < mString.size() && (mString[i] == u' ' || mString[i] == u'\t'))
    ++i;
  bool negative = false;
  if (i < mString.size() && (mString[i] == u'+' || mString[i] == u'-'))
    negative = mString[i++] == u'-';
  int64_t v = 0;
  for (; i < mString.size() && mString[i] >= u'0' && mString[i] <= u'9'; ++i)
    if (v <= INT64_C(1) << 40)
      v = v * 10 + (mString[i] - u'0');
  if (negative)
    v = -v;
  if (v > INT32_MAX) v = INT32_MAX;
  if (v < INT32_MIN) v = INT32_MIN;
  if (v != 0)
    return int32_t(v);
  const char* narrow = GetNarrow(DefaultEncoding());
  uint32_t hex = 0;
  if (narrow[0] == '0' && narrow[1] == 'x' && ScanHex(narrow + 2, hex))
    return int32_t(hex);
  if (ScanHex(narrow, hex))
    return int32_t(hex);
  return 0;
}

double CString::GetDoubleValue() const {
  if (mString.empty())
    return 0.0;
  std::string ascii;
  size_t i = 0;
  while (i < mString.size() && (mString[i] == u' ' || mString[i] == u'\t'))
    ++i;
  if (i < mString.size() && mString[i] == u'+')
    ++i;
  for (; i < mString.size() && mString[i] < 0x80; ++i)
    ascii.push_back(char(mString[i]));
  double v = 0.0;
  const auto r = std::from_chars(ascii.data(), ascii.data() + ascii.size(), v, std::chars_format::general);
  return r.ec == std::errc() ? v : 0.0;
}

bool CString::IsNumeric() const {
  if (mString.empty())
    return false;
  size_t i = mString[0] == u'-' ? 1 : 0;
  for (; i < mString.size(); ++i)
    if (mString[i] >= 256 || mString[i] < u'0' || mString[i] > u'9')
      return false;
  return true;
}

void CString::FormatArgs(const char* format, const CFormatArgs& args) {
  if (!format) {
    mString.clear();
    return;
  }
  FormatArgs(CString(format, -1, DefaultEncoding()), args);
}

void CString::FormatArgs(const CString& format, const CFormatArgs& args) {
  std::u16string out;
  CFormatter::Format(out, format.mString.data(), format.mString.size(), args);
  mString = std::move(out);
}

void CString::FormatArgs(const char16_t* format, const CFormatArgs& args) {
  FormatArgs(CString(format, -1), args);
}

void CString::VFormatMessage(const CString& format, const CFormatArgs& args) {
  mString = format.mString;
  size_t position = 0;
  for (;;) {
    const size_t p = mString.find(u'%', position);
    if (p == std::u16string::npos)
      break;
    position = size_t(ReplaceFormatArg(long(p), args));
  }
}

long CString::ReplaceFormatArg(long index, const CFormatArgs& args) {
  const size_t p = size_t(index);
  const size_t n = mString.size();
  size_t i = p + 1;
  if (i >= n)
    return long(n);  // a "%" at the very end stays
  const char16_t c = mString[i];
  auto replace = [&](size_t end, const std::u16string& with) {
    mString.replace(p, end - p, with);
    return long(p + with.size());
  };
  auto formatArgument = [&](size_t number, const std::u16string& insertFormat) {
    if (number == 0 || number > args.count)
      return std::u16string();
    std::u16string out;
    const std::u16string format = u"%" + insertFormat;
    CFormatter::Format(out, format.data(), format.size(),
                       CFormatArgs{args.args + (number - 1), args.count - (number - 1)});
    return out;
  };
  if (c == u'%' || c == u' ' || c == u'.' || c == u'!')
    return replace(i + 1, std::u16string(1, c));
  if (c == u'n')
    return replace(i + 1, u"\r");
  if (c == u's')  // no argument slot precedes the first; the first argument is taken
    return replace(i + 1, formatArgument(1, u"S"));
  if (c >= u'0' && c <= u'9') {
    size_t number = 0;
    while (i < n && mString[i] >= u'0' && mString[i] <= u'9') {
      if (number < 100000)
        number = number * 10 + (mString[i] - u'0');
      ++i;
    }
    if (i < n && mString[i] == u'!') {
      const size_t close = mString.find(u'!', i + 1);
      const size_t end = close == std::u16string::npos ? n : close;
      const std::u16string insertFormat = mString.substr(i + 1, end - i - 1);
      return replace(close == std::u16string::npos ? n : close + 1, formatArgument(number, insertFormat));
    }
    return replace(i, formatArgument(number, u"S"));
  }
  return long(i + 1);  // an unknown insert is kept as it stands
}

CString CStringList::Join(const CString& separator) const {
  CString r;
  for (const CString& item : *this) {
    r += item;
    r += separator;
  }
  r.TrimRightCount(separator.GetLength());
  return r;
}
