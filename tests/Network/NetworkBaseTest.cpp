// The game network layer: packets per peer and send mode, when they leave, how a message
// that does not fit is carried over, and how received packets become messages.

#include "NetTestSupport.h"

#include "TvExtrapolated.h"

#include "System/InputBuffer.h"

#include <gtest/gtest.h>

#include <limits>
#include <memory>

namespace {

class NetworkBase : public ::testing::Test {
protected:
    void SetUp() override {
        MPeerInfo::sPeerIDUsed = 0;
        SizedTestMsg::Register();
        TvExtrapolated::CalcTimeTick = 1234;
        TvExtrapolated::GameTimeSum = 0.0f;
        net = std::make_unique<RecordingNetwork>(handler);
        peer = new MPeerInfo(nullptr, 0);
        net->AddPeer(peer);
        net->DrainPeerLists();
    }
    void TearDown() override {
        net.reset();
        MMultiMsg::ClearFactories();
        TvExtrapolated::CalcTimeTick = 0;
        MPeerInfo::sPeerIDUsed = 0;
    }

    // Bits in the peer's buffer of a mode.
    size_t Bits(int mode) const { return peer->m_Buffer[mode].GetBitsUsed(); }

    RecordingHandler handler;
    std::unique_ptr<RecordingNetwork> net;
    MPeerInfo* peer = nullptr;
};

TEST_F(NetworkBase, PacketLeavesWhenItPasses895Bytes) {
    struct Case { size_t packetBits; size_t sentBytes; };
    const Case kCases[] = {{895 * 8, 0}, {895 * 8 - 7, 0}, {895 * 8 + 1, 896}, {896 * 8, 896}};
    for (const Case& c : kCases) {
        net->m_Sent.clear();
        net->SendMsgToPeer(*peer, SizedTestMsg::OfBits(MMsg::SM_GUARANTEED, c.packetBits - 19));
        if (c.sentBytes == 0) {
            EXPECT_TRUE(net->m_Sent.empty()) << c.packetBits;
            EXPECT_EQ(Bits(1), c.packetBits);
            net->FlushMsgs();
        } else {
            ASSERT_EQ(net->m_Sent.size(), 1u) << c.packetBits;
            EXPECT_EQ(net->m_Sent[0].m_Bytes.size(), c.sentBytes);
            EXPECT_EQ(Bits(1), 0u);
        }
    }
}

TEST_F(NetworkBase, MessageThatDoesNotFitOpensTheNextPacketUnchanged) {
    // The buffer holds 890 bytes; a packet may reach 8959 bits.
    struct Case { size_t secondBits; size_t firstPacket; size_t carried; };
    const Case kCases[] = {
        {8959 - 890 * 8, 1120, 0},   // fits: one packet past 895 bytes, sent at once
        {8960 - 890 * 8, 890, 19 + 230 * 8},  // the example: 230 bytes carried over
        {4096, 890, 19 + 4096},       // the largest message there is
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.secondBits);
        net->m_Sent.clear();
        net->SendMsgToPeer(*peer, SizedTestMsg::OfBits(MMsg::SM_UNGUARANTEED, 890 * 8 - 19, 0x11));
        ASSERT_EQ(Bits(0), 890u * 8);
        ASSERT_TRUE(net->m_Sent.empty());
        const SizedTestMsg second = SizedTestMsg::OfBits(MMsg::SM_UNGUARANTEED, c.secondBits, 0xc3);
        net->SendMsgToPeer(*peer, second);
        ASSERT_EQ(net->m_Sent.size(), 1u);
        EXPECT_EQ(net->m_Sent[0].m_Bytes.size(), c.firstPacket);
        EXPECT_EQ(Bits(0), c.carried);
        if (c.carried == 0)
            continue;
        // Right after a fresh header, bit for bit as Send writes it.
        uint8_t expected[MPeerInfo::kBufferSize] = {};
        OutputBuffer reference(expected, sizeof(expected));
        reference.WriteUInt(1234, 16);
        reference.WriteUInt(0, 3);
        second.Send(reference);
        net->FlushMsgs();
        ASSERT_EQ(net->m_Sent.size(), 2u);
        ASSERT_EQ(net->m_Sent[1].m_Bytes.size(), reference.GetBytesUsed());
        EXPECT_EQ(0, memcmp(net->m_Sent[1].m_Bytes.data(), expected, reference.GetBytesUsed()));
    }
}

