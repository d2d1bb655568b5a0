// Packet statistics: per-slot counts by message type, the CSV blocks, the log name rule and
// the files' life.

#include "FakeNetwork.h"
#include "MMultiMsg.h"
#include "cNetworkConsoleSend.h"
#include "MNetworkStatistics.h"
#include "TestPaths.h"

#include "System/InputBuffer.h"
#include "System/OutputBuffer.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <dirent.h>
#include <sys/stat.h>

namespace {

float s_now = 100.0f;
float FakeClock() { return s_now; }

// Type 3 with a body of any number of bits.
class BitsMsg : public MMultiMsg {
public:
    BitsMsg() : MMultiMsg(MT_TIME) {}
    explicit BitsMsg(unsigned bits) : MMultiMsg(MT_TIME), m_Bits(bits) {}
    void Send(OutputBuffer& out) const override {
        out.WriteUInt(mType, 8);
        out.WriteUInt(m_Bits, 16);
        for (unsigned i = 24; i < m_Bits; ++i)
            out.WriteBool(false);
    }
    void Receive(InputBuffer& in) override {
        unsigned type = 0;
        in.ReadUInt(&type, 8);
        in.ReadUInt(&m_Bits, 16);
        for (unsigned i = 24; i < m_Bits && !in.HasError(); ++i) {
            bool b;
            in.ReadBool(&b);
        }
    }
    unsigned m_Bits = 24;
};

// An enveloped datagram: 8 envelope bytes, then a game packet of the messages.
std::vector<uint8_t> Datagram(uint16_t tick, std::vector<unsigned> messageBits) {
    std::vector<uint8_t> bytes(8 + 1124, 0);
    OutputBuffer out(bytes.data() + 8, 1124);
    out.WriteUInt(tick, 16);
    out.WriteUInt(0, 3);
    for (unsigned bits : messageBits)
        BitsMsg(bits).Send(out);
    bytes.resize(8 + out.GetBytesUsed());
    return bytes;
}

int OpenDescriptors() {
    int n = 0;
    if (DIR* d = opendir("/proc/self/fd")) {
        while (readdir(d) != nullptr)
            ++n;
        closedir(d);
    }
    return n;
}

std::string Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

class NetworkStatistics : public ::testing::Test {
protected:
    void SetUp() override {
        MMultiMsg::ClearFactories();
        MMultiMsg::RegisterFactory(MMultiMsg::MT_TIME, [](MMultiMsg::MsgTypeEnum) -> MMultiMsg* { return new BitsMsg; });
        s_now = 100.0f;
        folder = std::string(TestPaths::HomeDir()) + "/ns";
        mkdir(folder.c_str(), 0700);
        stats = std::make_unique<MNetworkStatistics>(FakeClock, folder);
    }
    void TearDown() override {
        stats.reset();
        MMultiMsg::ClearFactories();
    }
    void Send(uint16_t tick, std::vector<unsigned> bits) {
        const auto d = Datagram(tick, bits);
        stats->AddSendPacketL(0, d.data(), int(d.size()));
    }
    void Recv(uint16_t tick, std::vector<unsigned> bits) {
        const auto d = Datagram(tick, bits);
        stats->AddRecvPacketL(0, d.data(), int(d.size()));
    }

