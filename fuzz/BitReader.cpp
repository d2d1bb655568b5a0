// Reads a message-like sequence of fields from arbitrary bytes: the first byte picks the
// field kinds, the rest is the packet. Every read must stay inside the data.
#include "System/InputBuffer.h"

#include <cfloat>
#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const uint8_t plan = data[0];
    InputBuffer in(data + 1, size - 1);
    for (int round = 0; round < 64 && !in.HasError(); ++round) {
        const int kind = (plan + round) % 9;
        const int bits = 1 + (round * 7 + plan) % 32;
        switch (kind) {
        case 0: { unsigned int v; in.ReadUInt(&v, bits); break; }
        case 1: { int v; in.ReadSInt(&v, bits); break; }
        case 2: { bool v; in.ReadBool(&v); break; }
        case 3: { float v; in.ReadFloat(&v, (round & 1) != 0, (round & 2) != 0, (round & 4) ? FLT_MAX : 100.0f, bits); break; }
        case 4: { std::string s; in.ReadCString(s); break; }
        case 5: { char* s = in.ReadCharPtr(); delete[] s; break; }
        case 6: { unsigned short ids[8]; in.ReadUShortArray(ids, 8, bits % 17); break; }
        case 7: { float values[4]; in.ReadFloatArray(values, 4, true, true, 10.0f, 12); break; }
        default: { uint64_t id; in.ReadOnlineID(&id); break; }
        }
    }
    return 0;
}
