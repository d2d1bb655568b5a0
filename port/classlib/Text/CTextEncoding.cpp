#include "classlib/Text/CTextEncoding.h"

#include <iconv.h>

#include <cerrno>
#include <cstring>

namespace {

// Unicode values of Mac Roman bytes 0x80 to 0xFF.
const char16_t kMacRomanHigh[128] = {
    0x00C4, 0x00C5, 0x00C7, 0x00C9, 0x00D1, 0x00D6, 0x00DC, 0x00E1,
    0x00E0, 0x00E2, 0x00E4, 0x00E3, 0x00E5, 0x00E7, 0x00E9, 0x00E8,
    0x00EA, 0x00EB, 0x00ED, 0x00EC, 0x00EE, 0x00EF, 0x00F1, 0x00F3,
    0x00F2, 0x00F4, 0x00F6, 0x00F5, 0x00FA, 0x00F9, 0x00FB, 0x00FC,
    0x2020, 0x00B0, 0x00A2, 0x00A3, 0x00A7, 0x2022, 0x00B6, 0x00DF,
    0x00AE, 0x00A9, 0x2122, 0x00B4, 0x00A8, 0x2260, 0x00C6, 0x00D8,
    0x221E, 0x00B1, 0x2264, 0x2265, 0x00A5, 0x00B5, 0x2202, 0x2211,
    0x220F, 0x03C0, 0x222B, 0x00AA, 0x00BA, 0x03A9, 0x00E6, 0x00F8,
    0x00BF, 0x00A1, 0x00AC, 0x221A, 0x0192, 0x2248, 0x2206, 0x00AB,
    0x00BB, 0x2026, 0x00A0, 0x00C0, 0x00C3, 0x00D5, 0x0152, 0x0153,
    0x2013, 0x2014, 0x201C, 0x201D, 0x2018, 0x2019, 0x00F7, 0x25CA,
    0x00FF, 0x0178, 0x2044, 0x20AC, 0x2039, 0x203A, 0xFB01, 0xFB02,
    0x2021, 0x00B7, 0x201A, 0x201E, 0x2030, 0x00C2, 0x00CA, 0x00C1,
    0x00CB, 0x00C8, 0x00CD, 0x00CE, 0x00CF, 0x00CC, 0x00D3, 0x00D4,
    0xF8FF, 0x00D2, 0x00DA, 0x00DB, 0x00D9, 0x0131, 0x02C6, 0x02DC,
    0x00AF, 0x02D8, 0x02D9, 0x02DA, 0x00B8, 0x02DD, 0x02DB, 0x02C7,
};

const char* IconvName(TextEncoding e) {
  switch (e) {
    case kTextEncodingMacJapanese: return "SHIFT_JIS";
    case kCFStringEncodingISOLatin1: return "ISO-8859-1";
    case kCFStringEncodingWindowsLatin1: return "CP1252";
    case kCFStringEncodingWindowsLatin2: return "CP1250";
    case kCFStringEncodingWindowsCyrillic: return "CP1251";
    case kCFStringEncodingWindowsGreek: return "CP1253";
    case kCFStringEncodingShiftJIS: return "SHIFT_JIS";
    case kCFStringEncodingDOSJapanese: return "CP932";
    case kCFStringEncodingBig5: return "BIG5";
    case kCFStringEncodingEUC_KR: return "EUC-KR";
    case kCFStringEncodingGB_18030_2000: return "GB18030";
    default: return nullptr;
  }
}

bool IsHigh(char16_t u) { return u >= 0xD800 && u <= 0xDBFF; }
bool IsLow(char16_t u) { return u >= 0xDC00 && u <= 0xDFFF; }

void AppendCodePoint(std::u16string& out, uint32_t cp) {
  if (cp >= 0x10000) {
    cp -= 0x10000;
    out.push_back(char16_t(0xD800 + (cp >> 10)));
    out.push_back(char16_t(0xDC00 + (cp & 0x3FF)));
  } else {
    out.push_back(char16_t(cp));
  }
}

bool DecodeUTF8(const unsigned char* s, size_t n, std::u16string& out) {
  size_t i = 0;
  while (i < n) {
    const unsigned char b = s[i];
    if (b < 0x80) {
      out.push_back(b);
      ++i;
      continue;
    }
    int extra;
    uint32_t cp, min;
    if ((b & 0xE0) == 0xC0) { extra = 1; cp = b & 0x1F; min = 0x80; }
    else if ((b & 0xF0) == 0xE0) { extra = 2; cp = b & 0x0F; min = 0x800; }
    else if ((b & 0xF8) == 0xF0) { extra = 3; cp = b & 0x07; min = 0x10000; }
    else return false;
    if (n - i <= size_t(extra))
      return false;
    for (int k = 1; k <= extra; ++k) {
      if ((s[i + k] & 0xC0) != 0x80)
        return false;
      cp = (cp << 6) | (s[i + k] & 0x3F);
    }
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
      return false;
    AppendCodePoint(out, cp);
    i += size_t(extra) + 1;
  }
  return true;
}

bool DecodeIconv(const char* name, const char* bytes, size_t count, std::u16string& out) {
  iconv_t cd = iconv_open("UTF-16LE", name);
  if (cd == iconv_t(-1))
    return false;
  std::string buffer(count * 4 + 8, '\0');
  char* in = const_cast<char*>(bytes);
  size_t inLeft = count;
  char* dst = buffer.data();
  size_t dstLeft = buffer.size();
  const size_t r = iconv(cd, &in, &inLeft, &dst, &dstLeft);
  iconv_close(cd);
  if (r == size_t(-1) || inLeft != 0)
    return false;
  const size_t produced = buffer.size() - dstLeft;
  for (size_t i = 0; i + 1 < produced; i += 2)
    out.push_back(char16_t(uint8_t(buffer[i]) | (uint8_t(buffer[i + 1]) << 8)));
  return true;
}

}  // namespace

