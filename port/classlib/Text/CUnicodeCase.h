#pragma once
// Locale-free case mapping of UTF-16 units: ASCII, Latin-1, Latin Extended-A, Greek, Cyrillic
// and the fullwidth Latin letters. The same mapping on every run and every machine.

class CUnicodeCase {
 public:
  static char16_t ToLower(char16_t unit);
  static char16_t ToUpper(char16_t unit);
  // Folded form for comparisons that ignore case.
  static char16_t Fold(char16_t unit) { return ToLower(unit); }
};
