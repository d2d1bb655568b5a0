// The peer record on a simulated clock: numbering, the window of 24, acknowledgements and round
// trips, held out-of-order delivery, latency levels, server thinning, removal and flushing.

#include "cNetworkConsoleEnvelope.h"
#include "cNetworkConsoleSend.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

using Envelope = cNetworkConsoleEnvelope;
using Address = cNetworkConsoleSend::Address;
using SendQ = cNetworkConsoleSend::SendQ;
using RecvQ = cNetworkConsoleSend::RecvQ;

std::vector<uint8_t> AckHeader(uint32_t ack, uint32_t mask) {
    std::vector<uint8_t> header(8);
    Envelope::WriteHeader(header.data(), Ack, 0);
    Envelope::WriteAck(header.data(), ack, mask);
    return header;
}

int ChainLength(const SendQ* chain) {
    int n = 0;
    for (; chain != nullptr; chain = chain->m_Next)
        ++n;
    return n;
}

class NetAddress : public ::testing::Test {
protected:
    void SetUp() override {
        address.Attach(&table);
        address.Reset(now);
        address.m_Free = false;
    }

    SendQ* Queue(eConsoleNetPacketType type, uint32_t payload = 4) {
        buffers.push_back(std::make_unique<SendQ>());
        SendQ* q = buffers.back().get();
        Envelope::WriteHeader(q->m_Data, type, payload);
        q->m_Length = int32_t(payload + 8);
        q->m_Socket = 7;
        last = address.AddPacket(now, q->m_Data, type, q);
        return q;
    }

    // The sequences GetPacket chooses, in order, until it chooses none.
    std::vector<uint32_t> Drain(float interval) {
        std::vector<uint32_t> chosen;
        for (int i = 0; i < 2000; ++i) {
            bool taken = false, old = false;
            SendQ* q = address.GetPacket(taken, old, now, interval);
            if (q == nullptr)
                break;
            chosen.push_back(q->m_Sequence);
        }
        return chosen;
    }

    cNetworkConsoleSend::LevelTable table;
    Address address;
    float now = 100.0f;
    bool last = false;
    std::vector<std::unique_ptr<SendQ>> buffers;
};

TEST_F(NetAddress, FirstReliablePacketIsNumberOneAndDueAtOnceThenAfterTheInterval) {
    SendQ* q = Queue(GameDataReliable);
    EXPECT_EQ(q->m_Sequence, 1u);
    EXPECT_EQ(Envelope::WireSequence(q->m_Data), 1u);
    bool taken = true, old = true;
    EXPECT_EQ(address.GetPacket(taken, old, now, 0.21f), q);
    EXPECT_FALSE(taken); // reliable: stays listed until acknowledged
    EXPECT_FALSE(old);
    EXPECT_EQ(address.GetPacket(taken, old, now, 0.21f), nullptr);
    now += 0.25f;
    EXPECT_EQ(address.GetPacket(taken, old, now, 0.21f), q);
    EXPECT_EQ(Queue(GameData)->m_Sequence, 0u); // unreliable packets carry no number
}

TEST_F(NetAddress, NoPacketGoesMoreThan24BeyondTheAcknowledgement) {
    for (int i = 0; i < 30; ++i)
        Queue(GameDataReliable);
    std::vector<uint32_t> expected;
    for (uint32_t s = 1; s <= 24; ++s)
        expected.push_back(s);
    EXPECT_EQ(Drain(0.1f), expected);

    SendQ* acked = address.UpdateSequ(now, AckHeader(2, 0).data());
    EXPECT_EQ(ChainLength(acked), 2);
    now += 1.0f;
    std::vector<uint32_t> resent = Drain(0.1f);
    std::sort(resent.begin(), resent.end());
    expected.clear();
    for (uint32_t s = 3; s <= 26; ++s)
        expected.push_back(s);
    EXPECT_EQ(resent, expected);
}

