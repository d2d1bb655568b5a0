// The script functions on real ship units, through the access the game installs.
#include "MShipLuaAccess.h"
#include "ScriptTestSupport.h"

#include "GGame.h"
#include "MDestroyer.h"
#include "MLeakManager.h"
#include "MShipGameUnit.h"
#include "ShipGlobals.h"
#include "ShipPhysics.h"
#include "TvExtrapolated.h"
#include "TvOcean.h"

#include <memory>
#include <string>

namespace
{

class ShipAccessTest : public scripttest::ScriptFixture
{
protected:
    void SetUp() override
    {
        // The game first: the fixture's script host is the one the entities then use.
        game = std::make_unique<GGame>("cachedload");
        game->m_State = GGame::GS_BATTLE;
        StartHost(nullptr);
        MNetEntity::ResetStatics();
        TvOcean::SetCurrent(nullptr);
        SetTvLuaShipAccess(&MShipLuaAccess::Instance());
        type = new MDestroyerClass;
        type->MaxSpeed = 10.0f;
        type->MaxAccel = 1.0f;
        type->m_Length = 120.0f;
        type->m_Width = 12.0f;
        for (float d : {2.5f, 4.0f, 3.0f})
        {
            PressurePoint p;
            p.Draught = d;
            type->PressurePoints.push_back(p);
        }
        ship = static_cast<MShip*>(type->Generate(0));
        ship->SetHierarchy(nullptr, &scene, Orn::cMatrix4x4::Identity());
        SEntity::InitEntity(ship, false);
    }
    void TearDown() override
    {
        MShip::ResetShipLink();
        SetTvLuaShipAccess(nullptr);
        delete ship;
        type->Release();
        game.reset();
        MNetEntity::ResetStatics();
        SEntity::DeadMeatEntities.clear();
        SEntity::KilledEntities.clear();
        ShipGlobals::ResetInstance();
        TvEfxDef::Reset();
        ScriptFixture::TearDown();
    }

