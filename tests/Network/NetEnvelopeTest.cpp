// Datagram envelopes: header bytes, the voice form, sequence rebuilding, malformed datagrams.

#include "cNetworkConsoleEnvelope.h"
#include "eConsoleNetPacketType.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using Envelope = cNetworkConsoleEnvelope;

TEST(NetEnvelope, HeaderBytesCarryTypeSequenceAndAcknowledgement) {
    struct Case {
        uint32_t type, payload, sequence, ack, mask;
        uint8_t expected[8];
    };
    const Case kCases[] = {
        // An empty keep-alive is exactly eight bytes with length field 6.
        {Ack, 0, 0, 0, 0, {6, 0, 8, 0, 0, 0, 0, 0}},
        // 1023: low byte 0xFF and both high bits; 1024: low byte 0 and both bits clear.
        {GameDataReliable, 10, 1023, 0, 0, {16, 0, 0xC6, 0xFF, 0, 0, 0, 0}},
        {GameDataReliable, 10, 1024, 0, 0, {16, 0, 0x06, 0x00, 0, 0, 0, 0}},
        // Acknowledged 0x2A5: bits 8-9 (2) in bits 4-5 of byte 2; mask little-endian.
        {Disconnect, 2040, 1, 0x2A5, 0x00ABCDEF, {0xFE, 0x07, 0x27, 0x01, 0xA5, 0xEF, 0xCD, 0xAB}},
        // Only the low 4 bits of a type are written.
        {0x1F, 0, 0, 0, 0, {6, 0, 0x0F, 0, 0, 0, 0, 0}},
    };
    for (const Case& c : kCases) {
        uint8_t header[8];
        Envelope::WriteHeader(header, c.type, c.payload);
        Envelope::WriteSequence(header, c.sequence);
        Envelope::WriteAck(header, c.ack, c.mask);
        for (int i = 0; i < 8; ++i)
            EXPECT_EQ(header[i], c.expected[i]) << "type " << c.type << " seq " << c.sequence << " byte " << i;
        std::vector<uint8_t> datagram(header, header + 8);
        datagram.resize(8 + c.payload);
        Envelope::Fields fields;
        ASSERT_TRUE(Envelope::Read(datagram.data(), uint32_t(datagram.size()), fields));
        EXPECT_EQ(fields.m_Type, c.type & 15u);
        EXPECT_EQ(fields.m_Sequence, c.sequence & 1023u);
        EXPECT_EQ(fields.m_AckSequence, c.ack & 1023u);
        EXPECT_EQ(fields.m_AckMask, c.mask);
    }
}

TEST(NetEnvelope, VoiceFormIsThreeBytesAndToldApartByItsFirstTwo) {
    uint8_t voice[3];
    Envelope::WriteVoiceHeader(voice, GameData);
    EXPECT_EQ(voice[0], 3);
    EXPECT_EQ(voice[1], 0);
    EXPECT_EQ(voice[2], 5);
    EXPECT_TRUE(Envelope::IsVoice(voice, 3)); // an empty voice datagram is still valid
    EXPECT_FALSE(Envelope::IsVoice(voice, 2)); // shorter than its envelope
    uint8_t enveloped[8];
    Envelope::WriteHeader(enveloped, GameData, 0);
    EXPECT_FALSE(Envelope::ClaimsVoice(enveloped, 8));
}

TEST(NetEnvelope, SequencesRebuildAgainstTheReceiversCounter) {
    struct Case { uint32_t wire, counter, expected; };
    const Case kPacket[] = {
        {0, 1023, 1024},    // wrap: 1024 after 1023
        {1023, 1022, 1023},
        {1020, 1030, 1020}, // late duplicate: candidate 2044 is too far ahead, falls back
        {1, 1025, 1025},
        {2, 1025, 1026},
        {5, 0, 5},
        {24, 2047, 2072},   // 2048 + 24 across the second wrap
        {1000, 2049, 2024}, // 24 behind across the wrap
    };
    for (const Case& c : kPacket)
        EXPECT_EQ(Envelope::RebuildSequence(c.wire, c.counter), c.expected) << c.wire << " vs " << c.counter;
    const Case kAck[] = {
        {1023, 1024, 1023},
        {0, 1024, 1024},
        {1020, 1030, 1020},
        {5, 1030, 5 + 1024},
        {7, 7, 7},
        {3, 0, 3}, // nothing sent yet: the owner refuses it, the rebuild leaves it
    };
    for (const Case& c : kAck)
        EXPECT_EQ(Envelope::RebuildAckSequence(c.wire, c.counter), c.expected) << c.wire << " vs " << c.counter;
}

TEST(NetEnvelope, MalformedDatagramsAreRefused) {
    std::vector<uint8_t> good(20, 0);
    Envelope::WriteHeader(good.data(), GameData, 12);
    Envelope::Fields fields;
    ASSERT_TRUE(Envelope::Read(good.data(), 20, fields));
    for (uint32_t length = 0; length < 8; ++length)
        EXPECT_FALSE(Envelope::Read(good.data(), length, fields)) << length;
    EXPECT_FALSE(Envelope::Read(good.data(), 19, fields)); // length field says 20
    std::vector<uint8_t> oversized(2049, 0);
    Envelope::WriteHeader(oversized.data(), GameData, 2041);
    EXPECT_FALSE(Envelope::Read(oversized.data(), 2049, fields));
}

} // namespace
