#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace Orn {
template <class C>
class tString;
}

// Bit buffer under the network messages and binary saves.
//
// Layout: stream bit i lives in byte i / 8 at bit i % 8 (bytes fill from their least
// significant bit). A field of n bits is written least significant bit first, so a value's
// whole bytes go out lowest byte first and the last partial byte contributes its low bits.
// Fields follow each other with no alignment.
//
// Bounds: a write that does not fit the capacity is dropped whole and sets the error flag; a
// read past the data sets the error flag and yields zeros, and once the flag is set every
// further read yields zeros (an over-read drops the rest of the packet). Array and text reads
// check their counts against the bits that remain before touching memory.
//
// Floats (WriteFloat/ReadFloat: value, zero flag, signed, range, bits):
//  - zero flag: one bit, 1 when the value is exactly 0, and nothing follows in that case;
//  - 32 bits: the raw IEEE pattern of the value (divided by the range unless the range is
//    FLT_MAX, the "no scaling" marker);
//  - fewer bits: q = round half away from zero(k * v), k = 2^(bits-1)-1 signed or 2^bits-1
//    unsigned, v = value / range clamped to -1..1 (signed) or 0..1 (unsigned); with range
//    FLT_MAX v is the value itself and q saturates to the field's range;
//  - NaN is written as 0, and a raw float read back that is not finite, or becomes
//    infinite when multiplied by the range, gives 0 with the error flag, so no NaN or
//    infinity reaches the wire or the game.
// Texts (WriteCharPtr/WriteCString): an 8-bit length then that many 8-bit characters, no
// terminator; longer texts are cut at 255 characters (never taken modulo 256).
class BinaryBuffer {
public:
    BinaryBuffer();
    // A buffer over `capacityBytes` bytes at `data` (not owned). For writing the bytes are
    // the room to write into; for reading they are the data.
    BinaryBuffer(uint8_t* data, size_t capacityBytes);
    virtual ~BinaryBuffer() = default;

    BinaryBuffer(const BinaryBuffer&) = delete;
    BinaryBuffer& operator=(const BinaryBuffer&) = delete;

    void Attach(uint8_t* data, size_t capacityBytes);

    // Unsigned fields: the low `bits` bits (1..32, 1..16 for shorts, 1..8 for chars).
    void WriteUChar(unsigned char value, int bits = 8);
    void WriteUShort(unsigned short value, int bits = 16);
    void WriteUInt(unsigned int value, int bits = 32);
    void WriteSInt(int value, int bits = 32);
    void WriteBool(bool value);
    void WriteMUID(unsigned short id, unsigned int bits);
    void WriteOnlineID(uint64_t id);
    void WriteFloat(float value, bool zeroFlag, bool isSigned, float range, int bits);
    void WriteFloatArray(const float* values, unsigned int count, bool zeroFlag, bool isSigned,
                         float range, int bits);
    void WriteUShortArray(const unsigned short* values, unsigned int count, int bits);
    void WriteCharPtr(const char* text);
    void WriteCString(const Orn::tString<char>& text);
    void WriteCString(const std::string& text);
    void WriteCString(const char* text) { WriteCharPtr(text); }

    void ReadUChar(unsigned char* value, int bits = 8);
    void ReadUShort(unsigned short* value, int bits = 16);
    void ReadUInt(unsigned int* value, int bits = 32);
    // Sign-extends from bit `bits` - 1.
    void ReadSInt(int* value, int bits = 32);
    void ReadBool(bool* value);
    void ReadMUID(unsigned short* id, unsigned int bits);
    void ReadOnlineID(uint64_t* id);
    void ReadFloat(float* value, bool zeroFlag, bool isSigned, float range, int bits);
    void ReadFloatArray(float* values, unsigned int count, bool zeroFlag, bool isSigned,
                        float range, int bits);
    void ReadUShortArray(unsigned short* values, unsigned int count, int bits);
    // A new[] array with a terminator (the caller deletes it with delete[]); on error an
    // empty text, never null.
    char* ReadCharPtr();
    // Copies at most capacity - 1 characters and terminates; the rest of a longer text is
    // consumed and dropped. Returns false on a read error.
    bool ReadCharArray(char* dest, size_t capacity);
    void ReadCString(Orn::tString<char>& text);
    void ReadCString(std::string& text);

    // Appends `bitCount` bits from `source`, taken in this buffer's bit order.
    void CopyDataTo(const uint8_t* source, unsigned int bitCount);
    // Copies `bitCount` bits of the buffer starting at stream bit `firstBit` into `dest`,
    // packed from its first byte; `dest` must hold (bitCount + 7) / 8 bytes. Does not move
    // the position. Returns false (copying nothing) when the range lies outside the data.
    bool CopyDataFrom(uint8_t* dest, unsigned int firstBit, unsigned int bitCount) const;

    // Moves the position `bits` back; the bits behind it are not cleared.
    void Rewind(unsigned int bits);
    // Back to the start and clear the error flag.
    void Reset();

    size_t GetBitsUsed() const { return m_BitPos; }
    size_t GetBytesUsed() const { return (m_BitPos + 7) / 8; }
    size_t GetCapacityBits() const { return m_CapacityBytes * 8; }
    size_t GetRemainingBits() const { return GetCapacityBits() - m_BitPos; }
    size_t GetCapacityBytes() const { return m_CapacityBytes; }
    const uint8_t* GetData() const { return m_Data; }
    uint8_t* GetData() { return m_Data; }
    bool HasError() const { return m_Error; }
    // True when `bits` more bits can be read (or written) and no error is set: a reader checks
    // a count against it before allocating for the count.
    bool Fits(size_t bits) const { return !m_Error && bits <= GetRemainingBits(); }
    // Marks the data bad, as an over-read does: a reader that finds a value out of its range
    // refuses the rest of the packet the same way.
    void SetError() { m_Error = true; }

protected:
    void WriteText(const char* text, size_t length);
    // Writes the low `bits` bits (0..64) of `value`; false and the error flag when it does
    // not fit.
    bool PutBits(uint64_t value, int bits);
    // Reads `bits` bits (0..64); 0 and the error flag when they are not there.
    uint64_t GetBits(int bits);

    uint8_t* m_Data = nullptr;
    size_t m_CapacityBytes = 0;
    size_t m_BitPos = 0;
    bool m_Error = false;
};
