// The server's presentation effects on the wire and on a client: music level, fade to black,
// letterbox bars, and where a late camera point goes on the timeline.
#include "MPresentationMsgs.h"
#include "MMultiPlayer.h"

#include "GGame.h"
#include "TvExtrapolated.h"
#include "NetTestSupport.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cstring>
#include <utility>
#include <memory>
#include <string>
#include <vector>

namespace
{

using nettest::BitImage;
using nettest::BitsOf;
using nettest::FakeNetwork;
using nettest::Peer;

std::vector<std::string>* g_Effects = nullptr;

uint32_t RawBits(float f)
{
    uint32_t raw = 0;
    std::memcpy(&raw, &f, sizeof raw);
    return raw;
}

class PresentationTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        g_Effects = &effects;
        sPresentationHooks& hooks = MMultiPlayer::PresentationHooks();
        hooks.SetMusicLevel = [](int level) { g_Effects->push_back("music " + std::to_string(level)); };
        hooks.Blackout = [](float d, float t) {
            g_Effects->push_back("blackout " + std::to_string(d) + " " + std::to_string(t));
        };
        hooks.BlackBars = [](bool start) { g_Effects->push_back(start ? "bars in" : "bars out"); };
        game = std::make_unique<GGame>("cachedload");
        network = nettest::UseFakeNetwork(Session(), MMultiPlayer::NM_SERVER);
    }
    void TearDown() override
    {
        MMultiPlayer::PresentationHooks() = sPresentationHooks();
        g_Effects = nullptr;
    }
    MMultiPlayer& Session() { return game->m_MultiPlayer; }
    std::vector<std::string> effects;
    std::unique_ptr<GGame> game;
    FakeNetwork* network = nullptr;
};

TEST_F(PresentationTest, TheServerSendsEachEffectInItsFixedLayout)
{
    Session().ServerSendMusicControlSetLevel(7);
    Session().ServerSendBlackout(0.75f, 2.5f);
    Session().ServerSendBlackBar(true);
    Session().ServerSendBlackBar(false);
    const std::string kBits[] = {
        BitImage().Put(42, 8).Put(7, 4).Text(),
        BitImage().Put(43, 8).Put(RawBits(0.75f), 32).Put(RawBits(2.5f), 32).Text(),
        BitImage().Put(52, 8).Put(1, 1).Text(),
        BitImage().Put(52, 8).Put(0, 1).Text(),
    };
    ASSERT_EQ(network->sent.size(), 4u);
    for (size_t i = 0; i < 4; ++i)
    {
        EXPECT_EQ(network->sent[i].bits, kBits[i]) << i;
        EXPECT_EQ(network->sent[i].peer, nullptr) << "to every client";
    }
}

TEST_F(PresentationTest, AClientAppliesWhatItsServerSendsAndNothingFromOthers)
{
    nettest::UseFakeNetwork(Session(), MMultiPlayer::NM_CLIENT);
    auto arrive = [&](MMultiMsg* m, int peer) { nettest::Arrive(Session(), m, Peer(peer)); };
    auto* music = new MMusicControlSetLevelMsg;
    music->mLevel = 3;
    arrive(music, 0);
    auto* blackout = new MBlackoutMsg;
    blackout->mDarkness = 1.0f;
    blackout->mTime = 0.5f;
    arrive(blackout, 0);
    auto* bars = new MBlackBarMsg;
    bars->mStart = false;
    arrive(bars, 0);
    auto* forged = new MBlackBarMsg;
    forged->mStart = true;
    arrive(forged, 2);
    EXPECT_EQ(effects, (std::vector<std::string>{"music 3", "blackout 1.000000 0.500000", "bars out"}));

    // Without the panels (no mission view) the effects are dropped quietly.
    MMultiPlayer::PresentationHooks().Blackout = nullptr;
    arrive(new MBlackoutMsg, 0);
    EXPECT_EQ(effects.size(), 3u);
}

TEST_F(PresentationTest, ACameraPointsOffsetIsAFiftiethOfASecondPerTick)
{
    struct Case { int msg; int now; float seconds; };
    const Case kCases[] = {
        {1000, 1000, 0.0f}, {1020, 1000, 1.0f}, {990, 1000, -0.5f}, {0, 200, -10.0f},
    };
    for (const Case& c : kCases)
        EXPECT_FLOAT_EQ(MovCamPointTimeOffset(c.msg, c.now), c.seconds) << c.msg << " at " << c.now;
}

// The newer camera's position as a test camera keeps it: a start time and a kind.
struct FakeCameraPosition
{
    float start = 0.0f;
    uint32_t kind = 0;
};
int g_PositionsMade = 0;
int g_PositionsFreed = 0;
std::vector<std::pair<float, float>> g_Taken;  // (start, offset)
bool g_CameraPanel = true;