TEST_F(NetworkBase, MessagesLargerThanTheMoveAreaAreDropped) {
    net->SendMsgToPeer(*peer, SizedTestMsg::OfBits(MMsg::SM_UNGUARANTEED, 890 * 8 - 19));
    net->SendMsgToPeer(*peer, SizedTestMsg::OfBits(MMsg::SM_UNGUARANTEED, 4097));
    ASSERT_EQ(net->m_Sent.size(), 1u);
    EXPECT_EQ(Bits(0), 0u);
    // Larger than a whole buffer: never sent, the buffer stays usable.
    net->SendMsgToPeer(*peer, SizedTestMsg(MMsg::SM_UNGUARANTEED, 1200));
    net->SendMsgToPeer(*peer, SizedTestMsg(MMsg::SM_UNGUARANTEED, 3));
    net->FlushMsgs();
    ASSERT_EQ(net->m_Sent.size(), 2u);
    EXPECT_EQ(net->m_Sent[1].m_Bytes.size(), (19 + SizedTestMsg::BitsFor(3) + 7) / 8);
}

TEST_F(NetworkBase, ModesKeepSeparatePacketsAndVoiceTravelsAlone) {
    net->SendMsgToPeer(*peer, SizedTestMsg(MMsg::SM_UNGUARANTEED, 4));
    net->SendMsgToPeer(*peer, SizedTestMsg(MMsg::SM_GUARANTEED, 5));
    net->SendMsgToPeer(*peer, SizedTestMsg(MMsg::SM_GUARANTEED, 6));
    EXPECT_TRUE(net->m_Sent.empty());
    net->SendMsgToPeer(*peer, SizedTestMsg(MMsg::SM_VOICE, 3));
    ASSERT_EQ(net->m_Sent.size(), 1u);
    EXPECT_EQ(net->m_Sent[0].m_Mode, 2);
    net->FlushMsgs();
    ASSERT_EQ(net->m_Sent.size(), 3u);
    EXPECT_EQ(net->m_Sent[1].m_Mode, 0);
    EXPECT_EQ(net->m_Sent[2].m_Mode, 1);
    // The kind field names the mode; one packet holds both guaranteed messages.
    InputBuffer in(net->m_Sent[2].m_Bytes.data(), net->m_Sent[2].m_Bytes.size());
    unsigned tick = 0, kind = 0;
    in.ReadUInt(&tick, 16);
    in.ReadUInt(&kind, 3);
    EXPECT_EQ(tick, 1234u);
    EXPECT_EQ(kind, 1u);
    EXPECT_EQ(net->m_Sent[2].m_Bytes.size(), (19 + SizedTestMsg::BitsFor(5) + SizedTestMsg::BitsFor(6) + 7) / 8);
    // A second flush with nothing buffered sends nothing; an unset mode writes nothing.
    net->FlushMsgs();
    SizedTestMsg unset(MMsg::SM_GUARANTEED, 2);
    unset.mSendMode = MMsg::SM_UNSET;
    net->SendMsgToPeer(*peer, unset);
    net->FlushMsgs();
    EXPECT_EQ(net->m_Sent.size(), 3u);
}

TEST_F(NetworkBase, ReceivedTicksWidenToTheNearestFullTick) {
    struct Case { int32_t now; uint16_t packet; int32_t expected; };
    const Case kCases[] = {
        {65538, 65535, 65535}, {65538, 1, 65537}, {1234, 1234, 1234}, {100, 65500, -36}, {40000, 7000, 72536},
    };
    for (const Case& c : kCases) {
        handler.m_Offered.clear();
        TvExtrapolated::CalcTimeTick = c.now;
        uint8_t bytes[16] = {};
        OutputBuffer out(bytes, sizeof(bytes));
        out.WriteUInt(c.packet, 16);
        out.WriteUInt(1, 3);
        SizedTestMsg(MMsg::SM_GUARANTEED, 1).Send(out);
        net->ReceiveBuffer(peer, bytes, int(out.GetBytesUsed()));
        ASSERT_EQ(handler.m_Offered.size(), 1u);
        EXPECT_EQ(handler.m_Offered[0], c.expected) << "now " << c.now << " packet " << c.packet;
    }
}

TEST_F(NetworkBase, ParseStopsAtPaddingAndAtIdsThatBuildNothing) {
    struct Case { const char* name; std::vector<int> payloads; bool trailingJunk; size_t taken; };
    const Case kCases[] = {
        // One message ending inside the last byte: the padding is not a further message.
        {"one", {2}, false, 1},
        {"three", {0, 7, 1}, false, 3},
        // An id that builds nothing ends the packet; what came before stays.
        {"junk", {1, 2}, true, 2},
    };
    for (const Case& c : kCases) {
        handler.m_Offered.clear();
        uint8_t bytes[64] = {};
        OutputBuffer out(bytes, sizeof(bytes));
        out.WriteUInt(1234, 16);
        out.WriteUInt(1, 3);
        for (int n : c.payloads)
            SizedTestMsg(MMsg::SM_GUARANTEED, size_t(n)).Send(out);
        if (c.trailingJunk)
            out.WriteUInt(0, 8);
        ASSERT_NE(out.GetBitsUsed() % 8, 0u) << c.name;
        net->ReceiveBuffer(peer, bytes, int(out.GetBytesUsed()));
        EXPECT_EQ(handler.m_Offered.size(), c.taken) << c.name;
    }
    net->AddMsgs();
    EXPECT_EQ(handler.m_Added.size(), 6u);
    EXPECT_EQ(net->m_GuaranteedPacketsReceived, 3);
    EXPECT_EQ(net->m_UnparsedPackets, 1);
}

