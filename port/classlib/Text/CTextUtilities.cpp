#include "classlib/Text/CTextUtilities.h"

#include "classlib/Files/CFileUtilities.h"
#include "classlib/Text/CString.h"

#include <cstdio>
#include <cstring>
#include <string_view>
#include <vector>

TextEncoding CTextUtilities::smDefaultTextEncoding = kTextEncodingMacRoman;
TextEncoding CTextUtilities::smResourceTextEncoding = kTextEncodingMacRoman;

uint32_t CTextUtilities::wcslen_2(const char16_t* s) {
  if (!s)
    return 0;
  uint32_t n = 0;
  while (s[n])
    ++n;
  return n;
}

char16_t* CTextUtilities::wcscpy_2(char16_t* destination, const char16_t* source) {
  uint32_t i = 0;
  do {
    destination[i] = source[i];
  } while (source[i++]);
  return destination;
}

// Units are lower-cased the way the C library's tolower does in the "C" locale: only ASCII
// letters change.
static int LowerUnit(char16_t u) { return (u >= u'A' && u <= u'Z') ? u + 32 : u; }

int CTextUtilities::wcsicmp_2(const char16_t* a, const char16_t* b) {
  for (uint32_t i = 0;; ++i) {
    const int x = LowerUnit(a[i]);
    const int y = LowerUnit(b[i]);
    if (x != y || a[i] == 0)
      return x - y;
  }
}

uint32_t CTextUtilities::wcscspn(const char16_t* s, const char16_t* reject) {
  uint32_t n = 0;
  for (; s[n]; ++n)
    for (const char16_t* r = reject; *r; ++r)
      if (*r == s[n])
        return n;
  return n;
}

int CTextUtilities::Compare4ByteStrings(const uint32_t* a, const uint32_t* b, uint32_t count) {
  for (uint32_t i = 0; count == 0 || i < count; ++i) {
    if (a[i] != b[i])
      return a[i] < b[i] ? -1 : 1;
    if (a[i] == 0)
      return 0;
  }
  return 0;
}

char16_t* CTextUtilities::wcsncpy_2(char16_t* destination, const char16_t* source, uint32_t count) {
  CString(source, -1).GetWideInBuffer(destination, count);
  return destination;
}

// --- Windows formats ---

void CTextUtilities::ConvertFromMSWideFormatString(CString& format) {
  format.ReplaceAll(CString("I32"), CString());
  format.ReplaceAll(CString("I64"), CString("q"));
  std::u16string t = format.GetText();
  bool inside = false;
  for (char16_t& c : t) {
    if (!inside) {
      inside = c == u'%';
      continue;
    }
    const char16_t was = c;
    switch (c) {
      case u's': c = u'S'; break;
      case u'S': c = u's'; break;
      case u'c': c = u'C'; break;
      case u'C': c = u'c'; break;
      default: break;
    }
    if (std::u16string_view(u"%cCdiouxXeEfgGaAnpsS").find(was) != std::u16string_view::npos)
      inside = false;
  }
  format = CString(t);
}

int CTextUtilities::vswprintf_2(char16_t* destination, const char16_t* format, const CFormatArgs& args) {
  CString f(format, -1);
  ConvertFromMSWideFormatString(f);
  CString result;
  result.FormatArgs(f, args);
  char16_t work[128];
  result.GetWideInBuffer(work, 128);
  work[127] = 0;
  wcscpy_2(destination, work);
  return int(result.GetLength());
}

// --- localised strings ---

std::map<CString, CString> CTextUtilities::smStandardSubstitutions;

