#include "System/BinaryBuffer.h"

#include "System/OrnString.h"

#include <cfloat>
#include <cmath>
#include <cstring>

namespace {

constexpr size_t kMaxWireText = 255;

uint64_t LowMask(int bits)
{
    if (bits <= 0)
        return 0;  // a signed field of 0 bits has no magnitude bits at all
    return bits >= 64 ? ~uint64_t(0) : ((uint64_t(1) << bits) - 1);
}

int ClampBits(int bits, int most)
{
    return bits < 0 ? 0 : (bits > most ? most : bits);
}

// Quantisation factor of a field: 2^(bits-1)-1 signed, 2^bits-1 unsigned.
float QuantFactor(bool isSigned, int bits)
{
    const int usable = isSigned ? bits - 1 : bits;
    return static_cast<float>(LowMask(usable));
}

// Eight bytes as a little-endian word, whatever the host order (compilers make one load).
uint64_t LoadLE64(const uint8_t* p)
{
    uint64_t v = 0;
    for (int i = 7; i >= 0; --i)
        v = (v << 8) | p[i];
    return v;
}

void StoreLE64(uint8_t* p, uint64_t v)
{
    for (int i = 0; i < 8; ++i)
        p[i] = static_cast<uint8_t>(v >> (8 * i));
}

uint32_t FloatBits(float f)
{
    uint32_t u;
    std::memcpy(&u, &f, sizeof u);
    return u;
}

float BitsFloat(uint32_t u)
{
    float f;
    std::memcpy(&f, &u, sizeof f);
    return f;
}

} // namespace

BinaryBuffer::BinaryBuffer() = default;

BinaryBuffer::BinaryBuffer(uint8_t* data, size_t capacityBytes)
    : m_Data(data), m_CapacityBytes(data ? capacityBytes : 0)
{
}

void BinaryBuffer::Attach(uint8_t* data, size_t capacityBytes)
{
    m_Data = data;
    m_CapacityBytes = data ? capacityBytes : 0;
    m_BitPos = 0;
    m_Error = false;
}

bool BinaryBuffer::PutBits(uint64_t value, int bits)
{
    if (bits <= 0)
        return true;
    if (!Fits(static_cast<size_t>(bits))) {
        m_Error = true;
        return false;
    }
    value &= LowMask(bits);
    {
        // Fast path: the field lies inside one eight-byte window of the buffer.
        const size_t byte = m_BitPos >> 3;
        const int offset = static_cast<int>(m_BitPos & 7);
        if (bits + offset <= 64 && byte + 8 <= m_CapacityBytes) {
            const uint64_t mask = LowMask(bits) << offset;
            const uint64_t word = LoadLE64(m_Data + byte);
            StoreLE64(m_Data + byte, (word & ~mask) | ((value << offset) & mask));
            m_BitPos += static_cast<size_t>(bits);
            return true;
        }
    }
    while (bits > 0) {
        const size_t byte = m_BitPos >> 3;
        const int offset = static_cast<int>(m_BitPos & 7);
        const int take = bits < 8 - offset ? bits : 8 - offset;
        const uint8_t mask = static_cast<uint8_t>(((1u << take) - 1) << offset);
        m_Data[byte] = static_cast<uint8_t>((m_Data[byte] & ~mask) |
                                            ((static_cast<unsigned>(value) << offset) & mask));
        value >>= take;
        bits -= take;
        m_BitPos += static_cast<size_t>(take);
    }
    return true;
}

uint64_t BinaryBuffer::GetBits(int bits)
{
    if (bits <= 0)
        return 0;
    if (!Fits(static_cast<size_t>(bits))) {
        m_Error = true;
        return 0;
    }
    {
        const size_t byte = m_BitPos >> 3;
        const int offset = static_cast<int>(m_BitPos & 7);
        if (bits + offset <= 64 && byte + 8 <= m_CapacityBytes) {
            m_BitPos += static_cast<size_t>(bits);
            return (LoadLE64(m_Data + byte) >> offset) & LowMask(bits);
        }
    }
    uint64_t value = 0;
    int shift = 0;
    while (bits > 0) {
        const size_t byte = m_BitPos >> 3;
        const int offset = static_cast<int>(m_BitPos & 7);
        const int take = bits < 8 - offset ? bits : 8 - offset;
        const uint64_t part = (m_Data[byte] >> offset) & ((1u << take) - 1);
        value |= part << shift;
        shift += take;
        bits -= take;
        m_BitPos += static_cast<size_t>(take);
    }
    return value;
}

void BinaryBuffer::WriteUChar(unsigned char value, int bits) { PutBits(value, ClampBits(bits, 8)); }
void BinaryBuffer::WriteUShort(unsigned short value, int bits) { PutBits(value, ClampBits(bits, 16)); }
void BinaryBuffer::WriteUInt(unsigned int value, int bits) { PutBits(value, ClampBits(bits, 32)); }

