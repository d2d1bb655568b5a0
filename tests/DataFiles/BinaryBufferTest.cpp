#include "System/InputBuffer.h"
#include "System/OutputBuffer.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

namespace {

std::vector<uint8_t> Bytes(const OutputBuffer& out)
{
    return std::vector<uint8_t>(out.GetData(), out.GetData() + out.GetBytesUsed());
}

} // namespace

TEST(BinaryBuffer, PacksFieldsLowestBitFirst)
{
    OutputBuffer out(16);
    out.WriteUInt(5, 3);        // bits 0-2
    out.WriteBool(true);        // bit 3
    out.WriteUChar(0xAB, 8);    // bits 4-11
    out.WriteSInt(-2, 2);       // bits 12-13: 10
    out.WriteMUID(0xFFF, 12);   // bits 14-25
    EXPECT_FALSE(out.HasError());
    EXPECT_EQ(out.GetBitsUsed(), 26u);
    EXPECT_EQ(Bytes(out), (std::vector<uint8_t>{0xBD, 0xEA, 0xFF, 0x03}));

    InputBuffer in(out.GetData(), out.GetBytesUsed());
    unsigned int u = 0;
    bool b = false;
    unsigned char c = 0;
    int s = 0;
    unsigned short id = 0xFFFF;
    in.ReadUInt(&u, 3);
    in.ReadBool(&b);
    in.ReadUChar(&c, 8);
    in.ReadSInt(&s, 2);
    in.ReadMUID(&id, 12);
    EXPECT_EQ(u, 5u);
    EXPECT_TRUE(b);
    EXPECT_EQ(c, 0xAB);
    EXPECT_EQ(s, -2);
    EXPECT_EQ(id, 0xFFF);
    EXPECT_FALSE(in.HasError());
}

TEST(BinaryBuffer, MultiByteValuesGoOutLowByteFirst)
{
    OutputBuffer out(16);
    out.WriteUInt(0x12345678u, 32);
    out.WriteUShort(0xBEEF, 16);
    out.WriteOnlineID(0x0102030405060708ull);
    EXPECT_EQ(Bytes(out), (std::vector<uint8_t>{0x78, 0x56, 0x34, 0x12, 0xEF, 0xBE, 0x08, 0x07,
                                                0x06, 0x05, 0x04, 0x03, 0x02, 0x01}));
    InputBuffer in(out.GetData(), out.GetBytesUsed());
    unsigned int u = 0;
    unsigned short us = 0;
    uint64_t online = 0;
    in.ReadUInt(&u, 32);
    in.ReadUShort(&us, 16);
    in.ReadOnlineID(&online);
    EXPECT_EQ(u, 0x12345678u);
    EXPECT_EQ(us, 0xBEEF);
    EXPECT_EQ(online, 0x0102030405060708ull);
}

TEST(BinaryBuffer, SignedFieldsSignExtendFromTheirTopBit)
{
    struct Case { int value; int bits; int expected; };
    const Case kCases[] = {
        {-2, 2, -2}, {1, 2, 1}, {2, 2, -2}, {-8, 4, -8}, {7, 4, 7},
        {-1, 32, -1}, {INT32_MIN, 32, INT32_MIN}, {-4095, 13, -4095}, {0, 1, 0}, {1, 1, -1},
    };
    for (const Case& c : kCases) {
        OutputBuffer out(8);
        out.WriteBool(true); // misalign
        out.WriteSInt(c.value, c.bits);
        InputBuffer in(out.GetData(), out.GetBytesUsed());
        bool skip = false;
        int s = 12345;
        in.ReadBool(&skip);
        in.ReadSInt(&s, c.bits);
        EXPECT_EQ(s, c.expected) << c.value << " in " << c.bits << " bits";
    }
}

