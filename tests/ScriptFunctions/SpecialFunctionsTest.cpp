// The mission switches and handles: formation switches, fake pings, wiping clouds and the
// looping animation of a unit.
#include "ScriptTestSupport.h"

#include "../Mission/MissionTestSupport.h"

#include "GGame.h"
#include "MMultiPlayer.h"
#include "PingManager.h"
#include "TvExtrapolated.h"

#include <memory>

namespace
{

class SpecialFunctionsTest : public scripttest::ScriptFixture
{
protected:
    void SetUp() override
    {
        game = std::make_unique<GGame>("cachedload");
        game->m_MultiPlayer.m_PingManager = std::make_unique<PingManager>();
        savedTime = TvExtrapolated::CalcTimeSum;
        TvExtrapolated::CalcTimeSum = 50.0f;
        StartHost(nullptr);
    }
    void TearDown() override
    {
        TvExtrapolated::CalcTimeSum = savedTime;
        game.reset();
        ScriptFixture::TearDown();
    }
    missiontest::TestVehicle* Vehicle() { return Place(new missiontest::TestVehicle()); }
    std::unique_ptr<GGame> game;
    float savedTime = 0.0f;
};

} // namespace

TEST_F(SpecialFunctionsTest, FormationSwitchesAreSetByScripts)
{
    ASSERT_EQ(Run("Hack_DisableBoatFormations(true) Hack_ForceColumnFormationNearIslands(true)"), "");
    EXPECT_TRUE(game->m_DisableBoatFormations);
    EXPECT_TRUE(game->m_ForceColumnFormationNearIslands);
    ASSERT_EQ(Run("Hack_DisableBoatFormations() SetMouseExclusiveRepairCategory(1, 'x')"), "");
    EXPECT_FALSE(game->m_DisableBoatFormations);
}

TEST_F(SpecialFunctionsTest, FakePingLiesOnTheSeaPlaneOfTheOwnSlot)
{
    game->m_MultiPlayer.SetMyPlayerIndex(2);
    ASSERT_EQ(Run("FakePing(1, {x = 30, y = 500, z = -40})"), "");
    const auto& pings = game->m_MultiPlayer.m_PingManager->GetPings();
    ASSERT_EQ(pings.size(), 1u);
    const auto& ping = pings.front();
    EXPECT_EQ(ping.player, 2);
    EXPECT_EQ(ping.type, PING_ATTACK);
    EXPECT_FLOAT_EQ(ping.x, 30.0f);
    EXPECT_FLOAT_EQ(ping.y, -40.0f);  // the sea plane's second axis
}

TEST_F(SpecialFunctionsTest, WipeEntityTypeKillsOnlyClouds)
{
    scripttest::NamedEntity* cloud = Make(ET_FAKE_CLOUD, ET_FAKE_CLOUD, "c1");
    scripttest::NamedEntity* other = Make(ET_GAMEENTITY, ET_GAMEENTITY, "g1");
    ASSERT_EQ(Run("WipeEntityType('clouds')"), "");  // not the type's name
    EXPECT_FALSE(cloud->mKillRequested);
    ASSERT_EQ(Run("WipeEntityType('CLOUD')"), "");
    EXPECT_TRUE(cloud->mKillRequested);
    EXPECT_EQ(cloud->mKillReason, SEntity::KR_SOFT);
    EXPECT_FALSE(other->mKillRequested);
}

TEST_F(SpecialFunctionsTest, VehicleAnimationStartsAtTheOffsetAndStops)
{
    missiontest::TestVehicle* v = Vehicle();
    ASSERT_EQ(Run("StartVehicleAnim(" + Key(v) + ", 'roll', 5)"), "");
    EXPECT_EQ(v->m_LoopingAnim, 1);
    EXPECT_STREQ(v->m_AnimName.GetText(), "roll");
    EXPECT_FLOAT_EQ(v->m_AnimStartTime, 45.0f);
    // A number is no animation name: the model's first animation.
    ASSERT_EQ(Run("StartVehicleAnim(" + Key(v) + ", 7)"), "");
    EXPECT_STREQ(v->m_AnimName.GetText(), "");
    EXPECT_FLOAT_EQ(v->m_AnimStartTime, 50.0f);
    ASSERT_EQ(Run("StopVehicleAnim(" + Key(v) + ")"), "");
    EXPECT_EQ(v->m_LoopingAnim, 0);
}
