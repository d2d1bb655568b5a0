#include "cNetworkConsoleEnvelope.h"

bool cNetworkConsoleEnvelope::ClaimsVoice(const uint8_t* data, uint32_t length)
{
    return length >= 2 && data[0] == 3 && data[1] == 0;
}

bool cNetworkConsoleEnvelope::IsVoice(const uint8_t* data, uint32_t length)
{
    return length >= kVoiceHeaderSize && length <= kMaxDatagram && ClaimsVoice(data, length);
}

bool cNetworkConsoleEnvelope::Read(const uint8_t* data, uint32_t length, Fields& fields)
{
    if (length < kHeaderSize || length > kMaxDatagram)
        return false;
    const uint32_t lengthField = uint32_t(data[0]) | (uint32_t(data[1]) << 8);
    if (lengthField != length - 2)
        return false;
    fields.m_Type = Type(data);
    fields.m_Sequence = WireSequence(data);
    fields.m_AckSequence = WireAckSequence(data);
    fields.m_AckMask = AckMask(data);
    return true;
}

void cNetworkConsoleEnvelope::WriteHeader(uint8_t* header, uint32_t type, uint32_t payloadLength)
{
    const uint32_t lengthField = payloadLength + 6;
    header[0] = uint8_t(lengthField & 0xFFu);
    header[1] = uint8_t((lengthField >> 8) & 0xFFu);
    header[2] = uint8_t(type & 0x0Fu);
    for (uint32_t i = 3; i < kHeaderSize; ++i)
        header[i] = 0;
}

void cNetworkConsoleEnvelope::WriteSequence(uint8_t* header, uint32_t sequence)
{
    header[3] = uint8_t(sequence & 0xFFu);
    header[2] = uint8_t((header[2] & 0x3Fu) | (((sequence >> 8) & 3u) << 6));
}

void cNetworkConsoleEnvelope::WriteAck(uint8_t* header, uint32_t ackSequence, uint32_t mask)
{
    header[4] = uint8_t(ackSequence & 0xFFu);
    header[2] = uint8_t((header[2] & 0xCFu) | (((ackSequence >> 8) & 3u) << 4));
    header[5] = uint8_t(mask & 0xFFu);
    header[6] = uint8_t((mask >> 8) & 0xFFu);
    header[7] = uint8_t((mask >> 16) & 0xFFu);
}

void cNetworkConsoleEnvelope::WriteVoiceHeader(uint8_t* header, uint32_t type)
{
    header[0] = 3;
    header[1] = 0;
    header[2] = uint8_t(type & 0x0Fu);
}

uint32_t cNetworkConsoleEnvelope::WireSequence(const uint8_t* header)
{
    return uint32_t(header[3]) | (uint32_t((header[2] >> 6) & 3u) << 8);
}

uint32_t cNetworkConsoleEnvelope::WireAckSequence(const uint8_t* header)
{
    return uint32_t(header[4]) | (uint32_t((header[2] >> 4) & 3u) << 8);
}

uint32_t cNetworkConsoleEnvelope::AckMask(const uint8_t* header)
{
    return uint32_t(header[5]) | (uint32_t(header[6]) << 8) | (uint32_t(header[7]) << 16);
}

uint32_t cNetworkConsoleEnvelope::RebuildSequence(uint32_t wireBits, uint32_t contiguous)
{
    uint32_t candidate = (wireBits & 1023u) | (contiguous & ~1023u);
    if (candidate > 1023u && candidate > contiguous + 512u)
        candidate -= 1024u;
    else if (contiguous > 511u && candidate < contiguous - 512u)
        candidate += 1024u;
    return candidate;
}

uint32_t cNetworkConsoleEnvelope::RebuildAckSequence(uint32_t wireBits, uint32_t lastSent)
{
    uint32_t candidate = (wireBits & 1023u) | (lastSent & ~1023u);
    if (candidate > 1023u && candidate > lastSent)
        candidate -= 1024u;
    return candidate;
}