TEST(BinaryBuffer, FloatQuantisationTable)
{
    struct Case {
        float value; bool zero; bool isSigned; float range; int bits;
        unsigned int field;  // the bits after the zero flag
        float readBack;
    };
    const Case kCases[] = {
        {0.5f, false, true, 1.0f, 8, 0x40, 64.0f / 127.0f},       // 63.5 rounds away to 64
        {-0.5f, false, true, 1.0f, 8, 0xC0, -64.0f / 127.0f},     // two's complement -64
        {2.0f, false, true, 1.0f, 8, 0x7F, 1.0f},                 // clamped to 1
        {-7.0f, false, true, 1.0f, 8, 0x81, -1.0f},               // clamped to -1
        {1.0f, false, false, 10.0f, 4, 2, 2.0f / 15.0f * 10.0f},  // 0.1 * 15 = 1.5 -> 2
        {-3.0f, false, false, 1.0f, 4, 0, 0.0f},                  // unsigned clamps at 0
        {100.0f, false, true, FLT_MAX, 8, 0x7F, 1.0f},            // no range: saturates
        {0.25f, true, true, 1.0f, 8, 0x20, 32.0f / 127.0f},       // 31.75 -> 32
        {1.0f, false, true, FLT_MAX, 32, 0x3F800000u, 1.0f},      // raw IEEE bits
        {-6.0f, false, true, 4.0f, 32, 0xBF800000u, -4.0f},       // scaled, then raw
        {std::numeric_limits<float>::quiet_NaN(), false, true, FLT_MAX, 32, 0, 0.0f},
        {std::numeric_limits<float>::quiet_NaN(), false, true, 1.0f, 8, 0, 0.0f},
        {0.7f, false, true, 1.0f, 1, 0, 0.0f},                    // a sign bit alone: k = 0
        {0.7f, false, true, 1.0f, 0, 0, 0.0f},                    // no bits: nothing written
    };
    for (const Case& c : kCases) {
        OutputBuffer out(8);
        out.WriteFloat(c.value, c.zero, c.isSigned, c.range, c.bits);
        ASSERT_EQ(out.GetBitsUsed(), static_cast<size_t>(c.bits + (c.zero ? 1 : 0))) << c.value;
        InputBuffer raw(out.GetData(), out.GetBytesUsed());
        bool zeroBit = true;
        if (c.zero) {
            raw.ReadBool(&zeroBit);
            EXPECT_FALSE(zeroBit);
        }
        unsigned int field = 0;
        raw.ReadUInt(&field, c.bits);
        EXPECT_EQ(field, c.field) << c.value << " bits " << c.bits;

        InputBuffer in(out.GetData(), out.GetBytesUsed());
        float f = 99.0f;
        in.ReadFloat(&f, c.zero, c.isSigned, c.range, c.bits);
        EXPECT_FLOAT_EQ(f, c.readBack) << c.value << " bits " << c.bits;
        EXPECT_FALSE(in.HasError());
    }
}

TEST(BinaryBuffer, ZeroFlagAloneCarriesZero)
{
    OutputBuffer out(8);
    out.WriteFloat(0.0f, true, true, 1.0f, 16);
    out.WriteFloat(0.0f, false, true, 1.0f, 16);
    EXPECT_EQ(out.GetBitsUsed(), 17u);
    EXPECT_EQ(out.GetData()[0] & 1, 1);
    float a = 5.0f, b = 5.0f;
    InputBuffer in(out.GetData(), out.GetBytesUsed());
    in.ReadFloat(&a, true, true, 1.0f, 16);
    in.ReadFloat(&b, false, true, 1.0f, 16);
    EXPECT_EQ(a, 0.0f);
    EXPECT_EQ(b, 0.0f);
    EXPECT_EQ(in.GetBitsUsed(), 17u);
}

TEST(BinaryBuffer, ArraysRoundTrip)
{
    const float floats[3] = {0.0f, -1.25f, 3.5f};
    const unsigned short shorts[4] = {1, 200, 255, 0x1FF};
    OutputBuffer out(32);
    out.WriteFloatArray(floats, 3, true, true, 4.0f, 12);
    out.WriteUShortArray(shorts, 4, 9);
    float f[3] = {};
    unsigned short s[4] = {};
    InputBuffer in(out.GetData(), out.GetBytesUsed());
    in.ReadFloatArray(f, 3, true, true, 4.0f, 12);
    in.ReadUShortArray(s, 4, 9);
    EXPECT_EQ(f[0], 0.0f);
    EXPECT_NEAR(f[1], -1.25f, 4.0f / 2047.0f);
    EXPECT_NEAR(f[2], 3.5f, 4.0f / 2047.0f);
    EXPECT_EQ(std::vector<unsigned short>(s, s + 4), (std::vector<unsigned short>{1, 200, 255, 0x1FF}));
    EXPECT_FALSE(in.HasError());
}

TEST(BinaryBuffer, TextsHaveAnEightBitLengthAndAreCutAt255)
{
    OutputBuffer out(600);
    out.WriteCString("abc");
    out.WriteCharPtr(std::string(300, 'x').c_str());
    EXPECT_EQ(Bytes(out)[0], 3);
    EXPECT_EQ(Bytes(out)[1], 'a');
    EXPECT_EQ(Bytes(out)[4], 255);
    EXPECT_EQ(out.GetBytesUsed(), 4u + 1u + 255u);

    InputBuffer in(out.GetData(), out.GetBytesUsed());
    std::string first;
    in.ReadCString(first);
    char* second = in.ReadCharPtr();
    EXPECT_EQ(first, "abc");
    EXPECT_EQ(std::string(second), std::string(255, 'x'));
    delete[] second;

    InputBuffer again(out.GetData(), out.GetBytesUsed());
    char small[3];
    EXPECT_TRUE(again.ReadCharArray(small, sizeof small));
    EXPECT_STREQ(small, "ab");
    unsigned char length = 0;
    again.ReadUChar(&length, 8);  // the dropped rest was consumed
    EXPECT_EQ(length, 255);
}

