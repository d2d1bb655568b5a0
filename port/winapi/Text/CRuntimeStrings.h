#pragma once
// C-runtime string helpers of the layer.

#include "winapi/WinTypes.h"

namespace Carapace {
// Compares two zero-terminated texts byte by byte without regard to case (each unsigned byte
// lowered with tolower); returns the difference of the first differing lowered bytes, 0 when
// both end together. Neither argument may be null.
int stricmp(const char* left, const char* right);
int strnicmp(const char* left, const char* right, unsigned long count);
// Lowers the bytes in place; returns the text (a null pointer comes back as it came).
char* strlwr(char* text);
// Writes the value in decimal whatever the radix; returns the buffer.
char* itoa(int value, char* buffer, int radix);
// A process-lifetime UTF-16 copy of a 4-byte-unit wide text, shared by content; null or empty
// texts give an empty string.
const WCHAR* CarapaceGet2ByteFor4ByteString(const wchar_t* source);

// True when the application's version resource names Japan (region 14); nothing reads it.
extern uint32_t gCarapaceScriptCode;
void SetCarapaceScriptCodeFromVers();
} // namespace Carapace
