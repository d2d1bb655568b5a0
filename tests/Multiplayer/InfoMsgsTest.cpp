// The camera report, time, player-objective, metrics and content-list messages: their wire
// images and what the session does with them.

#include "GGame.h"
#include "MInfoMsgs.h"
#include "MMetricsSystem.h"
#include "MMultiPlayer.h"
#include "MNetEntity.h"
#include "SGameEntity.h"
#include "TvExtrapolated.h"

#include "NetTestSupport.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{

using nettest::BitImage;
using nettest::BitsOf;
using nettest::FakeNetwork;
using nettest::Peer;

TEST(InfoMsgs, CameraImageIsNinetyFiveBitsWithItsClamps)
{
    MCameraMsg msg(Orn::cVector3(30000.0f, -2500.0f, -100.0f), Orn::cVector3(0.0f, 0.0f, 1.0f), 2.0f, true);
    BitImage expected;
    expected.Put(MMultiMsg::MT_CAMERA, 8)
        .Put(32767, 16)                    // x clamped to 24000
        .Put(0, 16)                        // -2500 + 2000 clamped to 0
        .Put(uint16_t(-137), 16)           // -100 / 24000 of 32767, rounded away from zero
        .Put(0, 10)
        .Put(0, 10)
        .Put(163, 10)                      // 1 / pi of 511
        .Put(244, 8)                       // 2.0 limited to 1.5, of 255 over pi / 2
        .Put(1, 1);
    EXPECT_EQ(BitsOf(msg), expected.Text());
    EXPECT_EQ(expected.Size(), 95u);
}

TEST(InfoMsgs, CameraValuesArriveClamped)
{
    MMultiMsg::RegisterGameMsgs();
    struct Case { Orn::cVector3 pos; float fov; Orn::cVector3 wantPos; float wantFov; };
    const Case kCases[] = {
        {{30000.0f, 0.0f, 0.0f}, 1.0f, {24000.0f, 0.0f, 0.0f}, 1.0f},
        {{0.0f, -2500.0f, 0.0f}, 1.0f, {0.0f, -2000.0f, 0.0f}, 1.0f},
        {{0.0f, 7000.0f, -30000.0f}, 1.0f, {0.0f, 6000.0f, -24000.0f}, 1.0f},
        {{100.0f, 50.0f, 200.0f}, 2.0f, {100.0f, 50.0f, 200.0f}, 1.5f},
    };
    for (const Case& c : kCases)
    {
        MCameraMsg msg(c.pos, Orn::cVector3(0.0f, 0.0f, 1.0f), c.fov, false);
        OutputBuffer out(64);
        msg.Send(out);
        InputBuffer in(out.GetData(), out.GetBytesUsed());
        std::unique_ptr<MMultiMsg> back(MMultiMsg::Create(in));
        ASSERT_NE(back, nullptr);
        const auto& camera = static_cast<const MCameraMsg&>(*back);
        // One step of 16 bits over 24000 is under a metre; of 8 bits over pi/2 under 0.007.
        EXPECT_NEAR(camera.mPosition.x, c.wantPos.x, 0.75f);
        EXPECT_NEAR(camera.mPosition.y, c.wantPos.y, 0.25f);
        EXPECT_NEAR(camera.mPosition.z, c.wantPos.z, 0.75f);
        EXPECT_NEAR(camera.mFov, c.wantFov, 0.007f);
        EXPECT_NEAR(camera.mDirection.z, 1.0f, 0.007f);
    }
}

TEST(InfoMsgs, ObjectiveCarriesEitherAnEntityOrAPosition)
{
    Objectives::MPlayerObjectiveAddMsg onEntity;
    onEntity.mIndex = -3;
    onEntity.mHasEntity = true;
    onEntity.mEntityId = 700;
    onEntity.mPosition[0] = 5.0f;
    EXPECT_EQ(BitsOf(onEntity),
              BitImage().Put(MMultiMsg::MT_PLAYEROBJ_ADD, 8).Put(uint8_t(-3), 4).Put(1, 1).Put(700, 12).Text());

    Objectives::MPlayerObjectiveRemoveMsg atPosition;
    atPosition.mIndex = 7;
    atPosition.mEntityId = 700;
    atPosition.mPosition[0] = 1.5f;
    atPosition.mPosition[2] = -2.0f;
    EXPECT_EQ(BitsOf(atPosition), BitImage()
                                      .Put(MMultiMsg::MT_PLAYEROBJ_REMOVE, 8)
                                      .Put(7, 4)
                                      .Put(0, 1)
                                      .PutFloat(1.5f)
                                      .PutFloat(0.0f)
                                      .PutFloat(-2.0f)
                                      .Text());
    // A local id has no place in the 12-bit field: it goes out as none.
    onEntity.mEntityId = 5000;
    EXPECT_EQ(BitsOf(onEntity).substr(13), std::string(12, '0'));
}

TEST(InfoMsgs, ContentListIsAlways2048BitsAndNamesItsEntries)
{
    MServerDLCUnlocksMsg empty;
    EXPECT_EQ(BitsOf(empty).size(), 2048u);
    MServerDLCUnlocksMsg some;
    some.mUnlocks[0] = 3;
    some.mUnlocks[10] = 0x10C;  // only the low 8 bits travel
    some.mUnlocks[254] = 42;
    const std::string bits = BitsOf(some);
    EXPECT_EQ(bits.size(), 2048u);
    EXPECT_EQ(bits.substr(8 + 10 * 8, 8), BitImage().Put(12, 8).Text());
    EXPECT_EQ(some.Names(), (std::vector<std::string>{"DLC_ 3", "DLC_12", "DLC_42"}));
}

