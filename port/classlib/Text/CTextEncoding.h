#pragma once
// Text encoding values (the Mac encoding numbers the callers pass) and the conversions between
// them and UTF-16. Mac Roman, UTF-8 and UTF-16 are converted here; other encodings go through
// iconv.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

using TextEncoding = uint32_t;

enum : TextEncoding {
  kTextEncodingMacRoman = 0,
  kTextEncodingMacJapanese = 1,
  kCFStringEncodingMacRoman = 0,
  kCFStringEncodingUnicode = 0x0100,       // host-order UTF-16, no byte-order mark
  kCFStringEncodingUTF16 = 0x0100,
  kCFStringEncodingUTF8 = 0x08000100,
  kCFStringEncodingUTF16BE = 0x10000100,
  kCFStringEncodingUTF16LE = 0x14000100,
  kCFStringEncodingUTF32 = 0x0c000100,
  kCFStringEncodingISOLatin1 = 0x0201,
  kCFStringEncodingWindowsLatin1 = 0x0500,
  kCFStringEncodingWindowsLatin2 = 0x0501,
  kCFStringEncodingWindowsCyrillic = 0x0502,
  kCFStringEncodingWindowsGreek = 0x0503,
  kCFStringEncodingASCII = 0x0600,
  kCFStringEncodingShiftJIS = 0x0A01,
  kCFStringEncodingDOSJapanese = 0x0421,
  kCFStringEncodingBig5 = 0x0A03,
  kCFStringEncodingEUC_KR = 0x0940,
  kCFStringEncodingGB_18030_2000 = 0x0632,
  kCFStringEncodingInvalidId = 0xFFFFFFFFu
};

class CTextEncoding {
 public:
  // Decodes bytes; false (and out emptied) when the bytes are invalid in the encoding or the
  // encoding is unknown.
  static bool Decode(const char* bytes, size_t count, TextEncoding encoding, std::u16string& out);

  // Encodes UTF-16 units; characters the encoding cannot represent become lossByte. When
  // boundaries is given it receives the output offset after each whole character, so that a
  // caller may cut the result between characters. False for an unknown encoding.
  static bool Encode(const char16_t* units, size_t count, TextEncoding encoding, std::string& out,
                     char lossByte = '?', std::vector<size_t>* boundaries = nullptr);

  static bool IsKnown(TextEncoding encoding);
};
