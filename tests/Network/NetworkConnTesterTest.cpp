// The connection quality tester: ratings, slots kept at their players' indices, test traffic
// scaled by the rating, and the reports' cadence.

#include "NetTestSupport.h"

#include "MNetworkConnTester.h"
#include "MPlayerInfo.h"

#include "System/InputBuffer.h"

#include <gtest/gtest.h>

#include <limits>
#include <map>
#include <memory>

namespace {

using Tester = MNetworkConnTester;

// A network whose latency and backlog per peer the test sets; packets are recorded.
class MeasuredNetwork : public RecordingNetwork {
public:
    using RecordingNetwork::RecordingNetwork;
    float GetNetworkLatency(MPeerInfo* peer) override { return m_Latency[peer]; }
    int GetBufferOverflow(MPeerInfo* peer) override { return m_Backlog[peer]; }
    std::map<MPeerInfo*, float> m_Latency;
    std::map<MPeerInfo*, int> m_Backlog;

    // Messages of a type in the packets sent to a peer.
    int Count(MPeerInfo* peer, MMultiMsg::MsgTypeEnum type) {
        int n = 0;
        for (const auto& p : m_Sent) {
            if (p.m_Peer != peer)
                continue;
            InputBuffer in(p.m_Bytes.data(), p.m_Bytes.size());
            unsigned header = 0;
            in.ReadUInt(&header, 19);
            while (in.GetBitsUsed() + 7 < p.m_Bytes.size() * 8) {
                std::unique_ptr<MMultiMsg> m(MMultiMsg::Create(in));
                if (!m)
                    break;
                n += m->GetType() == type ? 1 : 0;
            }
        }
        return n;
    }
};

TEST(MConnStat, RatingRisesSlowlyAndFallsFast) {
    struct Case { float rating; float latency; float backlog; float expected; };
    const Case kCases[] = {
        {1.0f, 0.0f, 0.0f, 1.0f},
        {1.0f, 1.0f, 0.0f, 0.92f},
        {1.0f, 0.0f, 1.0f, 0.92f},
        {0.5f, 0.0f, 0.0f, 0.52f},
        {0.5f, 1.0f, 0.0f, 0.46f},
        {0.5f, 0.3f, 0.2f, 0.5f},     // target equal: counts as rising
        {1.0f, 5.0f, -3.0f, 0.92f},   // parts clamped to 0..1
        {1.0f, std::numeric_limits<float>::quiet_NaN(), 0.0f, 1.0f},
    };
    for (const Case& c : kCases) {
        Tester::MConnStat s;
        s.m_Rating = c.rating;
        s.SetConnTester(c.latency, c.backlog);
        EXPECT_NEAR(s.m_Rating, c.expected, 1e-6f) << c.rating << " " << c.latency << " " << c.backlog;
        EXPECT_GE(s.m_Latency, 0.0f);
        EXPECT_LE(s.m_Latency, 1.0f);
    }
}

class ConnTester : public ::testing::Test {
protected:
    void SetUp() override {
        MPeerInfo::sPeerIDUsed = 0;
        MMultiMsg::ClearFactories();
        Tester::RegisterMsgs();
        for (int i = 0; i < 4; ++i) {
            peers[i] = new MPeerInfo(nullptr, 0);
            players[i].m_PlayerIndex = i;
            peers[i]->m_PlayerInfo = &players[i];
            net.AddPeer(peers[i]);
        }
        net.DrainPeerLists();
        tester.Init(true, &net);
    }
    void TearDown() override { MMultiMsg::ClearFactories(); }