namespace {

using Table = std::map<CString, CString>;

std::map<CString, Table>& Tables() {
  static std::map<CString, Table> s_tables;
  return s_tables;
}

bool ReadQuoted(const std::string& line, size_t& i, std::string& out) {
  while (i < line.size() && line[i] != '"')
    ++i;
  if (i >= line.size())
    return false;
  ++i;
  out.clear();
  while (i < line.size() && line[i] != '"') {
    char c = line[i++];
    if (c == '\\' && i < line.size()) {
      c = line[i++];
      c = c == 'n' ? '\n' : (c == 't' ? '\t' : (c == 'r' ? '\r' : c));
    }
    out.push_back(c);
  }
  if (i >= line.size())
    return false;
  ++i;
  return true;
}


// Reads "key" = "value"; lines with \" \\ \n escapes; anything else is skipped.
void LoadStringsFile(const CString& table, Table& out) {
  CFile file = CFileUtilities::GetBundleResource(table, CString("strings"), CString());
  FILE* in = file.Exists() ? CFileUtilities::OpenStdioFile(file, "rb") : nullptr;
  if (!in)
    return;
  char line[4096];
  while (CFileUtilities::ReadLine(line, sizeof(line), in)) {
    const std::string text(line);
    size_t i = 0;
    std::string key, value;
    if (ReadQuoted(text, i, key) && ReadQuoted(text, i, value))
      out[CString(key.c_str(), -1, kCFStringEncodingUTF8)] = CString(value.c_str(), -1, kCFStringEncodingUTF8);
  }
  std::fclose(in);
}

const Table& TableNamed(const CString& name) {
  auto found = Tables().find(name);
  if (found == Tables().end()) {
    found = Tables().emplace(name, Table()).first;
    LoadStringsFile(name, found->second);
  }
  return found->second;
}

}  // namespace

void CTextUtilities::SetLocalisedString(const CString& table, const CString& key, const CString& value) {
  TableNamed(table);
  Tables()[table][key] = value;
}

void CTextUtilities::ResetLocalisedStrings() {
  Tables().clear();
  smStandardSubstitutions.clear();
}

void CTextUtilities::AddStandardSubstitution(const CString& key, const CString& replacement, bool wrap) {
  smStandardSubstitutions[wrap ? CString("<<") + key + CString(">>") : key] = replacement;
}

void CTextUtilities::ApplyStandardSubstitutions(CString& text) {
  for (const auto& [key, replacement] : smStandardSubstitutions)
    text.ReplaceAll(key, replacement);
}

CString CTextUtilities::GetLocalisedString(const CString& key, const CString& table) {
  const Table& t = TableNamed(table);
  const auto found = t.find(key);
  if (found == t.end() || found->second == CString("notfound"))
    return CString();
  CString result = found->second;
  if (result.IsNotEmpty())
    ApplyStandardSubstitutions(result);
  return result;
}

CString CTextUtilities::TableNameForStringList(int16_t id) {
  switch (id) {
    case 1000: return CString("Version");
    case 1001: return CString("URLs");
    case 1002: return CString("CriticalFiles");
    case 1003: return CString("CriticalFilesLoc");
    case 1004: return CString("GenericUI");
    case 1005: return CString("LangInfo");
    case 1006: return CString("GameUI");
    case 1007: return CString("LangNames");
    case 1008: return CString("Startup");
    case 1009: return CString("Tamsk");
    case 1010: return CString("TamskLang");
    case 1011: return CString("Debug");
    case 1012: return CString("LangNamesLoc");
    case 2004: return CString("Game");
    default: return CString(long(id));
  }
}

CString CTextUtilities::GetLocalisedIndStringFromStrings(int16_t listId, int16_t index) {
  return GetLocalisedString(CString(long(index)), TableNameForStringList(listId));
}

// Classic string-list resources do not exist here: past the tables, the answer is empty.
CString CTextUtilities::GetLocalisedIndString(int16_t listId, int16_t index) {
  return GetLocalisedIndStringFromStrings(listId, index);
}

void CTextUtilities::GetLocalisedIndString(unsigned char* pascal256, int16_t listId, int16_t index) {
  if (!pascal256)
    return;
  unsigned char(&out)[256] = *reinterpret_cast<unsigned char(*)[256]>(pascal256);
  out[0] = 0;
  const CString found = GetLocalisedIndStringFromStrings(listId, index);
  if (found.IsNotEmpty())
    CopyStringToStr255(found, out, smResourceTextEncoding);
}