    std::unique_ptr<GGame> game;
    MShipClass* type = nullptr;
    MShip* ship = nullptr;
};

TEST_F(ShipAccessTest, SpeedsSoundAndSwitchesActOnTheShip)
{
    const std::string s = Key(ship);
    ASSERT_EQ(Eval("GetShipMaxSpeed(" + s + ")"), "10");
    EXPECT_EQ(Run("SetShipMaxSpeed(" + s + ", 14)"), "");
    EXPECT_FLOAT_EQ(ship->ShipMaxSpeed, 14.0f);
    EXPECT_EQ(Eval("GetShipMaxSpeed(" + s + ")"), "14");
    EXPECT_EQ(Run("SetShipMaxSpeed(" + s + ", -3)"), "");
    EXPECT_FLOAT_EQ(ship->ShipMaxSpeed, 0.0f) << "no negative top speed";

    ASSERT_TRUE(ship->SoundEnabled);
    EXPECT_EQ(Run("EnableEngineSound(" + s + ", false)"), "");
    EXPECT_FALSE(ship->SoundEnabled);

    MShipGameUnit* unit = ship->GetShipGameUnit();
    ASSERT_NE(unit, nullptr);
    EXPECT_EQ(Run("NavigatorSetAvoidShipCollision(" + s + ", false)"), "");
    EXPECT_EQ(Run("NavigatorSetAvoidLandCollision(" + s + ", false)"), "");
    EXPECT_FALSE(unit->mShipCollisionAvoidance);
    EXPECT_FALSE(unit->mLandCollisionAvoidance);
    EXPECT_TRUE(unit->mTorpedoAvoidance);

    EXPECT_EQ(Eval("GetDraught(" + s + ")"), "4") << "the deepest pressure point";
}

TEST_F(ShipAccessTest, WaterSinkingAndPhysicsReachTheHull)
{
    const std::string s = Key(ship);
    // 45 becomes four tens of leak at the bow's +x side; it runs through the message loop.
    EXPECT_EQ(Run("AddWaterLoad(" + s + ", 1, 45)"), "");
    EXPECT_TRUE(ship->GetLeakManager()->GetLeaks().empty()) << "applied when the message runs";
    game->m_MultiPlayer.NetworkProcMsgs();
    ASSERT_EQ(ship->GetLeakManager()->GetLeaks().size(), 1u);
    const MLeakManager::Leak& leak = ship->GetLeakManager()->GetLeaks()[0];
    EXPECT_FLOAT_EQ(leak.m_Size, 40.0f);
    EXPECT_FLOAT_EQ(leak.m_Pos.x, 6.0f);
    EXPECT_FLOAT_EQ(leak.m_Pos.z, 60.0f);

    EXPECT_EQ(Run("DisablePhysics(" + s + ")"), "");
    EXPECT_TRUE(ship->GetPhysics()->IsPhysicsDisabled());

    ASSERT_FALSE(ship->mDeadMeat);
    EXPECT_EQ(Run("Sink(" + s + ", 2)"), "");
    EXPECT_TRUE(ship->mDeadMeat || ship->mDeadMeatRequested);
}

TEST_F(ShipAccessTest, FirepowerIsRecomputedOnAskingAndTheStockFillsTheReserve)
{
    // Three twin anti-aircraft mounts, one of two artillery turrets lost since set-up.
    MShip::s_ShipLink.groupBarrels = [](const MShip&, int group, bool intactOnly) {
        return group == MShip::GG_AA ? 6 : group == MShip::GG_ARTILLERY ? (intactOnly ? 2 : 4) : 0;
    };
    MShip::s_ShipLink.groupGuns = [](const MShip&, int group) { return group == MShip::GG_AA ? 3 : 0; };
    ship->CalcFirepowerBasics();
    ship->TurnEfficiency = 0.5f;
    const std::string s = Key(ship);
    const std::string all = "(function(t) return string.format('%g %g %g %g %g', t.ArtilleryFirePowerRatio, "
                            "t.AAFirePowerRatio, t.TorpedoFirePowerRatio, t.DCFirePowerRatio, t.Manoeuvrability) end)"
                            "(GetFirepower(" + s + "))";
    EXPECT_EQ(Eval(all), "0.5 0.5 0 0 0.5");
    ship->EngineJam = true;
    EXPECT_EQ(Eval(all), "0.5 0.5 0 0 0") << "a jammed engine leaves no manoeuvrability";
    MShip::ResetShipLink();  // the tubes are counted on the ship again

    // No tubes aboard: the whole stock is reserve, and a negative stock is none.
    EXPECT_EQ(Run("ShipSetTorpedoStock(" + s + ", 5)"), "");
    EXPECT_EQ(ship->GetTorpedoStock(), 5);
    EXPECT_EQ(Run("ShipSetTorpedoStock(" + s + ", -2)"), "");
    EXPECT_EQ(ship->TorpedoStock, 0);
}

TEST_F(ShipAccessTest, AnInvincibleShipDoesNotSinkAndAStandInIsLeftAlone)
{
    ship->mInvincible = 5.0f;
    EXPECT_EQ(Run("Sink(" + Key(ship) + ", 0)"), "");
    EXPECT_FALSE(ship->mDeadMeat || ship->mDeadMeatRequested);

    // An entity of a ship type that is no ship unit: answers nothing, changes nothing.
    scripttest::NamedEntity* standIn = Make(ET_DESTROYER, ET_SHIP, "StandIn");
    const std::string k = Key(standIn);
    EXPECT_EQ(Eval("GetShipMaxSpeed(" + k + ")"), "0");
    EXPECT_EQ(Run("SetShipMaxSpeed(" + k + ", 5)"), "");
    EXPECT_EQ(Run("Sink(" + k + ", 0)"), "");
    EXPECT_FALSE(standIn->mDeadMeat);
}

} // namespace
