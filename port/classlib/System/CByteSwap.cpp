#include "classlib/System/CByteSwap.h"

#include <cstdint>

uint32_t CByteSwap::smLastTemplateSize = 0;
uint32_t CByteSwap::smDefaultAlignment = 0;

void CByteSwap::ApplyTemplate(void* data, SwapFunction swap, long count, long parameter) {
  if (count <= 0 || !swap) {
    smLastTemplateSize = 0;
    return;
  }
  void* position = data;
  for (long i = 0; i < count; ++i)
    position = swap(position, parameter);
  smLastTemplateSize = uint32_t(static_cast<uint8_t*>(position) - static_cast<uint8_t*>(data));
}

uint32_t CByteSwap::GetBytesToAlign(const void* pointer, uint32_t alignment) {
  if (alignment == 0)
    return 0;
  const uintptr_t rest = reinterpret_cast<uintptr_t>(pointer) % alignment;
  return rest ? uint32_t(alignment - rest) : 0;
}

void* CByteSwap::AlignPointerToSize(void* pointer, long fieldSize) {
  const uint32_t alignment = uint32_t(fieldSize) < smDefaultAlignment ? uint32_t(fieldSize) : smDefaultAlignment;
  if (alignment == 0)
    return pointer;
  return static_cast<uint8_t*>(pointer) + GetBytesToAlign(pointer, alignment);
}