    RecordingHandler handler;
    MeasuredNetwork net{handler};
    MPlayerInfo players[4];
    MPeerInfo* peers[4] = {};
    Tester tester;
};

TEST_F(ConnTester, MeasuresAndReportsEveryThirdMeasurement) {
    for (int i = 0; i < 3; ++i)
        tester.AddPeer(peers[i]);
    net.m_Latency[peers[1]] = 0.6f;   // latency part 1
    net.m_Backlog[peers[2]] = 12;     // backlog share 0.5
    // Right after AddPeer the first measurement reports at once; later every third one.
    int reports = 0;
    std::vector<int> reportFrames;
    for (int frame = 1; frame <= 30; ++frame) {
        net.m_Sent.clear();
        tester.Move(0.1f);  // measurements every other frame
        net.FlushMsgs();
        if (net.Count(peers[1], MMultiMsg::MT_CONNSTATE) == 1) {
            ++reports;
            reportFrames.push_back(frame);
        }
        // Never to the server's own peer.
        EXPECT_EQ(net.Count(peers[0], MMultiMsg::MT_CONNSTATE), 0);
    }
    EXPECT_EQ(reportFrames, (std::vector<int>{1, 7, 13, 19, 25}));
    EXPECT_FLOAT_EQ(tester.m_Slot[1].m_Stat.m_Latency, 1.0f);
    EXPECT_FLOAT_EQ(tester.m_Slot[2].m_Stat.m_Backlog, 0.5f);
    EXPECT_LT(tester.GetConnLevel(1), 0.92f);
    EXPECT_FLOAT_EQ(tester.GetConnLevel(0), 1.0f);
    EXPECT_NEAR(tester.GetOverallConnLevel(), (tester.GetConnLevel(1) + tester.GetConnLevel(2)) / 2, 1e-6f);
}

TEST_F(ConnTester, TestTrafficFollowsTheRating) {
    struct Case { float rating; int expected; };
    const Case kCases[] = {{1.0f, 11}, {0.5f, 5}, {0.0f, 0}};
    for (const Case& c : kCases) {
        tester.Init(true, &net);
        tester.AddPeer(peers[0]);
        tester.AddPeer(peers[1]);
        tester.TurnPacketSenderOn();
        tester.m_Slot[1].m_Stat.m_Rating = c.rating;
        net.m_Sent.clear();
        // No measurement runs, so the rating stays as set.
        for (int frame = 0; frame < 20; ++frame) {
            tester.m_RefreshClock = 1.0f;
            tester.Move(0.05f);
            net.FlushMsgs();
        }
        const int guaranteed = net.Count(peers[1], MMultiMsg::MT_CONNTEST);
        EXPECT_EQ(guaranteed, 2 * c.expected) << c.rating;  // both kinds
        EXPECT_EQ(net.Count(peers[0], MMultiMsg::MT_CONNTEST), 0);
    }
}

TEST_F(ConnTester, SlotsFollowPlayerIndicesWithBoundedSwaps) {
    tester.AddPeer(peers[0]);
    tester.AddPeer(peers[1]);
    tester.AddPeer(peers[2]);
    tester.AddPeer(peers[2]);  // already listed: nothing
    EXPECT_EQ(tester.m_Slot[3].m_Peer, nullptr);
    // Slot 2's player is now index 5: moved there; slot 1's is 2 while slot 2 is taken later.
    players[2].m_PlayerIndex = 5;
    tester.Move(0.05f);
    EXPECT_EQ(tester.m_Slot[5].m_Peer, peers[2]);
    EXPECT_EQ(tester.m_Slot[2].m_Peer, nullptr);
    players[1].m_PlayerIndex = 5;
    players[2].m_PlayerIndex = 1;
    tester.Move(0.05f);
    EXPECT_EQ(tester.m_Slot[1].m_Peer, peers[2]);
    EXPECT_EQ(tester.m_Slot[5].m_Peer, peers[1]);
    EXPECT_EQ(tester.m_SwapLimitHits, 0);
    // Two peers claiming one index would swap for ever: the step stops.
    players[1].m_PlayerIndex = 1;
    players[2].m_PlayerIndex = 5;
    players[0].m_PlayerIndex = 1;
    tester.Move(0.05f);
    EXPECT_EQ(tester.m_SwapLimitHits, 1);
}

TEST_F(ConnTester, RemovingPeersKeepsOrResetsMeasurements) {
    tester.AddPeer(peers[0]);
    tester.AddPeer(peers[1]);
    tester.m_Slot[1].m_Stat.m_Rating = 0.3f;
    tester.RemovePeer(peers[1]);
    EXPECT_EQ(tester.m_Slot[1].m_Peer, nullptr);
    EXPECT_FLOAT_EQ(tester.GetConnLevel(1), 0.3f);
    EXPECT_FLOAT_EQ(tester.GetOverallConnLevel(), 1.0f);
    tester.RemovePeer(peers[0]);  // the server's own: everything afresh
    EXPECT_EQ(tester.m_Slot[0].m_Peer, nullptr);
    EXPECT_FLOAT_EQ(tester.GetConnLevel(1), 1.0f);
    Tester disabled;
    disabled.AddPeer(peers[0]);
    EXPECT_EQ(disabled.m_Slot[0].m_Peer, nullptr);
}

TEST(ConnTesterMessages, StateRoundTripsAndBadCountsAreRefused) {
    MMultiMsg::ClearFactories();
    Tester::RegisterMsgs();
    Tester::MConnStateMsg state;
    state.m_Stat[3].m_Latency = 0.5f;
    state.m_Stat[7].m_Backlog = 1.0f;
    uint8_t bytes[64] = {};
    OutputBuffer out(bytes, sizeof(bytes));
    state.Send(out);
    EXPECT_EQ(out.GetBitsUsed(), 8u + 8 * 20);
    InputBuffer in(bytes, out.GetBytesUsed());
    std::unique_ptr<MMultiMsg> back(MMultiMsg::Create(in));
    ASSERT_TRUE(back);
    auto* read = static_cast<Tester::MConnStateMsg*>(back.get());
    EXPECT_NEAR(read->m_Stat[3].m_Latency, 0.5f, 1.0f / 1023);
    EXPECT_FLOAT_EQ(read->m_Stat[7].m_Backlog, 1.0f);
    // A test message whose count runs past the packet builds nothing.
    const uint8_t forged[] = {15, 0xff, 0xff, '!', '!'};
    InputBuffer bad(forged, sizeof(forged));
    EXPECT_EQ(MMultiMsg::Create(bad), nullptr);
    MMultiMsg::ClearFactories();
}

} // namespace