class NewCameraPointTest : public PresentationTest
{
protected:
    void SetUp() override
    {
        PresentationTest::SetUp();
        MMultiMsg::RegisterGameMsgs();
        g_PositionsMade = g_PositionsFreed = 0;
        g_Taken.clear();
        g_CameraPanel = true;
        sMovCamPositionCodec& codec = MMovCamNewAddPointMsg::Codec();
        codec.Create = []() -> void* {
            ++g_PositionsMade;
            return new FakeCameraPosition;
        };
        codec.Destroy = [](void* p) {
            ++g_PositionsFreed;
            delete static_cast<FakeCameraPosition*>(p);
        };
        codec.Send = [](const void* p, OutputBuffer& out) {
            const auto* pos = static_cast<const FakeCameraPosition*>(p);
            out.WriteFloat(pos->start, false, true, FLT_MAX, 32);
            out.WriteUInt(pos->kind, 3);
        };
        codec.Receive = [](void* p, InputBuffer& in) {
            auto* pos = static_cast<FakeCameraPosition*>(p);
            in.ReadFloat(&pos->start, false, true, FLT_MAX, 32);
            in.ReadUInt(&pos->kind, 3);
        };
        MMultiPlayer::PresentationHooks().TakeCameraPosition = [](void* p, float offset) {
            if (!g_CameraPanel)
                return false;
            auto* pos = static_cast<FakeCameraPosition*>(p);
            g_Taken.emplace_back(pos->start, offset);
            MMovCamNewAddPointMsg::Codec().Destroy(p);  // the camera's to free now
            return true;
        };
        TvExtrapolated::CalcTimeTick = 100;
    }
    void TearDown() override
    {
        MMovCamNewAddPointMsg::Codec() = sMovCamPositionCodec();
        TvExtrapolated::CalcTimeTick = 0;
        MMultiMsg::ClearFactories();
        PresentationTest::TearDown();
    }
};

TEST_F(NewCameraPointTest, TheServerSendsTheCamerasOwnPositionRecord)
{
    FakeCameraPosition position{2.5f, 5};
    Session().ServerSendMovCamNewAddPoint(&position);
    ASSERT_EQ(network->sent.size(), 1u);
    EXPECT_EQ(network->sent[0].bits, BitImage().Put(51, 8).Put(RawBits(2.5f), 32).Put(5, 3).Text());
    EXPECT_EQ(network->sent[0].peer, nullptr);
    EXPECT_EQ(g_PositionsFreed, 0) << "the sender's message never frees the camera's position";
}

TEST_F(NewCameraPointTest, AClientsCameraTakesThePointWithItsAge)
{
    nettest::UseFakeNetwork(Session(), MMultiPlayer::NM_CLIENT);
    struct Case
    {
        const char* what;
        int32_t tick;
        bool panel;
        size_t taken;
        float offset;
    };
    const Case kCases[] = {
        {"on time", 100, true, 1, 0.0f},
        {"late", 90, true, 1, -0.5f},
        {"no panel", 100, false, 0, 0.0f},
    };
    for (const Case& c : kCases)
    {
        g_Taken.clear();
        g_PositionsMade = g_PositionsFreed = 0;
        g_CameraPanel = c.panel;
        FakeCameraPosition position{4.0f, 2};
        MMovCamNewAddPointMsg msg(&position);
        ASSERT_TRUE(nettest::Deliver(Session(), msg, Peer(0), c.tick)) << c.what;
        ASSERT_EQ(g_Taken.size(), c.taken) << c.what;
        if (c.taken == 1)
        {
            EXPECT_EQ(g_Taken[0].first, 4.0f) << c.what;
            EXPECT_FLOAT_EQ(g_Taken[0].second, c.offset) << c.what;
        }
        EXPECT_EQ(g_PositionsMade, 1) << c.what;
        EXPECT_EQ(g_PositionsFreed, 1) << c.what << ": freed once, by the camera or by the message";
    }
}

TEST_F(NewCameraPointTest, AServerIgnoresAPointAndNoCameraMeansNoRecord)
{
    FakeCameraPosition position{1.0f, 1};
    MMovCamNewAddPointMsg msg(&position);
    ASSERT_TRUE(nettest::Deliver(Session(), msg, Peer(1), 100));
    EXPECT_TRUE(g_Taken.empty());
    EXPECT_EQ(g_PositionsMade, g_PositionsFreed);

    MMovCamNewAddPointMsg::Codec() = sMovCamPositionCodec();
    EXPECT_EQ(BitsOf(msg), BitImage().Put(51, 8).Text());
}

} // namespace