bool CTextEncoding::IsKnown(TextEncoding e) {
  switch (e) {
    case kCFStringEncodingMacRoman: case kCFStringEncodingUnicode: case kCFStringEncodingUTF8:
    case kCFStringEncodingUTF16BE: case kCFStringEncodingUTF16LE: case kCFStringEncodingUTF32:
    case kCFStringEncodingASCII:
      return true;
    default:
      return IconvName(e) != nullptr;
  }
}

bool CTextEncoding::Decode(const char* bytes, size_t count, TextEncoding e, std::u16string& out) {
  out.clear();
  if (count == 0)
    return IsKnown(e);
  const auto* s = reinterpret_cast<const unsigned char*>(bytes);
  bool ok = true;
  switch (e) {
    case kCFStringEncodingMacRoman:
      for (size_t i = 0; i < count; ++i)
        out.push_back(s[i] < 0x80 ? char16_t(s[i]) : kMacRomanHigh[s[i] - 0x80]);
      break;
    case kCFStringEncodingASCII:
      for (size_t i = 0; i < count && ok; ++i) {
        ok = s[i] < 0x80;
        out.push_back(s[i]);
      }
      break;
    case kCFStringEncodingUTF8:
      ok = DecodeUTF8(s, count, out);
      break;
    case kCFStringEncodingUnicode:
    case kCFStringEncodingUTF16LE:
    case kCFStringEncodingUTF16BE: {
      if (count % 2 != 0) { ok = false; break; }
      const bool big = e == kCFStringEncodingUTF16BE;
      for (size_t i = 0; i < count; i += 2)
        out.push_back(big ? char16_t((s[i] << 8) | s[i + 1]) : char16_t(s[i] | (s[i + 1] << 8)));
      break;
    }
    case kCFStringEncodingUTF32: {
      if (count % 4 != 0) { ok = false; break; }
      for (size_t i = 0; i < count && ok; i += 4) {
        const uint32_t cp = uint32_t(s[i]) | (uint32_t(s[i + 1]) << 8) | (uint32_t(s[i + 2]) << 16) |
                            (uint32_t(s[i + 3]) << 24);
        ok = cp <= 0x10FFFF && !(cp >= 0xD800 && cp <= 0xDFFF);
        AppendCodePoint(out, cp);
      }
      break;
    }
    default: {
      const char* name = IconvName(e);
      ok = name && DecodeIconv(name, bytes, count, out);
      break;
    }
  }
  if (!ok)
    out.clear();
  return ok;
}

