#include "classlib/Text/CUnicodeCase.h"

char16_t CUnicodeCase::ToLower(char16_t c) {
  if (c < 0x80)
    return (c >= u'A' && c <= u'Z') ? char16_t(c + 32) : c;
  if (c >= 0xC0 && c <= 0xDE && c != 0xD7)
    return char16_t(c + 32);
  if (c >= 0x100 && c <= 0x137)
    return char16_t(c | 1);
  if (c >= 0x139 && c <= 0x148)
    return (c & 1) ? char16_t(c + 1) : c;
  if (c >= 0x14A && c <= 0x177)
    return char16_t(c | 1);
  if (c == 0x178)
    return 0xFF;
  if (c >= 0x179 && c <= 0x17E)
    return (c & 1) ? char16_t(c + 1) : c;
  if (c >= 0x391 && c <= 0x3AB && c != 0x3A2)
    return char16_t(c + 32);
  if (c >= 0x400 && c <= 0x40F)
    return char16_t(c + 80);
  if (c >= 0x410 && c <= 0x42F)
    return char16_t(c + 32);
  if (c >= 0xFF21 && c <= 0xFF3A)
    return char16_t(c + 32);
  return c;
}

char16_t CUnicodeCase::ToUpper(char16_t c) {
  if (c < 0x80)
    return (c >= u'a' && c <= u'z') ? char16_t(c - 32) : c;
  if (c >= 0xE0 && c <= 0xFE && c != 0xF7)
    return char16_t(c - 32);
  if (c == 0xFF)
    return 0x178;
  if (c >= 0x100 && c <= 0x137)
    return char16_t(c & ~1u);
  if (c >= 0x139 && c <= 0x148)
    return (c & 1) ? c : char16_t(c - 1);
  if (c >= 0x14A && c <= 0x177)
    return char16_t(c & ~1u);
  if (c >= 0x179 && c <= 0x17E)
    return (c & 1) ? c : char16_t(c - 1);
  if (c >= 0x3B1 && c <= 0x3CB && c != 0x3C2)
    return char16_t(c - 32);
  if (c >= 0x450 && c <= 0x45F)
    return char16_t(c - 80);
  if (c >= 0x430 && c <= 0x44F)
    return char16_t(c - 32);
  if (c >= 0xFF41 && c <= 0xFF5A)
    return char16_t(c - 32);
  return c;
}
