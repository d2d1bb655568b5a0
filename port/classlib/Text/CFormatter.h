#pragma once
// The class library's printf-style formatter over typed arguments, producing UTF-16 text.
#include "classlib/Text/CFormatArg.h"

#include <cstddef>
#include <string>

class CFormatter {
 public:
  // Appends the formatted text to out. Unknown conversions are copied as they stand; a
  // missing argument formats as 0 or as empty text.
  static void Format(std::u16string& out, const char16_t* format, size_t length, const CFormatArgs& args);
};