CString CTextUtilities::LoadStringFromStringList(int16_t listId, int16_t index) {
  return GetLocalisedIndStringFromStrings(listId, index);
}

// --- other text services ---

bool CTextUtilities::MatchPattern(const CString& pattern, const CString& text, bool caseSensitive) {
  const std::u16string p = caseSensitive ? pattern.GetText() : pattern.GetLower().GetText();
  const std::u16string t = caseSensitive ? text.GetText() : text.GetLower().GetText();
  if (p.empty())
    return false;
  // ok[i][j]: P[i..] matches T[j..]. Computed backwards so that stars cost no backtracking.
  const size_t n = p.size(), m = t.size();
  std::vector<uint8_t> ok((n + 1) * (m + 1), 0);
  auto at = [&](size_t i, size_t j) -> uint8_t& { return ok[i * (m + 1) + j]; };
  at(n, m) = 1;
  for (size_t i = n; i-- > 0;)
    for (size_t j = m + 1; j-- > 0;) {
      if (j == m) {
        at(i, j) = 0;
      } else if (p[i] == u'*') {
        at(i, j) = at(i + 1, j + 1) || at(i, j + 1);
      } else {
        at(i, j) = p[i] == t[j] && at(i + 1, j + 1);
      }
    }
  return at(0, 0) != 0;
}

CString CTextUtilities::XMLEncodeString(const CString& text) {
  std::u16string out;
  for (char16_t c : text.GetText()) {
    switch (c) {
      case u'"': out += u"&quot;"; break;
      case u'&': out += u"&amp;"; break;
      case u'\'': out += u"&apos;"; break;
      case u'<': out += u"&lt;"; break;
      case u'>': out += u"&gt;"; break;
      default: out.push_back(c);
    }
  }
  return CString(out);
}

// The four bytes in memory order, read back as a native value (as the callers expect).
OSType CTextUtilities::GetOSTypeFromString(const CString& text) {
  unsigned char bytes[4] = {' ', ' ', ' ', ' '};
  const char* narrow = text.GetNarrow();
  for (size_t i = 0; i < 4 && narrow[i]; ++i)
    bytes[i] = static_cast<unsigned char>(narrow[i]);
  OSType value;
  std::memcpy(&value, bytes, 4);
  return value;
}

static bool CopyPascal(const CString& text, unsigned char* out, size_t size, TextEncoding encoding) {
  out[0] = 0;
  std::string bytes;
  if (!CTextEncoding::Encode(text.GetText().data(), text.GetLength(), encoding, bytes))
    return false;
  if (bytes.size() > size - 1)
    return false;
  out[0] = uint8_t(bytes.size());
  std::memcpy(out + 1, bytes.data(), bytes.size());
  return true;
}

bool CTextUtilities::CopyStringToStr255(const CString& text, unsigned char (&out)[256], TextEncoding encoding) {
  return CopyPascal(text, out, sizeof(out), encoding);
}

bool CTextUtilities::CopyStringToStr31(const CString& text, unsigned char (&out)[32], TextEncoding encoding) {
  return CopyPascal(text, out, sizeof(out), encoding);
}

bool CTextUtilities::CopyStringToStrFileName(const CString& text, unsigned char (&out)[64], TextEncoding encoding) {
  return CopyPascal(text, out, sizeof(out), encoding);
}

void CTextUtilities::CopyStringToHFSUniStr255(const CString& text, HFSUniStr255& out) {
  const uint32_t n = text.GetLength() > 255 ? 255 : text.GetLength();
  out.length = uint16_t(n);
  std::memcpy(out.unicode, text.GetText().data(), n * sizeof(char16_t));
}

void CTextUtilities::GetThemeTextDimensions(const CString&, CGSize& size, uint16_t, bool) {
  size.width = 0;
  size.height = 0;
}

int32_t CTextUtilities::GetThemeTextWidth(const CString&, uint16_t) { return 0; }
