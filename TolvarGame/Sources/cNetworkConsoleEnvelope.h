#pragma once

// The two datagram envelopes of the console network, little-endian throughout.
//
// Enveloped form, 8 bytes before the payload:
//   0-1  payload length + 6 (the datagram length minus 2)
//   2    bits 0-3 type, bits 4-5 bits 8-9 of the acknowledged sequence,
//        bits 6-7 bits 8-9 of the packet's sequence
//   3    bits 0-7 of the packet's sequence (0 for unreliable types)
//   4    bits 0-7 of the acknowledged sequence
//   5-7  24-bit acknowledgement mask
// Voice form, 3 bytes: 3, 0, type. An enveloped length field is at least 6, so the first two
// bytes tell the forms apart.
//
// Only ten bits of each 32-bit sequence travel; the receiver rebuilds the full value against
// its own counter, exact while the sender stays within 24 packets of what was acknowledged.

#include <cstdint>

class cNetworkConsoleEnvelope
{
public:
    static constexpr uint32_t kHeaderSize = 8;
    static constexpr uint32_t kVoiceHeaderSize = 3;
    static constexpr uint32_t kMaxDatagram = 2048;
    static constexpr uint32_t kMaxPayload = kMaxDatagram - kHeaderSize;
    static constexpr uint32_t kMaxVoicePayload = kMaxDatagram - kVoiceHeaderSize;

    // The fields of an enveloped header, sequences as their 10 wire bits.
    struct Fields
    {
        uint32_t m_Type = 0;
        uint32_t m_Sequence = 0;
        uint32_t m_AckSequence = 0;
        uint32_t m_AckMask = 0;
    };

    // True when the datagram is in the voice form and long enough to hold its envelope.
    static bool IsVoice(const uint8_t* data, uint32_t length);
    // True when the first two bytes claim the voice form, whatever the length.
    static bool ClaimsVoice(const uint8_t* data, uint32_t length);
    // Reads an enveloped header. False for a datagram shorter than its envelope or one whose
    // length field disagrees with its size.
    static bool Read(const uint8_t* data, uint32_t length, Fields& fields);

    // Writes the length field and the type of an enveloped datagram; sequence and
    // acknowledgement fields become 0.
    static void WriteHeader(uint8_t* header, uint32_t type, uint32_t payloadLength);
    // Writes the low 10 bits of a packet sequence.
    static void WriteSequence(uint8_t* header, uint32_t sequence);
    // Writes the low 10 bits of the acknowledged sequence and the 24-bit mask.
    static void WriteAck(uint8_t* header, uint32_t ackSequence, uint32_t mask);
    static void WriteVoiceHeader(uint8_t* header, uint32_t type);

    static uint32_t Type(const uint8_t* header) { return header[2] & 0x0Fu; }
    static uint32_t WireSequence(const uint8_t* header);
    static uint32_t WireAckSequence(const uint8_t* header);
    static uint32_t AckMask(const uint8_t* header);

    // The full packet sequence from its wire bits, against the receiver's highest contiguous
    // received sequence.
    static uint32_t RebuildSequence(uint32_t wireBits, uint32_t contiguous);
    // The full acknowledged sequence from its wire bits, against the receiver's last sequence
    // sent.
    static uint32_t RebuildAckSequence(uint32_t wireBits, uint32_t lastSent);
};
