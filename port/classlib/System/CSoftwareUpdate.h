#pragma once
// The user-agent text describing product, system and hardware.
#include "classlib/Text/CString.h"

#include <cstdint>

class CDisplayRef;

class CSoftwareUpdate {
 public:
  // "%s%s (%s; %s; %s%s)": product, "/version", system, processor GHz or MHz, memory GB or
  // MB, and with graphics facts "; <VRAM MB>; <renderer>".
  static CString BuildUserAgent(const CString& product, const CString& version, const CString* renderer = nullptr,
                                uint32_t vramBytes = 0);
  // The same with the graphics facts of a display: its renderer and video memory. Null: no
  // graphics part.
  static CString BuildUserAgent(const CString& product, const CString& version, CDisplayRef* display);
  // The same from explicit machine facts (the system text, MHz and bytes of memory).
  static CString BuildUserAgent(const CString& product, const CString& version, const CString& system, uint32_t mhz,
                                uint64_t memoryBytes, const CString* renderer, uint32_t vramBytes);
  // A value in thousandths printed "%.3f" in single precision, trailing zeros removed.
  static CString FormatScaled(float value);
};