bool CTextEncoding::Encode(const char16_t* units, size_t count, TextEncoding e, std::string& out,
                           char loss, std::vector<size_t>* boundaries) {
  out.clear();
  if (boundaries)
    boundaries->clear();
  if (!IsKnown(e))
    return false;
  const char* name = IconvName(e);
  iconv_t cd = name ? iconv_open(name, "UTF-16LE") : iconv_t(-1);
  if (name && cd == iconv_t(-1))
    return false;
  size_t i = 0;
  while (i < count) {
    // One character: a surrogate pair or a single unit.
    size_t len = (IsHigh(units[i]) && i + 1 < count && IsLow(units[i + 1])) ? 2 : 1;
    const char16_t u = units[i];
    uint32_t cp = len == 2 ? 0x10000 + ((uint32_t(u) - 0xD800) << 10) + (units[i + 1] - 0xDC00) : u;
    const bool lone = len == 1 && (IsHigh(u) || IsLow(u));
    switch (e) {
      case kCFStringEncodingMacRoman: {
        if (cp < 0x80) { out.push_back(char(cp)); break; }
        int found = -1;
        for (int k = 0; k < 128 && found < 0; ++k)
          if (kMacRomanHigh[k] == cp)
            found = k;
        out.push_back(found >= 0 ? char(0x80 + found) : loss);
        break;
      }
      case kCFStringEncodingASCII:
        out.push_back(cp < 0x80 ? char(cp) : loss);
        break;
      case kCFStringEncodingUTF8:
        if (lone) out.push_back(loss);
        else if (cp < 0x80) out.push_back(char(cp));
        else if (cp < 0x800) { out.push_back(char(0xC0 | (cp >> 6))); out.push_back(char(0x80 | (cp & 0x3F))); }
        else if (cp < 0x10000) {
          out.push_back(char(0xE0 | (cp >> 12)));
          out.push_back(char(0x80 | ((cp >> 6) & 0x3F)));
          out.push_back(char(0x80 | (cp & 0x3F)));
        } else {
          out.push_back(char(0xF0 | (cp >> 18)));
          out.push_back(char(0x80 | ((cp >> 12) & 0x3F)));
          out.push_back(char(0x80 | ((cp >> 6) & 0x3F)));
          out.push_back(char(0x80 | (cp & 0x3F)));
        }
        break;
      case kCFStringEncodingUnicode:
      case kCFStringEncodingUTF16LE:
      case kCFStringEncodingUTF16BE:
        for (size_t k = 0; k < len; ++k) {
          const char16_t w = units[i + k];
          if (e == kCFStringEncodingUTF16BE) { out.push_back(char(w >> 8)); out.push_back(char(w & 0xFF)); }
          else { out.push_back(char(w & 0xFF)); out.push_back(char(w >> 8)); }
        }
        break;
      case kCFStringEncodingUTF32:
        if (lone) cp = uint8_t(loss);
        for (int k = 0; k < 4; ++k)
          out.push_back(char((cp >> (8 * k)) & 0xFF));
        break;
      default: {
        char in[4];
        for (size_t k = 0; k < len; ++k) {
          in[2 * k] = char(units[i + k] & 0xFF);
          in[2 * k + 1] = char(units[i + k] >> 8);
        }
        char buf[16];
        char* src = in;
        size_t srcLeft = len * 2;
        char* dst = buf;
        size_t dstLeft = sizeof(buf);
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
        const size_t r = iconv(cd, &src, &srcLeft, &dst, &dstLeft);
        if (r == size_t(-1) || srcLeft != 0 || r > 0)
          out.push_back(loss);  // r > 0: iconv substituted an irreversible character
        else
          out.append(buf, sizeof(buf) - dstLeft);
        break;
      }
    }
    if (boundaries)
      boundaries->push_back(out.size());
    i += len;
  }
  if (name)
    iconv_close(cd);
  return true;
}
