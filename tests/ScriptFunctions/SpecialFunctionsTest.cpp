// The mission switches and handles: formation switches, fake pings, wiping clouds and the
// looping animation of a unit.
#include "ScriptTestSupport.h"

#include "../Mission/MissionTestSupport.h"

#include "GGame.h"
#include "MMultiPlayer.h"
#include "PingManager.h"
#include "MFormation.h"
#include "TestUnits.h"
#include "TvExtrapolated.h"
#include "TvLuaInterfaceAccess.h"

#include "Math/cVector3.h"

#include <memory>
#include <string>
#include <vector>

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

namespace
{

class SpecialOwners : public TvLuaInterfaceAccess
{
public:
    bool AddSensitiveUnit(SGameEntity* unit) override
    {
        calls.push_back(std::string("sensitive ") + unit->mName.c_str());
        return true;
    }
    bool InsertFishSchool(int kind, const Orn::cVector3& p) override
    {
        calls.push_back("fish " + std::to_string(kind) + " " + std::to_string(int(p.x)) + " " + std::to_string(int(p.z)));
        return true;
    }
    bool TargetInfoTarget(SGameEntity*& unit) override
    {
        unit = target;
        return true;
    }
    std::vector<std::string> calls;
    SGameEntity* target = nullptr;
};

} // namespace

TEST_F(SpecialFunctionsTest, SensitiveUnitsFishAndTheTargetPanelReachTheirOwners)
{
    SpecialOwners owners;
    SetTvLuaInterfaceAccess(&owners);
    auto* ship = Make(ET_DESTROYER, ET_SHIP, "Kite");
    EXPECT_EQ(Eval("GetTargetInfoTarget()"), "nil");
    owners.target = ship;
    EXPECT_EQ(Eval("GetTargetInfoTarget() == " + Key(ship)), "true");
    ASSERT_EQ(Run("HackSensitiveUnit(" + Key(ship) + ") InsertFishSchool(6, {x = 10, y = 3, z = -20})"), "");
    EXPECT_EQ(owners.calls, (std::vector<std::string>{"sensitive Kite", "fish 6 10 -20"}));
    EXPECT_NE(Run("InsertFishSchool(1, 5)"), "");
    EXPECT_EQ(Run("GetRawText('Hud.Nothing')"), "GetRawText failed: no element at \"Hud.Nothing\"");
    SetTvLuaInterfaceAccess(nullptr);
    EXPECT_EQ(Run("GetTargetInfoTarget()"), "GetTargetInfoTarget failed: not available");
}

TEST_F(SpecialFunctionsTest, FormationPositionsAreTheSlotsNegatedOnTheSeaPlane)
{
    auto* leader = Place(new scripttest::OrderedUnit(ET_NETENTITY, 0, "lead"));
    MFormation* formation = MFormation::CreateFormation(leader);
    formation->mCount = 3;
    formation->mUnits[1].mRelativePosition = Orn::cVector3{10.0f, 4.0f, -30.0f};
    formation->mUnits[2].mRelativePosition = Orn::cVector3{-10.0f, 0.0f, -60.0f};
    ASSERT_EQ(Run("p = GetFormationPositions(" + Key(leader) + ")"), "");
    EXPECT_EQ(Eval("#p"), "3");
    EXPECT_EQ(Eval("p[2].x .. ',' .. p[2].y .. ',' .. p[2].z"), "-10,0,30");
    EXPECT_EQ(Eval("p[3].x .. ',' .. p[3].y .. ',' .. p[3].z"), "10,0,60");
    formation->mCount = 1;
    formation->RemoveUnit(leader, false);
    EXPECT_EQ(leader->mFormation, nullptr);
    EXPECT_EQ(Run("GetFormationPositions(" + Key(leader) + ")"), "GetFormationPositions failed: the unit is in no formation");
}