TEST_F(NetAddress, SelectiveMaskAcknowledgesHeldPacketsAndForgedAcksAreIgnored) {
    for (int i = 0; i < 6; ++i)
        Queue(GameDataReliable);
    // Peer holds 1, 3 and 5: contiguous 1, mask bits for 3 (k=1) and 5 (k=3).
    SendQ* chain = address.UpdateSequ(now, AckHeader(1, 0b1010).data());
    std::vector<uint32_t> acked;
    for (; chain != nullptr; chain = chain->m_Next)
        acked.push_back(chain->m_Sequence);
    EXPECT_EQ(acked, (std::vector<uint32_t>{1, 3, 5}));
    // The same acknowledgement again changes nothing.
    EXPECT_EQ(address.UpdateSequ(now, AckHeader(1, 0b1010).data()), nullptr);
    // An acknowledgement of packets never sent is refused and leaves the record as it was.
    EXPECT_EQ(address.UpdateSequ(now, AckHeader(500, 0).data()), nullptr);
    EXPECT_EQ(address.m_HighestAcked, 1u);
    EXPECT_EQ(Drain(0.1f), (std::vector<uint32_t>{2, 4, 6}));
}

TEST_F(NetAddress, RoundTripsAreCappedAndUnacknowledgedPacketsCountWithTheirAge) {
    struct Case {
        std::vector<float> roundTrips; // one packet each, acknowledged after this many seconds
        float unackedAge;              // then one more in flight for this long (< 0: none)
        float expected;
    };
    const Case kCases[] = {
        {{}, -1.0f, 0.1f},
        {{}, 0.7f, 0.7f},
        {{0.2f, 0.4f}, -1.0f, 0.3f},
        {{3.0f}, -1.0f, 1.8f},
        {{0.1f, 0.2f, 0.3f, 0.4f, 0.5f}, -1.0f, 0.35f},
        {{0.1f, 0.1f, 0.1f, 0.1f}, 2.5f, (2.5f + 0.3f) / 4.0f},
    };
    for (const Case& c : kCases) {
        address.Reset(now);
        uint32_t sequence = 0;
        for (float rtt : c.roundTrips) {
            Queue(GameDataReliable);
            now += rtt;
            ++sequence;
            address.UpdateSequ(now, AckHeader(sequence, 0).data());
            now += 10.0f;
        }
        if (c.unackedAge >= 0.0f) {
            Queue(GameDataReliable);
            now += c.unackedAge;
        }
        uint32_t level = 99;
        EXPECT_NEAR(address.GetCurrentLatencyInSeconds(now, level), c.expected, 1e-4f)
            << c.roundTrips.size() << " samples";
        EXPECT_EQ(level, 0u);
        if (!c.roundTrips.empty() && c.roundTrips[0] > 1.8f) {
            EXPECT_FLOAT_EQ(address.m_RoundTripSum, 1.8f);
        }
    }
}

TEST_F(NetAddress, LevelsMoveOneStepPerPacketWithinTheDefinedOnes) {
    table.m_Level[0] = {0.2f, 0.0f, 0.1f, 0.0f, 1.0f};
    table.m_Level[1] = {1.0f, 0.08f, 0.54f, 0.0f, 0.5f};
    table.m_HighestDefined = 1;
    Queue(GameDataReliable);
    now += 0.5f; // in flight for 0.5 s: above level 0's maximum
    Queue(GameDataReliable);
    EXPECT_EQ(address.m_Level, 1u);
    now += 5.0f;
    Queue(GameDataReliable);
    EXPECT_EQ(address.m_Level, 1u); // no level 2 defined

    address.Reset(now);
    address.m_Level = 1;
    Queue(GameDataReliable);
    now += 0.05f;
    address.UpdateSequ(now, AckHeader(1, 0).data());
    Queue(GameDataReliable); // 0.05 s is below level 1's minimum of 0.08
    EXPECT_EQ(address.m_Level, 0u);
}

