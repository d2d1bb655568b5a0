// What a received plane sync does: where it is taken, the acknowledgement list it feeds, and
// how far back a late one may be brought forward.
#include "MPlaneFighter.h"
#include "MPlaneMsgs.h"
#include "PlanesTestSupport.h"
#include "Tv3DMath.h"
#include "TvExtrapolated.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{

int g_SyncNetMode = 0;
std::vector<size_t> g_AckSizes;

struct PlaneSyncApplyTest : PlanesTest::PlaneFixture
{
    void SetUp() override
    {
        PlaneFixture::SetUp();
        g_SyncNetMode = 0;
        g_AckSizes.clear();
        MPlane::mSyncMsgsReceived.clear();
        TvFragile::s_GameLink.networkMode = [] { return g_SyncNetMode; };
        MPlane::s_SendAck = [](const MPlane::MPlaneSyncAckMsg& ack) { g_AckSizes.push_back(ack.mIds.size()); };
        TvExtrapolated::CalcTimeTick = 1000;
    }
    void TearDown() override
    {
        TvFragile::ResetGameLink();
        MPlane::s_SendAck = nullptr;
        MPlane::mSyncMsgsReceived.clear();
        TvExtrapolated::CalcTimeTick = 0;
        PlaneFixture::TearDown();
    }
    MPlane* Flying()
    {
        MPlane* p = NewPlane<MPlaneFighterClass>("MinWaterSpd = 5");
        p->Init();
        p->StartInState(MPlane::PLANE_FLYING);
        return p;
    }
    static MPlane::MSyncMsg At(const Orn::cVector3& pos, uint8_t state, int tick)
    {
        MPlane::MSyncMsg m;
        m.mState = state;
        m.mPos = pos;
        m.mTimeTick = tick;
        m.mPwrInput = 0.5f;
        for (bool& p : m.mPresent)
            p = true;
        return m;
    }
};

TEST_F(PlaneSyncApplyTest, TheServerTakesOnlyAStateMatchingItsOwn)
{
    g_SyncNetMode = 1;
    MPlane* p = Flying();
    MPlane::MSyncMsg water = At({10.0f, 50.0f, 20.0f}, MPlane::PLANE_WATER, 1000);
    p->ReceiveSync(water);
    EXPECT_FLOAT_EQ(p->mLocal.GetTranslation().x, 0.0f);
    MPlane::MSyncMsg flying = At({10.0f, 50.0f, 20.0f}, MPlane::PLANE_FLYING, 1000);
    p->ReceiveSync(flying);
    EXPECT_FLOAT_EQ(p->mLocal.GetTranslation().x, 10.0f);
    EXPECT_FLOAT_EQ(p->m_PwrInput, 0.5f);
    EXPECT_FALSE(p->m_ApplyingSync);
    EXPECT_TRUE(MPlane::mSyncMsgsReceived.empty()) << "only clients acknowledge";
}

TEST_F(PlaneSyncApplyTest, AClientAcknowledgesEachTakenSyncAndSendsAtMost127)
{
    g_SyncNetMode = 2;
    MPlane* p = Flying();
    for (int i = 0; i < 130; ++i)
    {
        MPlane::MSyncMsg m = At({1.0f, 2.0f, 3.0f}, MPlane::PLANE_FLYING, 1000);
        p->ReceiveSync(m);
    }
    EXPECT_EQ(MPlane::mSyncMsgsReceived.size(), 130u);
    MPlane::SendSyncMsgsAck();
    ASSERT_EQ(g_AckSizes.size(), 1u);
    EXPECT_EQ(g_AckSizes[0], 127u);
    EXPECT_TRUE(MPlane::mSyncMsgsReceived.empty());
    MPlane::SendSyncMsgsAck();
    EXPECT_EQ(g_AckSizes.size(), 1u) << "nothing to acknowledge sends nothing";
}

TEST_F(PlaneSyncApplyTest, ALateSyncBeyondTheCatchUpBoundIsDropped)
{
    g_SyncNetMode = 1;
    MPlane* p = Flying();
    MPlane::MSyncMsg old = At({7.0f, 50.0f, 0.0f}, MPlane::PLANE_FLYING, 1000 - TvExtrapolated::kMaxCalcSteps - 1);
    p->ReceiveSync(old);
    EXPECT_FLOAT_EQ(p->mLocal.GetTranslation().x, 0.0f);
    MPlane::MSyncMsg late = At({7.0f, 50.0f, 0.0f}, MPlane::PLANE_FLYING, 1000 - 3);
    p->ReceiveSync(late);
    EXPECT_NEAR(p->mLocal.GetTranslation().x, 7.0f, 1.0f) << "brought forward three ticks";
}

TEST_F(PlaneSyncApplyTest, TheSyncMatrixFollowsPitchYawAndRoll)
{
    const float angles[3] = {0.3f, -1.1f, 0.7f};
    const Orn::cMatrix4x4 m = MPlane::MatrixFromAngles(angles, {1.0f, 2.0f, 3.0f});
    const Orn::cVector3 back = GetRotation(m);
    EXPECT_NEAR(back.x, angles[0], 1e-4f);
    EXPECT_NEAR(back.y, angles[1], 1e-4f);
    EXPECT_NEAR(back.z, angles[2], 1e-4f);
    EXPECT_FLOAT_EQ(m.GetTranslation().z, 3.0f);
}

} // namespace

namespace
{

TEST_F(PlaneSyncApplyTest, AFlyingPlaneIsDrawnBackToItsOldPlaceOverUpToASecond)
{
    struct Case
    {
        float flown;
        float jump;
        float time;
        float offset;
    };
    const Case kCases[] = {
        {10.0f, 5.0f, 1.0f, -5.0f},   // a second once the flight is three seconds old
        {2.5f, 5.0f, 0.5f, -5.0f},    // less early in the flight
        {1.0f, 5.0f, 0.0f, 0.0f},     // none in the first two seconds
        {10.0f, 150.0f, 1.0f, 0.0f},  // beyond 100 m the drawn plane jumps
    };
    g_SyncNetMode = 1;
    for (const Case& c : kCases)
    {
        MPlane* p = Flying();
        p->m_PlaneFlown = c.flown;
        MPlane::MSyncMsg m = At({c.jump, 0.0f, 0.0f}, MPlane::PLANE_FLYING, 1000);
        p->ReceiveSync(m);
        EXPECT_FLOAT_EQ(p->mLocal.GetTranslation().x, c.jump) << c.flown << " " << c.jump;
        EXPECT_FLOAT_EQ(p->m_CorrectionTime, c.time) << c.flown << " " << c.jump;
        EXPECT_FLOAT_EQ(p->m_PosOffset.x, c.offset) << c.flown << " " << c.jump;
        EXPECT_FLOAT_EQ(p->m_PosRate.x, c.offset) << c.flown << " " << c.jump;
        // The correction runs out with the frames.
        p->GfxCalcMovement(c.time * 0.5f);
        EXPECT_FLOAT_EQ(p->m_PosOffset.x, c.offset * c.time * 0.5f) << c.flown << " " << c.jump;
    }
}

} // namespace