TEST(BinaryBuffer, OverReadSetsErrorAndYieldsZeros)
{
    const uint8_t data[2] = {0xFF, 0xFF};
    InputBuffer in(data, sizeof data);
    unsigned int u = 7;
    in.ReadUInt(&u, 12);
    EXPECT_EQ(u, 0xFFFu);
    in.ReadUInt(&u, 8);  // only 4 bits left
    EXPECT_EQ(u, 0u);
    EXPECT_TRUE(in.HasError());
    bool b = true;
    in.ReadBool(&b);  // bits remain, but the packet is dropped
    EXPECT_FALSE(b);
    float f = 1.0f;
    in.ReadFloat(&f, false, true, FLT_MAX, 32);
    EXPECT_EQ(f, 0.0f);
}

TEST(BinaryBuffer, RawFloatScaledPastTheFloatRangeIsAnError)
{
    struct Case { uint32_t raw; float range; bool finite; };
    const Case kCases[] = {
        {0x7F7FFFFFu, 100.0f, false},  // FLT_MAX x 100
        {0xFF7FFFFFu, 100.0f, false},  // -FLT_MAX x 100
        {0x7E000000u, 1.0e10f, false},
        {0x7F7FFFFFu, 1.0f, true},
        {0x3F800000u, 100.0f, true},
    };
    for (const Case& c : kCases) {
        const uint8_t data[4] = {uint8_t(c.raw), uint8_t(c.raw >> 8), uint8_t(c.raw >> 16), uint8_t(c.raw >> 24)};
        InputBuffer in(data, sizeof data);
        float f = 1.0f;
        in.ReadFloat(&f, false, true, c.range, 32);
        EXPECT_TRUE(std::isfinite(f)) << std::hex << c.raw;
        EXPECT_EQ(in.HasError(), !c.finite) << std::hex << c.raw;
        if (!c.finite) {
            EXPECT_EQ(f, 0.0f) << std::hex << c.raw;
        }
    }
}

TEST(BinaryBuffer, CountsAreCheckedBeforeReading)
{
    const uint8_t claimsLong[3] = {200, 'h', 'i'};
    {
        InputBuffer in(claimsLong, sizeof claimsLong);
        std::string s = "old";
        in.ReadCString(s);
        EXPECT_TRUE(in.HasError());
        EXPECT_EQ(s, "");
    }
    {
        InputBuffer in(claimsLong, sizeof claimsLong);
        char* text = in.ReadCharPtr();
        ASSERT_NE(text, nullptr);
        EXPECT_STREQ(text, "");
        delete[] text;
        EXPECT_TRUE(in.HasError());
    }
    {
        InputBuffer in(claimsLong, sizeof claimsLong);
        unsigned short values[4] = {9, 9, 9, 9};
        in.ReadUShortArray(values, 4, 16);
        EXPECT_TRUE(in.HasError());
        EXPECT_EQ(values[0] | values[1] | values[2] | values[3], 0);
    }
}

TEST(BinaryBuffer, WriteBeyondCapacityIsDroppedWhole)
{
    OutputBuffer out(2);
    out.WriteUInt(0xAAA, 12);
    out.WriteUInt(0x1F, 5);  // one bit short
    EXPECT_TRUE(out.HasError());
    EXPECT_EQ(out.GetBitsUsed(), 12u);
    EXPECT_EQ(out.GetData()[1] & 0xF0, 0);
    OutputBuffer text(4);
    text.WriteCString("hello");
    EXPECT_TRUE(text.HasError());
    EXPECT_EQ(text.GetBitsUsed(), 0u);
}

TEST(BinaryBuffer, RewindOverwritesFromTheEarlierPosition)
{
    OutputBuffer out(4);
    out.WriteUInt(0xFF, 8);
    out.WriteUInt(0x3, 2);
    out.Rewind(6);  // borrows into byte 0
    EXPECT_EQ(out.GetBitsUsed(), 4u);
    out.WriteUInt(0x0, 4);
    EXPECT_EQ(out.GetData()[0], 0x0F);
    EXPECT_EQ(out.GetBytesUsed(), 1u);
}

TEST(BinaryBuffer, CopyDataFromAndToKeepBitOrder)
{
    OutputBuffer source(8);
    source.WriteUInt(0x5, 3);
    source.WriteUInt(0x2D3, 10);  // the bits to move, at bit 3
    uint8_t moved[2] = {};
    ASSERT_TRUE(source.CopyDataFrom(moved, 3, 10));
    EXPECT_EQ(moved[0], 0xD3);
    EXPECT_EQ(moved[1], 0x02);
    EXPECT_FALSE(source.CopyDataFrom(moved, 60, 10));

    OutputBuffer dest(8);
    dest.WriteBool(true);
    dest.CopyDataTo(moved, 10);
    InputBuffer in(dest.GetData(), dest.GetBytesUsed());
    bool b = false;
    unsigned int v = 0;
    in.ReadBool(&b);
    in.ReadUInt(&v, 10);
    EXPECT_TRUE(b);
    EXPECT_EQ(v, 0x2D3u);
}