TEST_F(NetAddress, ServerThinsOnlyLargeUnreliablePackets) {
    struct Case { bool server; uint32_t payload; std::vector<bool> kept; };
    const Case kCases[] = {
        {true, 40, {true, false, true, false}},
        {true, 24, {true, true, true, true}},   // 32-byte datagrams are never thinned
        {false, 40, {true, true, true, true}},  // clients never thin
    };
    for (const Case& c : kCases) {
        table.m_Level[0].m_PacketDrop = 0.5f;
        table.m_HighestDefined = 0;
        table.m_Server = c.server;
        address.Reset(now);
        std::vector<bool> kept;
        for (size_t i = 0; i < c.kept.size(); ++i) {
            Queue(GameData, c.payload);
            kept.push_back(last);
        }
        EXPECT_EQ(kept, c.kept) << c.server << " " << c.payload;
        EXPECT_FLOAT_EQ(address.m_DropAccumulator, 0.0f); // advanced twice by 0.5, twice spent
    }
}

TEST_F(NetAddress, KillTimeIsNeverPostponed) {
    struct Case { float first, second, expected; };
    const Case kCases[] = {{2.0f, 5.0f, 102.0f}, {2.0f, 0.5f, 100.5f}, {0.0f, 2.0f, 100.0f}};
    for (const Case& c : kCases) {
        address.Reset(now);
        address.SetTimeout(now, c.first);
        address.SetTimeout(now, c.second);
        EXPECT_TRUE(address.m_KillPending);
        EXPECT_FLOAT_EQ(address.m_KillTime, c.expected) << c.first << " then " << c.second;
    }
}

TEST_F(NetAddress, PendingKillFlushesEveryPacketOnceReliableFirst) {
    for (int i = 0; i < 30; ++i)
        Queue(GameDataReliable);
    Queue(GameData);
    Queue(GameData);
    EXPECT_EQ(Drain(0.1f).size(), 26u); // 24 reliable in the window, then the unreliable ones
    Queue(GameData);
    address.SetTimeout(now, 2.0f);
    int reliable = 0, unreliable = 0;
    for (;;) {
        bool taken = false, old = false;
        SendQ* q = address.GetPacket(taken, old, now, 100.0f);
        if (q == nullptr)
            break;
        EXPECT_TRUE(taken);
        if (q->m_Sequence != 0) {
            EXPECT_EQ(unreliable, 0) << "reliable after unreliable";
            ++reliable;
        } else
            ++unreliable;
    }
    EXPECT_EQ(reliable, 30);
    EXPECT_EQ(unreliable, 1);
}

class NetAddressReceive : public NetAddress {
protected:
    // Arrival of a reliable packet of full sequence s; the list it was accepted into.
    int Arrive(uint32_t s, eConsoleNetPacketType type = GameDataReliable) {
        std::vector<uint8_t> header(8);
        Envelope::WriteHeader(header.data(), type, 0);
        Envelope::WriteSequence(header.data(), s);
        int list = 0;
        uint32_t sequence = 0;
        address.Recv(now, header.data(), list, sequence);
        if (list != Address::LIST_NONE) {
            received.push_back(std::make_unique<RecvQ>());
            received.back()->m_Socket = 7;
            received.back()->m_Sequence = sequence;
            address.Accept(received.back().get(), list);
        }
        return list;
    }

    std::vector<uint32_t> Deliver() {
        std::vector<uint32_t> out;
        while (RecvQ* q = address.Get(7))
            out.push_back(q->m_Sequence);
        return out;
    }

    std::vector<std::unique_ptr<RecvQ>> received;
};