    std::string folder;
    std::unique_ptr<MNetworkStatistics> stats;
};

TEST_F(NetworkStatistics, ASlotLineListsTicksTotalsAndTypes) {
    struct Case { const char* name; std::vector<std::vector<unsigned>> packets; std::string sendLine; };
    const Case kCases[] = {
        {"two 48-bit messages", {{48}, {48}}, "1203-1204;96;48;;MT_TIME;2;96;MT_LAST;2;96\n"},
        {"96 and 64 bits", {{96, 64}}, "1203-1203;160;80;;MT_TIME;2;160;MT_LAST;2;160\n"},
        {"nothing after the header", {{}}, ""},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(stats->Logging());
        uint16_t tick = 1203;
        for (const auto& p : c.packets)
            Send(tick++, p);
        EXPECT_FALSE(stats->Logging());
        const std::string send = Read(stats->SendFileName());
        const std::string recv = Read(stats->RecvFileName());
        // One block in each file, the slot line only in the direction that had traffic.
        ASSERT_EQ(send.rfind("Time;100.000000;100.000000\n", 0), 0u) << send;
        EXPECT_EQ(send.substr(send.find('\n') + 1), c.sendLine);
        EXPECT_EQ(recv, "Time;100.000000;100.000000\n");
        std::remove(stats->SendFileName().c_str());
        std::remove(stats->RecvFileName().c_str());
    }
}

TEST_F(NetworkStatistics, SlotsFollowTheClockAndNothingCountsWhileOff) {
    Recv(7, {40});  // logging off: not counted
    ASSERT_TRUE(stats->Logging());
    EXPECT_EQ(stats->GetSlot(false, 0).m_Type[MMultiMsg::MT_TIME].m_Count, 0u);
    s_now = 100.25f;  // 0.1 s slots from the whole second logging started at
    Recv(9, {40});
    Recv(9, {30});
    const auto& slot = stats->GetSlot(false, 2);
    EXPECT_EQ(slot.m_Type[MMultiMsg::MT_TIME].m_Count, 2u);
    EXPECT_EQ(slot.m_Type[MMultiMsg::MT_TIME].m_Bits, 70u);
    EXPECT_EQ(slot.m_LowTick, 9);
    // Datagrams shorter than the envelope are not counted.
    const uint8_t shortDatagram[5] = {1, 2, 3, 4, 5};
    stats->AddRecvPacketL(0, shortDatagram, 5);
    stats->AddRecvPacketL(0, nullptr, 40);
    EXPECT_EQ(stats->GetSlot(false, 2).m_Type[MMultiMsg::MT_TIME].m_Count, 2u);
    stats->DrawGraph();
    EXPECT_EQ(stats->GetGraphTotal(false, 2).m_Bits, 70u);
    EXPECT_EQ(stats->GetGraphTotal(false, 2).m_LargestType, int(MMultiMsg::MT_TIME));
}

TEST_F(NetworkStatistics, BlocksAreWrittenWhenTheNextWindowStarts) {
    const int descriptors = OpenDescriptors();
    ASSERT_TRUE(stats->Logging());
    EXPECT_EQ(OpenDescriptors(), descriptors + 2);
    Send(1, {48});
    s_now = 100.0f + 25.05f;  // slot 250: the next window
    Send(2, {48});
    stats->DrawGraph();
    const std::string firstBlock = Read(stats->SendFileName());
    // Written and flushed by the frame, before logging stops.
    EXPECT_EQ(firstBlock, "Time;100.000000;125.050003\n1-1;48;48;;MT_TIME;1;48;MT_LAST;1;48\n");
    // Destroyed while logging: what was written stays, and the files are closed.
    const std::string name = stats->SendFileName();
    stats.reset();
    EXPECT_EQ(Read(name), firstBlock);
    EXPECT_EQ(OpenDescriptors(), descriptors);
}

TEST_F(NetworkStatistics, TheDatagramLayerCountsGameDataBothWays) {
    FakeNetwork net(3);
    cNetworkConsoleSend layer(&net, false);
    const cNetAddress a{cNetAddress::MakeIPv4(127, 0, 0, 1), 40100};
    const cNetAddress b{cNetAddress::MakeIPv4(127, 0, 0, 2), 40100};
    const uint32_t sa = net.Open(a), sb = net.Open(b);
    layer.Register(sa, false);
    layer.Register(sb, false);
    layer.RegisterAddress(a);
    layer.RegisterAddress(b);
    ASSERT_TRUE(stats->Logging());
    const std::vector<uint8_t> d = Datagram(77, {48});
    const std::vector<uint8_t> packet(d.begin() + 8, d.end());
    struct Case { eConsoleNetPacketType type; bool voice; uint32_t counted; };
    const Case kCases[] = {{GameData, false, 1}, {GameDataReliable, false, 1}, {GameData, true, 0}, {ConnectRequest, false, 0}};
    uint32_t sent = 0;
    for (const Case& c : kCases) {
        ASSERT_TRUE(layer.SendTo(sb, a, c.type, packet.data(), uint32_t(packet.size()), c.voice));
        for (int i = 0; i < 3; ++i) {
            net.Advance(0.025f);
            layer.SendCycle();
            layer.RecvCycle();
        }
        sent += c.counted;
        EXPECT_EQ(stats->GetSlot(true, 0).m_Type[MMultiMsg::MT_TIME].m_Count, sent) << c.type << " " << c.voice;
        EXPECT_EQ(stats->GetSlot(false, 0).m_Type[MMultiMsg::MT_TIME].m_Count, sent) << c.type << " " << c.voice;
    }
    stats->Logging();
    layer.CloseThreads();
}

TEST(NetworkStatisticsName, LogNamesAreLimitedToSafeCharacters) {
    struct Case { const char* name; bool ok; };
    const Case kCases[] = {
        {"", true}, {"run_1-A", true}, {"../x", false}, {"a b", false}, {"a/b", false}, {"nul\x01", false},
        {"%s%n", false}, {"\xc3\xa9", false},
    };
    MNetworkStatistics stats(FakeClock, TestPaths::HomeDir());
    ASSERT_TRUE(stats.SetLogName("kept"));
    for (const Case& c : kCases) {
        EXPECT_EQ(stats.SetLogName(c.name), c.ok) << c.name;
        ASSERT_TRUE(stats.SetLogName("kept"));
    }
    ASSERT_TRUE(stats.Logging());
    EXPECT_NE(stats.SendFileName().find("/ns_kept_client_send_"), std::string::npos) << stats.SendFileName();
    stats.Logging();
}

} // namespace