// Messages dispatched by a session of the given mode, its first peer Peer(0).
class InfoMsgDispatch : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SGameEntity::mEntIdCont.Reset();
        MNetEntity::ResetStatics();
        TvExtrapolated::CalcTimeTick = 200;
        game = std::make_unique<GGame>("cachedload");
        game->m_State = GGame::GS_BATTLE;
    }
    void TearDown() override
    {
        MNetEntity::sCameraSource = nullptr;
        game.reset();
        MNetEntity::ResetStatics();
        TvExtrapolated::CalcTimeTick = 0;
    }
    MMultiPlayer& Session() { return game->m_MultiPlayer; }
    FakeNetwork* Become(int mode)
    {
        Session().SetNetworkMode(mode);
        auto net = std::make_unique<FakeNetwork>(Peer(0));
        FakeNetwork* raw = net.get();
        if (mode == MMultiPlayer::NM_SERVER)
        {
            Session().AttachServer(std::move(net));
            Session().SetMyPlayerIndex(0);
        }
        else
        {
            Session().AttachClient(std::move(net));
            Session().SetMyPlayerIndex(1);
        }
        for (int i = 0; i < 3; ++i)
        {
            Session().GetPlayer(i)->m_InUse = true;
            Session().GetPlayer(i)->m_Peer = Peer(i);
        }
        return raw;
    }
    void Deliver(MMultiMsg* msg, MPeerInfo* from)
    {
        msg->mSourcePeer = from;
        Session().AddMsg(msg);
        Session().NetworkProcMsgs();
    }
    std::unique_ptr<GGame> game;
};

TEST_F(InfoMsgDispatch, TheServerStoresACameraInTheSendersRecordOnly)
{
    Become(MMultiPlayer::NM_SERVER);
    auto* camera = new MCameraMsg(Orn::cVector3(10.0f, 20.0f, 30.0f), Orn::cVector3(1.0f, 0.0f, 0.0f), 1.0f, true);
    camera->SetTimeTick(195);
    Deliver(camera, Peer(2));
    const MPlayerInfo& sender = *Session().GetPlayer(2);
    EXPECT_EQ(sender.m_CameraTick, 195);
    EXPECT_FLOAT_EQ(sender.m_CameraPosition.x, 10.0f);
    EXPECT_TRUE(sender.m_CameraMapFlag);
    EXPECT_TRUE(sender.IsCamValid(200));
    EXPECT_FALSE(Session().GetPlayer(1)->IsCamValid(200));
    EXPECT_FALSE(Session().GetPlayer(1)->m_CameraMapFlag);
}

TEST_F(InfoMsgDispatch, MetricsAndContentListComeFromTheServerOnly)
{
    MMetricsSystem metrics;
    struct Case { int mode; MPeerInfo* from; bool applied; };
    const Case kCases[] = {
        {MMultiPlayer::NM_CLIENT, Peer(0), true},
        {MMultiPlayer::NM_CLIENT, Peer(2), false},  // another machine on a client
        {MMultiPlayer::NM_SERVER, Peer(1), false},  // a client telling the server
    };
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << " peer " << (c.from == Peer(0) ? 0 : 1));
        Session().SetNetworkMode(MMultiPlayer::NM_NONE);
        Session().m_ServerDLCNames.clear();
        metrics.SetSessionID("none");
        Become(c.mode);
        auto* id = new MetricsSessionMsg;
        id->mSessionId = "abc123";
        Deliver(id, c.from);
        auto* content = new MServerDLCUnlocksMsg;
        content->mUnlocks[4] = 7;
        Deliver(content, c.from);
        EXPECT_STREQ(metrics.GetSessionID(), c.applied ? "abc123" : "none");
        EXPECT_EQ(Session().m_ServerDLCNames.size(), c.applied ? 1u : 0u);
    }
}

bool TestCamera(Orn::cVector3& position, Orn::cVector3& direction, float& fov, bool& mapFlag)
{
    position = Orn::cVector3(1.0f, 2.0f, 3.0f);
    direction = Orn::cVector3(0.0f, 1.0f, 0.0f);
    fov = 0.5f;
    mapFlag = false;
    return true;
}

TEST_F(InfoMsgDispatch, AClientReportsItsCameraOnSendFramesOnceItPlays)
{
    struct Case { int state; bool send; bool hasCamera; int reports; };
    const Case kCases[] = {
        {8, true, true, 1},
        {8, false, true, 0},  // a zero-length tick sends nothing
        {7, true, true, 0},   // connected but not yet playing
        {8, true, false, 0},  // no camera to report
    };
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(testing::Message() << "state " << c.state << " send " << c.send << " camera " << c.hasCamera);
        Session().SetNetworkMode(MMultiPlayer::NM_NONE);
        FakeNetwork* net = Become(MMultiPlayer::NM_CLIENT);
        net->state = c.state;
        MNetEntity::sCameraSource = c.hasCamera ? &TestCamera : nullptr;
        Session().NetworkProcAfterInit(0.05f, c.send);
        int reports = 0;
        for (const FakeNetwork::Sent& sent : net->sent)
            if (sent.type == MMultiMsg::MT_CAMERA)
            {
                ++reports;
                EXPECT_EQ(sent.peer, Peer(0));
            }
        EXPECT_EQ(reports, c.reports);
    }
}

} // namespace