void BinaryBuffer::WriteSInt(int value, int bits)
{
    PutBits(static_cast<uint32_t>(value), ClampBits(bits, 32));
}

void BinaryBuffer::WriteBool(bool value) { PutBits(value ? 1 : 0, 1); }

void BinaryBuffer::WriteMUID(unsigned short id, unsigned int bits)
{
    PutBits(id, ClampBits(static_cast<int>(bits > 16 ? 16 : bits), 16));
}

void BinaryBuffer::WriteOnlineID(uint64_t id) { PutBits(id, 64); }

void BinaryBuffer::WriteFloat(float value, bool zeroFlag, bool isSigned, float range, int bits)
{
    bits = ClampBits(bits, 32);
    if (std::isnan(value))
        value = 0.0f;
    if (zeroFlag) {
        const bool isZero = value == 0.0f;
        if (!PutBits(isZero ? 1 : 0, 1) || isZero)
            return;
    }
    const bool scaled = range != FLT_MAX && range != 0.0f && std::isfinite(range);
    float v = value;
    if (scaled) {
        v = value / range;
        const float low = isSigned ? -1.0f : 0.0f;
        v = v < low ? low : (v > 1.0f ? 1.0f : v);
    }
    if (bits == 32) {
        PutBits(FloatBits(std::isfinite(v) ? v : 0.0f), 32);
        return;
    }
    const float k = QuantFactor(isSigned, bits);
    const float q = std::round(v * k);
    // Saturate into the field: -k..k signed, 0..k unsigned.
    int64_t n;
    if (!(q > -k))
        n = isSigned ? -static_cast<int64_t>(k) : 0;
    else if (!(q < k))
        n = static_cast<int64_t>(k);
    else
        n = static_cast<int64_t>(q);
    if (!isSigned && n < 0)
        n = 0;
    PutBits(static_cast<uint64_t>(n), bits);
}

void BinaryBuffer::WriteFloatArray(const float* values, unsigned int count, bool zeroFlag,
                                   bool isSigned, float range, int bits)
{
    for (unsigned int i = 0; i < count && !m_Error; ++i)
        WriteFloat(values[i], zeroFlag, isSigned, range, bits);
}

void BinaryBuffer::WriteUShortArray(const unsigned short* values, unsigned int count, int bits)
{
    bits = ClampBits(bits, 16);
    if (!Fits(static_cast<size_t>(count) * static_cast<size_t>(bits))) {
        m_Error = true;
        return;
    }
    for (unsigned int i = 0; i < count; ++i)
        PutBits(values[i], bits);
}

void BinaryBuffer::WriteText(const char* text, size_t length)
{
    if (length > kMaxWireText)
        length = kMaxWireText;
    if (!Fits(8 + length * 8)) {
        m_Error = true;
        return;
    }
    PutBits(length, 8);
    for (size_t i = 0; i < length; ++i)
        PutBits(static_cast<uint8_t>(text[i]), 8);
}

void BinaryBuffer::WriteCharPtr(const char* text)
{
    WriteText(text, text ? strnlen(text, kMaxWireText) : 0);
}

void BinaryBuffer::WriteCString(const Orn::tString<char>& text)
{
    WriteText(text.GetText(), text.GetLength());
}

void BinaryBuffer::WriteCString(const std::string& text)
{
    WriteText(text.data(), text.size());
}

void BinaryBuffer::ReadUChar(unsigned char* value, int bits)
{
    *value = static_cast<unsigned char>(GetBits(ClampBits(bits, 8)));
}

void BinaryBuffer::ReadUShort(unsigned short* value, int bits)
{
    *value = static_cast<unsigned short>(GetBits(ClampBits(bits, 16)));
}

void BinaryBuffer::ReadUInt(unsigned int* value, int bits)
{
    *value = static_cast<unsigned int>(GetBits(ClampBits(bits, 32)));
}

void BinaryBuffer::ReadSInt(int* value, int bits)
{
    bits = ClampBits(bits, 32);
    uint64_t raw = GetBits(bits);
    if (bits > 0 && bits < 64 && (raw >> (bits - 1)) & 1)
        raw |= ~LowMask(bits);
    *value = static_cast<int>(static_cast<int64_t>(raw));
}

void BinaryBuffer::ReadBool(bool* value) { *value = GetBits(1) != 0; }

void BinaryBuffer::ReadMUID(unsigned short* id, unsigned int bits)
{
    *id = static_cast<unsigned short>(GetBits(static_cast<int>(bits > 16 ? 16 : bits)));
}

void BinaryBuffer::ReadOnlineID(uint64_t* id) { *id = GetBits(64); }

