#include "classlib/Text/CFormatter.h"

#include "classlib/Text/CString.h"
#include "classlib/Text/CTextEncoding.h"

#include <cstdio>
#include <cstring>

int64_t CFormatArg::AsSigned() const {
  switch (mKind) {
    case kSigned: return mSigned;
    case kUnsigned: return int64_t(mUnsigned);
    case kDouble: return int64_t(mDouble);
    case kPointer: return int64_t(reinterpret_cast<uintptr_t>(mPointer));
    default: return 0;
  }
}

uint64_t CFormatArg::AsUnsigned() const {
  switch (mKind) {
    case kSigned:
      return mSize >= 8 ? uint64_t(mSigned) : uint64_t(mSigned) & ((uint64_t(1) << (8 * mSize)) - 1);
    case kUnsigned: return mUnsigned;
    case kDouble: return uint64_t(int64_t(mDouble));
    case kPointer: return uint64_t(reinterpret_cast<uintptr_t>(mPointer));
    default: return 0;
  }
}

double CFormatArg::AsDouble() const {
  switch (mKind) {
    case kSigned: return double(mSigned);
    case kUnsigned: return double(mUnsigned);
    case kDouble: return mDouble;
    default: return 0.0;
  }
}

const void* CFormatArg::AsPointer() const {
  switch (mKind) {
    case kPointer: return mPointer;
    case kNarrow: return mNarrow;
    case kWide: return mWide;
    case kString: return mString;
    default: return nullptr;
  }
}

namespace {

struct Conversion {
  std::string flags;
  int width = -1;
  int precision = -1;
  bool leftAlign = false;
  std::string length;  // hh, h, l, ll, q, L, j, z, t
  char16_t conversion = 0;
};

void AppendAscii(std::u16string& out, const char* s) {
  while (*s)
    out.push_back(char16_t(uint8_t(*s++)));
}

// Text of any text argument; a number prints nothing.
std::u16string TextOf(const CFormatArg* a, bool narrowDefault) {
  std::u16string text;
  if (!a)
    return text;
  if (const char* n = a->AsNarrow()) {
    // Narrow text is in the system encoding; bytes that are not UTF-8 fall back to Mac Roman.
    if (!CTextEncoding::Decode(n, std::strlen(n), kCFStringEncodingUTF8, text))
      CTextEncoding::Decode(n, std::strlen(n), kCFStringEncodingMacRoman, text);
    return text;
  }
  if (const char16_t* w = a->AsWide()) {
    while (*w)
      text.push_back(*w++);
    return text;
  }
  if (const CString* s = a->AsString())
    return s->GetText();
  if (a->GetKind() == CFormatArg::kPointer && !a->AsPointer())
    return u"(null)";
  (void)narrowDefault;
  return text;
}

void Pad(std::u16string& out, const std::u16string& body, const Conversion& s) {
  const int pad = s.width > int(body.size()) ? s.width - int(body.size()) : 0;
  if (!s.leftAlign)
    out.append(size_t(pad), u' ');
  out += body;
  if (s.leftAlign)
    out.append(size_t(pad), u' ');
}

uint64_t TruncateUnsigned(uint64_t v, const std::string& length) {
  if (length == "hh") return uint8_t(v);
  if (length == "h") return uint16_t(v);
  return v;
}

int64_t TruncateSigned(int64_t v, const std::string& length) {
  if (length == "hh") return int8_t(v);
  if (length == "h") return int16_t(v);
  return v;
}

void FormatOne(std::u16string& out, const Conversion& s, const CFormatArg* a) {
  char pattern[64];
  char buf[512];
  const std::string prec = s.precision >= 0 ? "." + std::to_string(s.precision) : "";
  const std::string width = s.width >= 0 ? std::to_string(s.width) : "";
  const std::string head = "%" + s.flags + (s.leftAlign ? "-" : "") + width + prec;
  switch (s.conversion) {
    case u'd': case u'i': {
      std::snprintf(pattern, sizeof(pattern), "%slld", head.c_str());
      std::snprintf(buf, sizeof(buf), pattern, (long long)TruncateSigned(a ? a->AsSigned() : 0, s.length));
      AppendAscii(out, buf);
      return;
    }
    case u'u': case u'x': case u'X': case u'o': {
      std::snprintf(pattern, sizeof(pattern), "%sll%c", head.c_str(), char(s.conversion));
      std::snprintf(buf, sizeof(buf), pattern,
                    (unsigned long long)TruncateUnsigned(a ? a->AsUnsigned() : 0, s.length));
      AppendAscii(out, buf);
      return;
    }
    case u'f': case u'F': case u'e': case u'E': case u'g': case u'G': case u'a': case u'A': {
      std::snprintf(pattern, sizeof(pattern), "%s%c", head.c_str(), char(s.conversion));
      std::snprintf(buf, sizeof(buf), pattern, a ? a->AsDouble() : 0.0);
      AppendAscii(out, buf);
      return;
    }
    case u'p': {
      std::snprintf(buf, sizeof(buf), "0x%llx",
                    (unsigned long long)reinterpret_cast<uintptr_t>(a ? a->AsPointer() : nullptr));
      Pad(out, std::u16string(buf, buf + std::strlen(buf)), s);
      return;
    }
    case u'c': case u'C': {
      std::u16string one;
      if (a) {
        const uint64_t v = a->AsUnsigned();
        if (s.conversion == u'c' && v >= 0x80 && v < 0x100) {
          // One byte in the system encoding's lower half; others as Mac Roman.
          const char byte = char(v);
          CTextEncoding::Decode(&byte, 1, kCFStringEncodingMacRoman, one);
        } else {
          one.push_back(char16_t(v));
        }
      }
      Pad(out, one, s);
      return;
    }
    case u's': case u'S': case u'@': {
      std::u16string text = TextOf(a, s.conversion == u's');
      if (s.precision >= 0 && size_t(s.precision) < text.size())
        text.resize(size_t(s.precision));
      Pad(out, text, s);
      return;
    }
    default:
      return;
  }
}

bool IsDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

}  // namespace

