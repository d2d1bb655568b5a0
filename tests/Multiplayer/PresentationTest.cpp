// The server's presentation effects on the wire and on a client: music level, fade to black,
// letterbox bars, and where a late camera point goes on the timeline.
#include "MPresentationMsgs.h"
#include "MMultiPlayer.h"

#include "GGame.h"
#include "NetTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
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

} // namespace