void BinaryBuffer::ReadFloat(float* value, bool zeroFlag, bool isSigned, float range, int bits)
{
    bits = ClampBits(bits, 32);
    *value = 0.0f;
    if (zeroFlag && GetBits(1) != 0)
        return;
    const bool scaled = range != FLT_MAX && range != 0.0f && std::isfinite(range);
    float v;
    if (bits == 32) {
        v = BitsFloat(static_cast<uint32_t>(GetBits(32)));
        if (!std::isfinite(v)) {
            m_Error = true;
            return;
        }
    } else {
        int64_t n;
        if (isSigned) {
            int s;
            ReadSInt(&s, bits);
            n = s;
        } else {
            n = static_cast<int64_t>(GetBits(bits));
        }
        const float k = QuantFactor(isSigned, bits);
        v = k > 0.0f ? static_cast<float>(n) / k : 0.0f;
    }
    if (m_Error)
        return;
    const float result = scaled ? v * range : v;
    // A finite raw value can still overflow when scaled: as unusable as a non-finite one.
    if (!std::isfinite(result)) {
        m_Error = true;
        return;
    }
    *value = result;
}

void BinaryBuffer::ReadFloatArray(float* values, unsigned int count, bool zeroFlag,
                                  bool isSigned, float range, int bits)
{
    for (unsigned int i = 0; i < count; ++i)
        ReadFloat(&values[i], zeroFlag, isSigned, range, bits);
}

void BinaryBuffer::ReadUShortArray(unsigned short* values, unsigned int count, int bits)
{
    bits = ClampBits(bits, 16);
    if (!Fits(static_cast<size_t>(count) * static_cast<size_t>(bits))) {
        m_Error = true;
        for (unsigned int i = 0; i < count; ++i)
            values[i] = 0;
        return;
    }
    for (unsigned int i = 0; i < count; ++i)
        values[i] = static_cast<unsigned short>(GetBits(bits));
}

char* BinaryBuffer::ReadCharPtr()
{
    const size_t length = static_cast<size_t>(GetBits(8));
    if (!Fits(length * 8)) {
        m_Error = true;
        char* empty = new char[1];
        empty[0] = '\0';
        return empty;
    }
    char* text = new char[length + 1];
    for (size_t i = 0; i < length; ++i)
        text[i] = static_cast<char>(GetBits(8));
    text[length] = '\0';
    return text;
}

bool BinaryBuffer::ReadCharArray(char* dest, size_t capacity)
{
    const size_t length = static_cast<size_t>(GetBits(8));
    if (!Fits(length * 8)) {
        m_Error = true;
        if (capacity > 0)
            dest[0] = '\0';
        return false;
    }
    size_t kept = 0;
    for (size_t i = 0; i < length; ++i) {
        const char c = static_cast<char>(GetBits(8));
        if (kept + 1 < capacity)
            dest[kept++] = c;
    }
    if (capacity > 0)
        dest[kept] = '\0';
    return true;
}

void BinaryBuffer::ReadCString(Orn::tString<char>& text)
{
    std::string read;
    ReadCString(read);
    text = read.c_str();
}

void BinaryBuffer::ReadCString(std::string& text)
{
    text.clear();
    const size_t length = static_cast<size_t>(GetBits(8));
    if (!Fits(length * 8)) {
        m_Error = true;
        return;
    }
    text.reserve(length);
    for (size_t i = 0; i < length; ++i)
        text.push_back(static_cast<char>(GetBits(8)));
}

void BinaryBuffer::CopyDataTo(const uint8_t* source, unsigned int bitCount)
{
    if (!Fits(bitCount)) {
        m_Error = true;
        return;
    }
    unsigned int done = 0;
    while (done < bitCount) {
        const unsigned int byte = done >> 3;
        const int take = bitCount - done >= 8 ? 8 : static_cast<int>(bitCount - done);
        PutBits(source[byte], take);
        done += static_cast<unsigned int>(take);
    }
}

bool BinaryBuffer::CopyDataFrom(uint8_t* dest, unsigned int firstBit, unsigned int bitCount) const
{
    const size_t end = static_cast<size_t>(firstBit) + bitCount;
    if (end > GetCapacityBits())
        return false;
    std::memset(dest, 0, (static_cast<size_t>(bitCount) + 7) / 8);
    for (unsigned int i = 0; i < bitCount; ++i) {
        const size_t from = static_cast<size_t>(firstBit) + i;
        if ((m_Data[from >> 3] >> (from & 7)) & 1)
            dest[i >> 3] = static_cast<uint8_t>(dest[i >> 3] | (1u << (i & 7)));
    }
    return true;
}

void BinaryBuffer::Rewind(unsigned int bits)
{
    m_BitPos = bits > m_BitPos ? 0 : m_BitPos - bits;
}

void BinaryBuffer::Reset()
{
    m_BitPos = 0;
    m_Error = false;
}
