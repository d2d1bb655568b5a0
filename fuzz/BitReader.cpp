// Reads a sequence of fields from a packet, as a message handler would. The sequence comes from
// the input's tail (one kind and one parameter byte a step), the packet from what is left in
// front, so the fuzzer varies both. Every read must stay inside the packet, and each plain field
// must equal what a simple reference reader finds at the same bit position; once the error flag
// is set every read yields zeros.
#include "System/InputBuffer.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <cfloat>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Bit i of the stream is bit i % 8 of byte i / 8; fields are least significant bit first.
struct Reference {
    const std::vector<uint8_t>& bytes;
    size_t pos = 0;
    bool error = false;

    uint64_t Get(int bits)
    {
        if (error || pos + size_t(bits) > bytes.size() * 8) {
            error = true;
            return 0;
        }
        uint64_t value = 0;
        for (int i = 0; i < bits; ++i, ++pos)
            value |= uint64_t((bytes[pos >> 3] >> (pos & 7)) & 1) << i;
        return value;
    }
    // A text: 8-bit length, then that many characters, all there or none taken.
    bool Text(std::string& out)
    {
        out.clear();
        const size_t length = size_t(Get(8));
        if (error || pos + length * 8 > bytes.size() * 8) {
            error = true;
            return false;
        }
        for (size_t i = 0; i < length; ++i)
            out.push_back(char(Get(8)));
        return true;
    }
};

void Check(bool holds)
{
    if (!holds)
        __builtin_trap();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzedDataProvider input(data, size);
    const int steps = input.ConsumeIntegralInRange<int>(0, 64);
    std::vector<uint8_t> ops;
    for (int i = 0; i < steps && input.remaining_bytes() > 0; ++i) {
        ops.push_back(input.ConsumeIntegral<uint8_t>());
        ops.push_back(input.ConsumeIntegral<uint8_t>());
    }
    // A private copy, so that a read past the packet is a read past this allocation.
    const std::vector<uint8_t> packet = input.ConsumeRemainingBytes<uint8_t>();
    InputBuffer in(packet.data(), packet.size());
    Reference ref{packet};

    for (size_t i = 0; i + 1 < ops.size(); i += 2) {
        const uint8_t kind = ops[i] % 13;
        const uint8_t param = ops[i + 1];
        const bool erroredBefore = in.HasError();
        // The reference follows the buffer's position; kinds it does not model leave it behind.
        ref.pos = in.GetBitsUsed();
        ref.error = erroredBefore;
        bool modelled = true;
        switch (kind) {
        case 0: {
            const int bits = 1 + param % 32;
            unsigned int v = 0xDEADBEEFu;
            in.ReadUInt(&v, bits);
            const uint64_t expected = ref.Get(bits);
            Check(v == expected);
            break;
        }
        case 1: {
            const int bits = 1 + param % 32;
            int v = 0x5A5A5A5A;
            in.ReadSInt(&v, bits);
            uint64_t raw = ref.Get(bits);
            if (bits < 64 && ((raw >> (bits - 1)) & 1))
                raw |= ~((uint64_t(1) << bits) - 1);
            Check(v == int(int64_t(raw)));
            break;
        }
        case 2: {
            bool v = true;
            in.ReadBool(&v);
            const bool expected = ref.Get(1) != 0;
            Check(v == expected);
            break;
        }
        case 3: {
            float v = 1.0f;
            const int bits = 1 + param % 32;
            const float range = (param & 0x40) ? FLT_MAX : 100.0f;
            in.ReadFloat(&v, (param & 0x20) != 0, (param & 0x80) != 0, range, bits);
            Check(std::isfinite(v));
            if (erroredBefore)
                Check(v == 0.0f);
            modelled = false;
            break;
        }
        case 4: {
            std::string s = "x";
            in.ReadCString(s);
            std::string expected;
            ref.Text(expected);
            Check(s == expected);
            break;
        }
        case 5: {
            char* s = in.ReadCharPtr();
            Check(s != nullptr);
            std::string expected;
            ref.Text(expected);
            Check(std::string(s) == expected.substr(0, expected.find('\0')));
            delete[] s;
            break;
        }
        case 6: {
            const unsigned int count = param % 9;
            const int bits = 1 + (param >> 4);
            unsigned short ids[8] = {};
            in.ReadUShortArray(ids, count, bits);
            for (unsigned int k = 0; k < count; ++k)
                Check(ids[k] < (1u << bits) && (!in.HasError() || ids[k] == 0));
            modelled = false;
            break;
        }
        case 7: {
            float values[4];
            in.ReadFloatArray(values, param % 5, (param & 0x20) != 0, (param & 0x80) != 0, 10.0f, 1 + param % 32);
            for (unsigned int k = 0; k < unsigned(param % 5); ++k)
                Check(std::isfinite(values[k]));
            modelled = false;
            break;
        }
        case 8: {
            uint64_t id = 1;
            in.ReadOnlineID(&id);
            Check(id == ref.Get(64));
            break;
        }
        case 9: {
            unsigned short id = 1;
            const unsigned int bits = param % 20;
            in.ReadMUID(&id, bits);
            Check(id == ref.Get(int(bits > 16 ? 16 : bits)));
            break;
        }
        case 10: {
            char dest[16];
            const size_t capacity = param % 17;
            std::memset(dest, 'z', sizeof dest);
            const bool ok = in.ReadCharArray(dest, capacity);
            if (capacity > 0)
                Check(std::memchr(dest, '\0', capacity) != nullptr);
            Check(ok == !in.HasError());
            std::string expected;
            const bool read = ref.Text(expected);
            if (capacity > 0)
                Check(std::string(dest) == (read ? expected.substr(0, capacity - 1).c_str() : ""));
            break;
        }
        case 11: {
            // Copies a range named by the packet itself, inside or outside the data.
            const unsigned int first = param * 3u;
            const unsigned int count = unsigned(packet.empty() ? param : packet[param % packet.size()]);
            std::vector<uint8_t> out((count + 7) / 8 + 1, 0xAB);
            const bool copied = in.CopyDataFrom(out.data(), first, count);
            Check(copied == (size_t(first) + count <= packet.size() * 8));
            modelled = false;
            break;
        }
        default: {
            const size_t before = in.GetBitsUsed();
            in.Rewind(param);
            Check(in.GetBitsUsed() == (before > param ? before - param : 0));
            modelled = false;
            break;
        }
        }
        Check(in.GetBitsUsed() <= in.GetCapacityBits());
        if (erroredBefore)
            Check(in.HasError());
        // A modelled read moves exactly as far as the reference and fails exactly when it does.
        if (modelled && !erroredBefore) {
            Check(in.HasError() == ref.error);
            if (!ref.error)
                Check(in.GetBitsUsed() == ref.pos);
        }
    }
    return 0;
}
