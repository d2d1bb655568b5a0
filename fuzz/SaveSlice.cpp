// Decodes arbitrary bytes as a stored save sub-slot.
#include "System/cLoadSave.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string text;
    if (Orn::cLoadSave::DecodeSlices(data, size, text) && text.size() > Orn::cLoadSave::kMaxTextSize)
        __builtin_trap();
    return 0;
}
