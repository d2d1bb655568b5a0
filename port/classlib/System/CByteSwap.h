#pragma once
// Applies per-record swap functions to Windows resource records, and pointer alignment.
#include <cstdint>

class CByteSwap {
 public:
  using SwapFunction = void* (*)(void* record, long parameter);
  static void ApplyTemplate(void* data, SwapFunction swap, long count, long parameter);
  static uint32_t GetLastTemplateSize() { return smLastTemplateSize; }
  static uint32_t GetBytesToAlign(const void* pointer, uint32_t alignment);
  static void* AlignPointerToSize(void* pointer, long fieldSize);

  static uint32_t smLastTemplateSize;
  static uint32_t smDefaultAlignment;
};
