#include "GGame.h"
#include "MVehicle.h"
#include "SScene.h"

#include <gtest/gtest.h>

namespace
{

class Unit : public MVehicle
{
public:
    Unit() : MVehicle(0, nullptr) {}
    bool DoCmdSwitch(const MNetEntMsg&) override { return false; }
    void ServerSendCreate(MPlayerInfo*) override {}
    void ServerSendSync(MPlayerData*) override {}
    void ReceiveSync(MNetEntSyncMsg&) override {}
};

bool g_Held = false;
bool g_Target = false;

class ArtilleryThrow : public ::testing::Test
{
protected:
    void SetUp() override
    {
        g_Held = false;
        g_Target = false;
        MVehicle::s_VehicleLink.artilleryFireHeld = [] { return g_Held; };
        MVehicle::s_VehicleLink.viewHasTarget = [] { return g_Target; };
        MVehicle::ArtilleryThrow& t = MVehicle::s_ArtilleryThrow;
        t.m_AfterShotFireTime = 1.0f;
        t.m_AfterShotWaitTime = 2.0f;
        t.m_IncrementNoTarget = 0.5f;
        t.m_IncrementHasTarget = 2.0f;
        t.m_Decrement = 0.25f;
        game.m_MultiPlayer.SetMyPlayerIndex(0);
        unit = new Unit;
        unit->mRoleOwner[4] = static_cast<SGameEntity::_Players>(0);
        TvExtrapolated::CalcTimeSum = 0.0f;
    }
    void TearDown() override
    {
        delete unit;
        MVehicle::ResetVehicleLink();
        MNetEntity::ResetStatics();
        SEntity::mCreatedEntityPtrList.clear();
        TvExtrapolated::CalcTimeSum = 0.0f;
    }
    // Ticks of 0.05 s; while the input is held and firing, the heavy guns fire every tick.
    void Run(int ticks, bool firing = false)
    {
        for (int i = 0; i < ticks; ++i)
        {
            TvExtrapolated::CalcTimeSum += 0.05f;
            if (firing)
                unit->m_LastHeavyGunFireTime = TvExtrapolated::CalcTimeSum;
            unit->ManagePlayerArtilleryThrowMul(0.05f);
        }
    }
    GGame game{"cachedload"};
    Unit* unit = nullptr;
};

TEST_F(ArtilleryThrow, RisesWhileFiringHoldsThenFalls)
{
    unit->m_ThrowMul = 0.5f;
    g_Held = true;
    Run(10, true);
    EXPECT_NEAR(unit->m_ThrowMul, 0.75f, 1e-5f);  // no target: 0.5 per second
    EXPECT_EQ(unit->m_Holding, 1);
    g_Held = false;
    Run(8);  // within F = 1 s of the last held tick it still rises
    EXPECT_NEAR(unit->m_ThrowMul, 0.95f, 1e-5f);
    EXPECT_EQ(unit->m_Holding, 0);
    Run(4);
    EXPECT_EQ(unit->m_ThrowMul, 1.0f);
    Run(36);  // until F + W = 3 s after it nothing changes
    EXPECT_EQ(unit->m_ThrowMul, 1.0f);
    Run(14);
    EXPECT_LT(unit->m_ThrowMul, 1.0f);
    EXPECT_GT(unit->m_ThrowMul, 0.95f);
    Run(200);
    EXPECT_EQ(unit->m_ThrowMul, 0.0f);
}

TEST_F(ArtilleryThrow, TargetRateAndNoRoleMeansOne)
{
    unit->m_ThrowMul = 0.0f;
    g_Held = true;
    g_Target = true;
    Run(4, true);
    EXPECT_NEAR(unit->m_ThrowMul, 0.4f, 1e-5f);
    unit->mRoleOwner[4] = SGameEntity::PLAYER_NONE;
    Run(1);
    EXPECT_EQ(unit->m_ThrowMul, 1.0f);
}

} // namespace