void CFormatter::Format(std::u16string& out, const char16_t* f, size_t n, const CFormatArgs& args) {
  size_t next = 0;  // next sequential argument
  auto take = [&](long positional) -> const CFormatArg* {
    const size_t index = positional > 0 ? size_t(positional - 1) : next++;
    return index < args.count ? &args.args[index] : nullptr;
  };
  size_t i = 0;
  while (i < n) {
    if (f[i] != u'%') {
      out.push_back(f[i++]);
      continue;
    }
    const size_t start = i++;
    if (i < n && f[i] == u'%') {
      out.push_back(u'%');
      ++i;
      continue;
    }
    Conversion s;
    long positional = 0;
    // Positional argument: digits followed by '$'.
    size_t j = i;
    long number = 0;
    while (j < n && IsDigit(f[j]) && number < 100000)
      number = number * 10 + (f[j++] - u'0');
    if (j > i && j < n && f[j] == u'$') {
      positional = number;
      i = j + 1;
    }
    for (; i < n; ++i) {
      const char16_t c = f[i];
      if (c == u'-') s.leftAlign = true;
      else if (c == u'+' || c == u' ' || c == u'#' || c == u'0') s.flags.push_back(char(c));
      else if (c == u'\'') {}
      else break;
    }
    if (i < n && f[i] == u'*') {
      ++i;
      const CFormatArg* w = take(0);
      const int64_t v = w ? w->AsSigned() : 0;
      if (v < 0) { s.leftAlign = true; s.width = int(-v > 4096 ? 4096 : -v); }
      else s.width = int(v > 4096 ? 4096 : v);
    } else {
      int w = 0;
      bool any = false;
      while (i < n && IsDigit(f[i])) {
        if (w < 4096) w = w * 10 + (f[i] - u'0');
        ++i;
        any = true;
      }
      if (any) s.width = w > 4096 ? 4096 : w;
    }
    if (i < n && f[i] == u'.') {
      ++i;
      if (i < n && f[i] == u'*') {
        ++i;
        const CFormatArg* p = take(0);
        const int64_t v = p ? p->AsSigned() : 0;
        s.precision = v < 0 ? -1 : int(v > 4096 ? 4096 : v);
      } else {
        int p = 0;
        while (i < n && IsDigit(f[i])) { p = p < 4096 ? p * 10 + (f[i] - u'0') : p; ++i; }
        s.precision = p > 4096 ? 4096 : p;
      }
    }
    while (i < n && (f[i] == u'h' || f[i] == u'l' || f[i] == u'q' || f[i] == u'L' || f[i] == u'j' ||
                     f[i] == u'z' || f[i] == u't'))
      s.length.push_back(char(f[i++]));
    if (i >= n) {
      out.append(f + start, f + n);
      break;
    }
    s.conversion = f[i++];
    switch (s.conversion) {
      case u'd': case u'i': case u'u': case u'x': case u'X': case u'o': case u'f': case u'F':
      case u'e': case u'E': case u'g': case u'G': case u'a': case u'A': case u'p': case u'c':
      case u'C': case u's': case u'S': case u'@':
        FormatOne(out, s, take(positional));
        break;
      case u'n':
        take(positional);  // never writes through an argument
        break;
      default:
        out.append(f + start, f + i);
        break;
    }
  }
}
