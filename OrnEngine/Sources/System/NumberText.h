#pragma once

#include <string>

// Numbers in data and save text, always in the C locale whatever the process locale is, so a
// save written on one machine reads back bit for bit on another.
namespace Orn {

// "%d" reading: leading blanks, optional sign, digits; values beyond int saturate. With
// `whole` the text must hold nothing after the number. False when no number starts the text.
bool ParseIntC(const char* text, int& value, bool whole);
// "%f" reading (decimal or exponent forms; hexadecimal, infinities and NaN are refused).
bool ParseFloatC(const char* text, float& value, bool whole);
bool ParseDoubleC(const char* text, double& value, bool whole);
// printf formatting of one float in the C locale, e.g. "%.9g" (round-trips every float) or
// "%f". A non-finite value is written as 0.
std::string FormatFloatC(const char* format, double value);

} // namespace Orn