TEST_F(NetworkBase, HandlerStatesDecideWhatIsQueued) {
    struct Case { MMsg::ListStateEnum state; size_t added; };
    const Case kCases[] = {{MMsg::LS_KEEP, 1}, {MMsg::LS_DONE, 0}};
    for (const Case& c : kCases) {
        handler.m_Added.clear();
        handler.m_State = c.state;
        uint8_t bytes[16] = {};
        OutputBuffer out(bytes, sizeof(bytes));
        out.WriteUInt(5, 16);
        out.WriteUInt(1, 3);
        SizedTestMsg(MMsg::SM_GUARANTEED, 2).Send(out);
        net->ReceiveBuffer(peer, bytes, int(out.GetBytesUsed()));
        net->AddMsgs();
        EXPECT_EQ(handler.m_Added.size(), c.added) << int(c.state);
    }
}

TEST_F(NetworkBase, PacketsOfUnlistedPeersAndQueuedMessagesOfLeftPeersAreDropped) {
    uint8_t bytes[16] = {};
    OutputBuffer out(bytes, sizeof(bytes));
    out.WriteUInt(5, 16);
    out.WriteUInt(1, 3);
    SizedTestMsg(MMsg::SM_GUARANTEED, 2).Send(out);
    MPeerInfo stranger(nullptr, 0);
    net->ReceiveBuffer(&stranger, bytes, int(out.GetBytesUsed()));
    EXPECT_TRUE(handler.m_Offered.empty());

    // Queued, then the peer leaves before delivery: destroyed (the sanitizer sees a leak).
    net->ReceiveBuffer(peer, bytes, int(out.GetBytesUsed()));
    ASSERT_EQ(handler.m_Offered.size(), 1u);
    net->RemovePeer(peer);
    // Still listed until the drain: its packets go on being parsed.
    net->ReceiveBuffer(peer, bytes, int(out.GetBytesUsed()));
    EXPECT_EQ(handler.m_Offered.size(), 2u);
    net->DrainPeerLists();
    net->AddMsgs();
    EXPECT_TRUE(handler.m_Added.empty());
}

TEST_F(NetworkBase, RemovePeerQueuesOnceAndStartsTheGraceTimerOnce) {
    net->RemovePeer(peer);
    EXPECT_FLOAT_EQ(net->m_RemovalGrace, 30.0f);
    net->IncPeerTimers(0.5f);
    net->RemovePeer(peer);
    EXPECT_EQ(net->m_PeersToRemove.size(), 1u);
    EXPECT_FLOAT_EQ(net->m_RemovalGrace, 29.5f);
    MPeerInfo stranger(nullptr, 0);
    net->RemovePeer(&stranger);
    EXPECT_EQ(net->m_PeersToRemove.size(), 1u);
}

TEST_F(NetworkBase, SendToClientsSkipsTheFirstPeerAndTheExcepted) {
    auto* second = new MPeerInfo(nullptr, 0);
    auto* third = new MPeerInfo(nullptr, 0);
    net->AddPeer(second);
    net->AddPeer(third);
    net->DrainPeerLists();
    struct Case { const MPeerInfo* except; std::vector<MPeerInfo*> reached; };
    const Case kCases[] = {{nullptr, {second, third}}, {second, {third}}};
    for (const Case& c : kCases) {
        net->m_Sent.clear();
        net->SendMsgToClients(SizedTestMsg(MMsg::SM_VOICE, 1), c.except);
        std::vector<MPeerInfo*> reached;
        for (const auto& p : net->m_Sent)
            reached.push_back(p.m_Peer);
        EXPECT_EQ(reached, c.reached);
    }
    net->m_Sent.clear();
    net->SendMsgToAll(SizedTestMsg(MMsg::SM_VOICE, 1));
    EXPECT_EQ(net->m_Sent.size(), 3u);
}