TEST_F(NetAddressReceive, PacketAheadOfAGapIsHeldMaskedAndDeliveredInOrder) {
    EXPECT_EQ(Arrive(2), Address::LIST_RELIABLE);
    EXPECT_EQ(Arrive(4), Address::LIST_RELIABLE);
    uint8_t out[8];
    Envelope::WriteHeader(out, GameData, 0);
    address.UpdateInfo(out);
    EXPECT_EQ(Envelope::WireAckSequence(out), 0u);
    EXPECT_EQ(Envelope::AckMask(out), 0b1010u); // 2 and 4 held: bits s - 1 - contiguous
    EXPECT_TRUE(Deliver().empty());
    EXPECT_EQ(Arrive(1), Address::LIST_RELIABLE);
    EXPECT_EQ(address.m_Contiguous, 2u);
    EXPECT_EQ(Deliver(), (std::vector<uint32_t>{1, 2}));
    EXPECT_EQ(Arrive(3), Address::LIST_RELIABLE);
    EXPECT_EQ(Deliver(), (std::vector<uint32_t>{3, 4}));
}

TEST_F(NetAddressReceive, DuplicatesStalePacketsAndSequencesBeyondTheWindowAreDropped) {
    EXPECT_EQ(Arrive(1), Address::LIST_RELIABLE);
    EXPECT_EQ(Arrive(3), Address::LIST_RELIABLE);
    struct Case { uint32_t sequence; int list; };
    const Case kCases[] = {
        {1, Address::LIST_NONE},  // at the contiguous sequence
        {3, Address::LIST_NONE},  // already held
        {26, Address::LIST_NONE}, // contiguous 1 + 25: beyond the window
        {25, Address::LIST_RELIABLE},
    };
    for (const Case& c : kCases)
        EXPECT_EQ(Arrive(c.sequence), c.list) << c.sequence;
    EXPECT_EQ(Arrive(0, Ack), Address::LIST_NONE);
    EXPECT_EQ(Arrive(0, GameData), Address::LIST_UNRELIABLE);
    EXPECT_EQ(Arrive(0, eConsoleNetPacketType(12)), Address::LIST_UNRELIABLE);
}

// Two records talking through headers only: numbering, acknowledgement and delivery across the
// 10-bit wrap, with every fifth packet lost once.
TEST(NetAddressPair, ReliableStreamSurvivesTheSequenceWrap) {
    cNetworkConsoleSend::LevelTable table;
    Address sender, receiver;
    sender.Attach(&table);
    receiver.Attach(&table);
    float now = 10.0f;
    sender.Reset(now);
    receiver.Reset(now);
    std::vector<std::unique_ptr<SendQ>> sends;
    std::vector<std::unique_ptr<RecvQ>> receives;
    std::vector<uint32_t> delivered;
    for (uint32_t i = 1; i <= 1100; ++i) {
        sends.push_back(std::make_unique<SendQ>());
        SendQ* q = sends.back().get();
        Envelope::WriteHeader(q->m_Data, GameDataReliable, 0);
        sender.AddPacket(now, q->m_Data, GameDataReliable, q);
        for (int attempt = 0; attempt < 2; ++attempt) {
            now += 0.3f;
            bool taken = false, old = false;
            SendQ* out = sender.GetPacket(taken, old, now, 0.2f);
            ASSERT_NE(out, nullptr) << i;
            sender.UpdateInfo(out->m_Data);
            if (attempt == 0 && i % 5 == 0)
                continue; // lost
            int list = 0;
            uint32_t sequence = 0;
            receiver.Recv(now, out->m_Data, list, sequence);
            ASSERT_EQ(list, Address::LIST_RELIABLE) << i;
            receives.push_back(std::make_unique<RecvQ>());
            receives.back()->m_Sequence = sequence;
            receiver.Accept(receives.back().get(), list);
            while (RecvQ* r = receiver.Get(0))
                delivered.push_back(r->m_Sequence);
            uint8_t ack[8];
            Envelope::WriteHeader(ack, Ack, 0);
            receiver.UpdateInfo(ack);
            EXPECT_EQ(ChainLength(sender.UpdateSequ(now, ack)), 1) << i;
            break;
        }
    }
    ASSERT_EQ(delivered.size(), 1100u);
    for (uint32_t i = 0; i < 1100; ++i)
        ASSERT_EQ(delivered[i], i + 1);
    EXPECT_EQ(sender.m_HighestAcked, 1100u);
}

} // namespace