TEST(MPeerInfo, IdsTakeTheLowestFreeBitAndRunOutAtSixteen) {
    MPeerInfo::sPeerIDUsed = 0;
    std::vector<std::unique_ptr<MPeerInfo>> peers;
    for (int i = 0; i < 17; ++i)
        peers.push_back(std::make_unique<MPeerInfo>(nullptr, 0));
    EXPECT_EQ(peers[0]->m_PeerId, 0);
    EXPECT_EQ(peers[15]->m_PeerId, 15);
    EXPECT_EQ(peers[16]->m_PeerId, -1);
    const uint16_t before = MPeerInfo::sPeerIDUsed;
    MPeerInfo::FreePeerID(-1);
    MPeerInfo::FreePeerID(16);
    EXPECT_EQ(MPeerInfo::sPeerIDUsed, before);
    peers[3].reset();
    peers.push_back(std::make_unique<MPeerInfo>(nullptr, 0));
    EXPECT_EQ(peers.back()->m_PeerId, 3);
    peers.clear();
    EXPECT_EQ(MPeerInfo::sPeerIDUsed, 0);
}

TEST(MPeerInfo, ConnectDataIsCopiedUpTo124Bytes) {
    uint8_t record[200];
    for (int i = 0; i < 200; ++i)
        record[i] = uint8_t(i);
    MPeerInfo peer(reinterpret_cast<const MConnectData*>(record), 200);
    ASSERT_EQ(peer.m_ConnectData.size(), 124u);
    EXPECT_EQ(peer.m_ConnectData[123], 123);
    MPeerInfo none(nullptr, 124);
    EXPECT_TRUE(none.m_ConnectData.empty());
}

TEST(MPeerInfo, TickDifferenceSamplesLagAndLead) {
    struct Case { int32_t now; float gameTime; int packet; float sample; };
    const Case kCases[] = {
        {9, 0.0f, 100, 0.0f},        // early ticks reset the average
        {200, 10.0f, 190, -10.0f},   // 10 ticks behind the logic clock
        {200, 5.0f, 200, 100.0f},    // game time at tick 100: 100 ahead of it
        {200, 10.0f, 200, 0.0f},
        {70000, 3500.0f, 4460, -4.0f},  // across the 16-bit wrap
        {200, std::numeric_limits<float>::quiet_NaN(), 200, 200.0f},  // no game time: tick 0
    };
    for (const Case& c : kCases) {
        MPeerInfo peer(nullptr, 0);
        TvExtrapolated::CalcTimeTick = c.now;
        TvExtrapolated::GameTimeSum = c.gameTime;
        peer.HandleRcvdTickDiff(c.packet);
        EXPECT_FLOAT_EQ(peer.m_TickDiff.Sum(), c.sample) << c.now << "/" << c.packet;
    }
    TvExtrapolated::CalcTimeTick = 0;
    TvExtrapolated::GameTimeSum = 0.0f;
}

TEST(MSumAverage, RingDropsTheOldestSample) {
    MSumAverage average(3, 1.0f);
    EXPECT_FLOAT_EQ(average.Average(), 1.0f);
    const float kSamples[] = {4.0f, 7.0f, 10.0f, 13.0f};
    const float kAverages[] = {2.0f, 4.0f, 7.0f, 10.0f};
    for (int i = 0; i < 4; ++i) {
        average.Add(kSamples[i]);
        EXPECT_FLOAT_EQ(average.Average(), kAverages[i]) << i;
    }
    average.Reset();
    EXPECT_FLOAT_EQ(average.Sum(), 3.0f);
}

} // namespace

namespace {

TEST_F(NetworkBase, ShortOddAndOversizedPacketsReadNothingBeyondTheirBytes) {
    struct Case { const char* name; std::vector<uint8_t> bytes; size_t offered; };
    std::vector<uint8_t> oversized(2048, 0xff);
    oversized[2] = 0x01 << 3;  // kind 0, then id 225, which nothing builds here
    // Id 35 with a byte count of 0xffff in a 6-byte packet.
    std::vector<uint8_t> overread = {0x34, 0x12, 0x19, 0xF9, 0xFF, 0x07};
    const Case kCases[] = {
        {"empty", {}, 0},
        {"one byte", {0x12}, 0},
        {"header only", {0x34, 0x12, 0x01}, 0},
        {"oversized junk", oversized, 0},
        {"count past the end", overread, 0},
    };
    for (const Case& c : kCases) {
        handler.m_Offered.clear();
        // Copied to a buffer of exactly its size, so that the sanitizer sees any over-read.
        std::unique_ptr<uint8_t[]> exact(new uint8_t[c.bytes.size() + 1]);
        std::copy(c.bytes.begin(), c.bytes.end(), exact.get());
        net->ReceiveBuffer(peer, c.bytes.empty() ? nullptr : exact.get(), int(c.bytes.size()));
        EXPECT_EQ(handler.m_Offered.size(), c.offered) << c.name;
    }
    net->ReceiveBuffer(peer, oversized.data(), -5);
    EXPECT_TRUE(handler.m_Offered.empty());
}

} // namespace
