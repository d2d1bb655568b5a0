#include "MCruiser.h"
#include "MDestroyer.h"
#include "MNetEntityMsgs.h"
#include "MShipGameUnit.h"
#include "MTorpedoBoat.h"
#include "MVehicleMsgs.h"
#include "SScene.h"
#include "ShipGlobals.h"
#include "ShipPhysics.h"
#include "ShipStore.h"
#include "ShipsTestSupport.h"
#include "System/CPropTree.h"
#include "System/InputBuffer.h"
#include "System/OutputBuffer.h"
#include "TvOcean.h"

#include <gtest/gtest.h>

#include <cmath>
#include <iterator>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace
{

int g_ShipNetworkMode = 0;

struct ShipUnitTest : ::testing::Test, ShipsTest::ShipStore
{
    void SetUp() override
    {
        SGameEntity::mEntIdCont.Reset();
        SGameEntity::mLocalIdCont.Reset();
        MNetEntity::ResetStatics();
        TvFragile::s_GameLink.networkMode = [] { return g_ShipNetworkMode; };
        TvOcean::SetCurrent(nullptr);
        TvExtrapolated::CalcTimeSum = 0.0f;
    }
    void TearDown() override
    {
        FreeShips();
        g_ShipNetworkMode = 0;
        TvFragile::ResetGameLink();
        MVehicle::ResetVehicleLink();
        MShip::ResetShipLink();
        MNetEntity::ResetStatics();
        SEntity::mCreatedEntityPtrList.clear();
        SEntity::DeadMeatEntities.clear();
        SEntity::KilledEntities.clear();
        ShipGlobals::ResetInstance();
        TvEfxDef::Reset();
    }
    template <class K = MDestroyerClass, class U = MDestroyer>
    U* Make(const std::string& body, CPropTree* placement = nullptr)
    {
        U* ship = NewShip<K, U>(body, static_cast<unsigned short>(ships.size() + 1));
        EXPECT_NE(ship, nullptr);
        if (placement != nullptr)
            ship->mInitEnv = new InitEnv(placement);
        ship->SetHierarchy(nullptr, &scene, Orn::cMatrix4x4::Identity());
        ship->InitParentChildren();
        ship->Init();
        return ship;
    }
    static void Tick(MShip* ship)
    {
        ship->MoveExtrapolate(0.05f);
        ship->ActualizePrePhase();
        ship->MoveCalcMovement(0.05f);
    }

    SScene scene;
};

const char* const kDestroyer =
    "{ Length = 100, Height = 10, MaxSpeed = 10, MaxAccel = 1, Retardation = 2, MaxRotAngle = 0.1,"
    " MaxRotAngleChangeRatio = 0.05 }";

TEST_F(ShipUnitTest, ThrustRisesAtItsRateAndTheRingDelaysByRole)
{
    MShip* ship = Make(kDestroyer);
    MShip::MShipControlManager& c = ship->GetControlManager();
    // Steering given between ticks, as the helm does: unprocessed, into the write record.
    c.Records[c.WriteIndex].Thrust = 1.0f;
    c.Records[c.WriteIndex].Steer = -1.0f;
    c.Records[c.WriteIndex].Processed = false;
    std::vector<float> thrust;
    // The first tick reads record 0; steering written before it lands on the tick after.
    for (int i = 0; i < 5; ++i)
    {
        c.MoveCalcMovement(0.05f, false);
        thrust.push_back(c.Thrust);
    }
    const std::vector<float> expected = {0.0f, 0.4f, 0.8f, 1.0f, 1.0f};
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_NEAR(thrust[i], expected[i], 1e-6f) << i;
    EXPECT_NEAR(c.ToTurn, -0.4f, 1e-6f);  // 0.1 per tick
    EXPECT_FLOAT_EQ(c.LastThrust, 0.4f);   // only the tick that read the given record
    EXPECT_FLOAT_EQ(c.LastSteer, -0.1f);

    // A record written at the write index is read one tick later on a server and four ticks
    // later on a client; the reading tick applies it.
    struct Case
    {
        bool client;
        int ticksUntilApplied;
    };
    for (const Case& k : {Case{false, 1 + 1}, Case{true, 4 + 1}})
    {
        MShip::MShipControlManager ring;
        for (int i = 0; i < 3; ++i)
            ring.MoveCalcMovement(0.05f, k.client);
        ring.Records[ring.WriteIndex].Thrust = 0.2f;
        int ticks = 0;
        while (ring.Thrust == 0.0f && ticks < 20)
        {
            ring.MoveCalcMovement(0.05f, k.client);
            ++ticks;
        }
        EXPECT_EQ(ticks, k.ticksUntilApplied) << k.client;
    }

    // The navigator's writes stay processed and never refresh the last-given values.
    MShip::MShipControlManager nav;
    nav.MoveCalcMovement(0.05f, false);
    MShip* other = Make(kDestroyer);
    other->SetThrustControl(0.5f);
    other->SetSteerControl(0.5f);
    for (int i = 0; i < 3; ++i)
        other->GetControlManager().MoveCalcMovement(0.05f, false);
    EXPECT_FLOAT_EQ(other->GetControlManager().Thrust, 0.5f);
    EXPECT_EQ(other->GetControlManager().LastThrust, 0.0f);
}

TEST_F(ShipUnitTest, RecordsClampOutOfRangeSteering)
{
    MShip::MShipControlManager ring;
    MShip::ControlRecord wild;
    wild.Thrust = 7.0f;
    wild.Steer = -9.0f;
    ring.Records[0] = wild;
    for (int i = 0; i < 20; ++i)
    {
        ring.MoveCalcMovement(0.05f, false);
        ring.Records[ring.ReadIndex] = wild;
    }
    EXPECT_FLOAT_EQ(ring.Thrust, 2.0f);
    EXPECT_FLOAT_EQ(ring.ToTurn, -2.0f);
}

TEST_F(ShipUnitTest, AtFullThrustTheShipReachesAndHoldsItsTopSpeed)
{
    MShip* ship = Make(kDestroyer);
    ship->GetControlManager().FillPending(1.0f, 0.0f, true, false);
    int ticks = 0;
    while (ship->GetPhysics()->GetSpd() < 10.0f - 1e-3f && ticks < 1000)
    {
        Tick(ship);
        ++ticks;
    }
    // MaxSpeed / MaxAccel = 10 s = 200 ticks, within two.
    EXPECT_NEAR(ticks, 200, 2);
    for (int i = 0; i < 100; ++i)
        Tick(ship);
    EXPECT_NEAR(ship->GetPhysics()->GetSpd(), 10.0f, 0.1f);
    EXPECT_NEAR(ship->GetVelocityMagnitude(), 10.0f, 0.1f);
    // It has moved ahead along +z, its heading unchanged.
    // 50 m while accelerating, 50 m in the five seconds at top speed.
    EXPECT_NEAR(ship->ValidateWorld().GetTranslation().z, 100.0f, 1.0f);
    EXPECT_NEAR(ship->GetHeading(), 0.0f, 1e-5f);

    // An engine that stops brakes the ship but leaves it steering.
    ship->ThrustMod = 0.0f;
    ship->GetControlManager().FillPending(1.0f, 1.0f, true, true);
    for (int i = 0; i < 40; ++i)
        Tick(ship);
    EXPECT_LT(ship->GetPhysics()->GetSpd(), 7.0f);
    EXPECT_NE(ship->GetPhysics()->GetRudder(), 0.0f);
}

TEST_F(ShipUnitTest, StartSpeedFillsEveryPendingRecord)
{
    CPropTree placement;
    placement.AddFloat("StartSpeed", 10.0f);
    placement.AddInt("ShipYardLaunch", 1);
    placement.AddInt("FireStance", -3);
    placement.AddBool("PlayerCommandsEnabled", false);
    MShip* ship = Make("{ MaxSpeed = 20 }", &placement);
    const MShip::MShipControlManager& c = ship->GetControlManager();
    for (int i = c.ReadIndex; i != (c.WriteIndex + 1) % 10; i = (i + 1) % 10)
        EXPECT_FLOAT_EQ(c.Records[i].Thrust, 0.5f) << i;
    EXPECT_FLOAT_EQ(ship->GetPhysics()->GetSpd(), 10.0f);
    EXPECT_EQ(ship->ShipYardLaunch, 5);
    EXPECT_EQ(ship->TorpedoStock, -1);
    ASSERT_NE(ship->GetShipGameUnit(), nullptr);
    EXPECT_EQ(ship->GetShipGameUnit()->mPlayerCommandsEnabled, 0u);
    EXPECT_TRUE(ship->GetShipGameUnit()->mFreeFire);  // stance -3 counts as 1

    MShip* plain = Make("{ MaxSpeed = 20 }");
    EXPECT_EQ(plain->GetPhysics()->GetSpd(), 0.0f);
    EXPECT_EQ(plain->GetShipGameUnit()->mPlayerCommandsEnabled, 0x1ffu);
}

TEST_F(ShipUnitTest, CheatsSpeedUpSlowTurnsAndHardenBraking)
{
    ShipGlobals& g = ShipGlobals::Instance();
    g.AvoidTurnSpdLimit = 1.0f;
    g.AvoidTurnSpdMul = 1.0f;
    MShip* ship = Make("{ Retardation = 2 }");
    ship->TurnCheatLevel = 1.0f;
    struct Case
    {
        float in, out;
    };
    for (const Case& c : {Case{0.2f, 0.4f}, Case{0.6f, 1.0f}, Case{-0.2f, -0.4f}, Case{1.5f, 1.5f}})
        EXPECT_FLOAT_EQ(ship->GetCheatedTurnSpd(c.in), c.out) << c.in;
    ShipGlobals::ResetInstance();
    EXPECT_NEAR(ship->GetCheatedTurnSpd(0.05f), 0.0724f, 1e-4f);  // the defaults

    // A 1.5 s turn cheat: the level rises by 0.1 a tick to 1, then follows the time left.
    ship->TurnCheatLevel = 0.0f;
    ship->TurnCheatTime = 1.5f;
    std::vector<float> levels;
    for (int i = 0; i < 31; ++i)
    {
        ship->MoveCalcMovement(0.05f);
        levels.push_back(ship->TurnCheatLevel);
    }
    EXPECT_NEAR(levels[0], 0.1f, 1e-5f);
    EXPECT_NEAR(levels[9], 1.0f, 1e-5f);
    EXPECT_NEAR(levels[19], 0.5f, 1e-4f);
    EXPECT_EQ(levels[30], 0.0f);

    EXPECT_FLOAT_EQ(ship->GetCheatedRetardation(), 2.0f);
    ship->StopCheatLevel = 1.0f;
    EXPECT_FLOAT_EQ(ship->GetCheatedRetardation(), 4.0f);  // "StopSpdMul" 2
}

TEST_F(ShipUnitTest, AsternTurnsTheOtherWayAndNoSpeedNoTurn)
{
    MShip* ship = Make(kDestroyer);
    ship->GetPhysics()->SetSpd(5.0f);
    const float ahead = ship->CalcRelRotSpeed(1.0f);
    ship->GetPhysics()->SetSpd(-5.0f);
    EXPECT_FLOAT_EQ(ship->CalcRelRotSpeed(1.0f), -ahead);
    EXPECT_NE(ahead, 0.0f);
    ship->TurnEfficiency = 0.0f;
    EXPECT_EQ(ship->CalcRelRotSpeed(1.0f), 0.0f);
    MShip::s_ShipLink.powerupMultiplier = [](int effect, const MShip&) { return effect == 5 ? 2.0f : 1.0f; };
    EXPECT_FLOAT_EQ(ship->GetTurnRadius(1.0f), 50.0f);
}

TEST_F(ShipUnitTest, APropellerOutOfTheWaterNeitherDrivesNorSteers)
{
    MShip* ship = Make(kDestroyer);
    Orn::cMatrix4x4 lifted = Orn::cMatrix4x4::Identity();
    lifted.SetRow(3, Orn::cVector3(0.0f, 20.0f, 0.0f));
    ship->SetLocal(lifted);
    ship->GetPhysics()->SetPosition(lifted);
    ship->GetControlManager().FillPending(1.0f, 1.0f, true, true);
    for (int i = 0; i < 10; ++i)
        ship->MoveCalcMovement(0.05f);
    EXPECT_EQ(ship->GetPhysics()->GetSpd(), 0.0f);
    EXPECT_EQ(ship->GetPhysics()->GetRudder(), 0.0f);
}

TEST_F(ShipUnitTest, TorpedoBoatTurboDrainsAndRefills)
{
    MTorpedoBoat* boat = Make<MTorpedoBoatClass, MTorpedoBoat>("{ MaxSpeed = 10, MaxAccel = 100 }");
    EXPECT_FLOAT_EQ(boat->TurboTimeLeft, 10.0f);
    EXPECT_NE(dynamic_cast<TorpedoBoatPhysics*>(boat->GetPhysics()), nullptr);
    MShip::MShipControlManager& c = boat->GetControlManager();
    for (MShip::ControlRecord& r : c.Records)
        r.Boost = true;
    boat->EngineJam = true;  // a jammed engine still gets the turbo speed
    for (int i = 0; i < 20; ++i)
        boat->MoveCalcMovement(0.05f);
    EXPECT_TRUE(boat->TurboActive);
    EXPECT_NEAR(boat->GetPhysics()->GetSpd(), 30.0f, 1e-3f);  // TurboStrength 3 x MaxSpeed
    EXPECT_NEAR(boat->TurboTimeLeft, 9.0f, 1e-4f);
    for (int i = 0; i < 190; ++i)
        boat->MoveCalcMovement(0.05f);
    EXPECT_LE(boat->TurboTimeLeft, 1e-4f);
    // Empty: the ordinary target (0, the engine is jammed) and no refill while asked for.
    boat->MoveCalcMovement(0.05f);
    const float empty = boat->TurboTimeLeft;
    boat->MoveCalcMovement(0.05f);
    EXPECT_EQ(boat->TurboTimeLeft, empty);
    for (MShip::ControlRecord& r : c.Records)
        r.Boost = false;
    for (int i = 0; i < 100; ++i)
        boat->MoveCalcMovement(0.05f);
    EXPECT_NEAR(boat->TurboTimeLeft, 5.0f, 0.06f);  // 1 s of turbo per second

    // SmallAndFast answers by speed.
    boat->GetPhysics()->SetSpd(3.0f);
    EXPECT_FALSE(boat->SmallAndFast());
    boat->GetPhysics()->SetSpd(3.01f);
    EXPECT_TRUE(boat->SmallAndFast());

    // A zero recharge time refills at once instead of dividing by zero.
    MTorpedoBoat* quick = Make<MTorpedoBoatClass, MTorpedoBoat>("{ MaxSpeed = 10, TurboRechargingTime = 0 }");
    quick->TurboTimeLeft = 0.0f;
    quick->MoveCalcMovement(0.05f);
    EXPECT_FLOAT_EQ(quick->TurboTimeLeft, 10.0f);
}

TEST_F(ShipUnitTest, KindsAnswerTheirFamiliesAndSyncIdsWrap)
{
    MShip* cruiser = Make<MCruiserClass, MCruiser>("{}");
    struct Case
    {
        EntityTypes type;
        bool answer;
    };
    const Case kCases[] = {{ET_NULL, true},     {ET_GAMEENTITY, true}, {ET_NETENTITY, true},
                           {ET_FRAGILE, true},  {ET_VEHICLE, true},    {ET_SHIP, true},
                           {ET_CRUISER, true},  {ET_DESTROYER, false}, {ET_SCRIPTENTITY, false}};
    for (const Case& c : kCases)
        EXPECT_EQ(cruiser->IsA(c.type), c.answer) << c.type;
    EXPECT_EQ(dynamic_cast<UnitCategory*>(cruiser)->GetUnitCategory(), UnitCategory::UC_CRUISER);
    EXPECT_EQ(cruiser->GetGuiName(), std::string(""));

    std::vector<int> ids;
    for (int i = 0; i < 13; ++i)
        ids.push_back(Make("{}")->GetOnMapSyncID());
    EXPECT_EQ(ids[10], 11);  // the cruiser took 0
    EXPECT_EQ(ids[11], 0);
    EXPECT_EQ(ids[12], 1);
}

TEST_F(ShipUnitTest, CommandSwitchTakesShipyardLaunchesAndLaunchedUnits)
{
    MShip* carrier = Make(kDestroyer);
    MShip* plane = Make(kDestroyer);
    struct Step
    {
        const char* what;
        std::unique_ptr<MNetEntMsg> msg;
        int shipYardLaunch;
        MNetEntity* lastLaunched;
        int failed;
    };
    std::vector<Step> steps;
    steps.push_back({"launch starts", std::make_unique<MVehicle::MShipYardLaunchCmdMsg>(true), 5, nullptr, 0});
    steps.push_back({"an unknown unit adds nothing", std::make_unique<MVehicle::MAddLaunchedUnitCmdMsg>(999), 5, nullptr, 0});
    steps.push_back({"no unit adds nothing", std::make_unique<MVehicle::MAddLaunchedUnitCmdMsg>(0), 5, nullptr, 0});
    steps.push_back({"the launched unit", std::make_unique<MVehicle::MAddLaunchedUnitCmdMsg>(plane->mId), 5, plane, 0});
    steps.push_back({"launch ends", std::make_unique<MVehicle::MShipYardLaunchCmdMsg>(false), 0, plane, 0});
    steps.push_back({"the unit's own messages pass on", std::make_unique<MVehicle::MSetInferiorFailureMsg>(), 0, plane, 1});
    for (Step& s : steps)
    {
        EXPECT_TRUE(carrier->DoCmdSwitch(*s.msg)) << s.what;
        EXPECT_EQ(carrier->ShipYardLaunch, s.shipYardLaunch) << s.what;
        EXPECT_EQ(carrier->GetLastLaunched(), s.lastLaunched) << s.what;
        EXPECT_EQ(carrier->GetNumLaunchedUnits(), s.lastLaunched != nullptr ? 1 : 0) << s.what;
        EXPECT_EQ(carrier->m_InferiorFailure, s.failed) << s.what;
    }
    EXPECT_FALSE(carrier->DoCmdSwitch(MNetEntity::MActivateMsg())) << "not a unit's message";
}

TEST_F(ShipUnitTest, KindsJoinTheShipListAndTheirOwnAndLeaveBoth)
{
    MShip* cruiser = Make<MCruiserClass, MCruiser>("{}");
    MShip* destroyer = Make("{}");
    struct Case
    {
        EntityTypes list;
        int count;
    };
    const Case kCases[] = {{ET_VEHICLE, 2}, {ET_SHIP, 2}, {ET_CRUISER, 1}, {ET_DESTROYER, 1}, {ET_BATTLESHIP, 0}};
    for (const Case& c : kCases)
        EXPECT_EQ(scene.TypeList(c.list).GetCount(), c.count) << c.list;
    cruiser->RemoveFromTypeList();
    EXPECT_EQ(scene.TypeList(ET_SHIP).GetCount(), 1);
    EXPECT_EQ(scene.TypeList(ET_CRUISER).GetCount(), 0);
    EXPECT_EQ(scene.TypeList(ET_DESTROYER).GetCount(), 1);
    destroyer->RemoveFromTypeList();
    EXPECT_EQ(scene.TypeList(ET_SHIP).GetCount(), 0);
}

} // namespace

TEST_F(ShipUnitTest, CreateMessageCarriesTheUnitsSwitchesAndCruiseAcrossTheWire)
{
    MShipGameUnit* from = Make("{}")->GetShipGameUnit();
    ASSERT_NE(from, nullptr);
    from->mArtilleryEnabled = false;
    from->mAAEnabled = true;
    from->mTorpedoEnabled = false;
    from->mDepthChargeEnabled = true;
    from->mTorpedoAvoidance = false;
    from->mShipCollisionAvoidance = true;
    from->mLandCollisionAvoidance = false;
    from->mCruiseIsHeading = true;
    from->mCruiseSteerOrHeading = 1.25f;
    from->mCruiseThrust = 0.5f;
    OutputBuffer out(256);
    MShipGameUnitCreateMsg(from).Send(out);
    ASSERT_FALSE(out.HasError());
    InputBuffer in(out.GetData(), out.GetBytesUsed(), true);
    MShipGameUnitCreateMsg received;
    ASSERT_TRUE(received.Receive(in));

    MShipGameUnit* to = Make("{}")->GetShipGameUnit();
    ASSERT_NE(to, nullptr);
    to->mArtilleryEnabled = true;
    to->mAAEnabled = false;
    to->mTorpedoEnabled = true;
    to->mDepthChargeEnabled = false;
    to->mTorpedoAvoidance = true;
    to->mShipCollisionAvoidance = false;
    to->mLandCollisionAvoidance = true;
    to->mCruiseIsHeading = false;
    to->OnCreateMsg(received);
    const bool switches[] = {to->mArtilleryEnabled,      to->mAAEnabled,
                             to->mTorpedoEnabled,        to->mDepthChargeEnabled,
                             to->mTorpedoAvoidance,      to->mShipCollisionAvoidance,
                             to->mLandCollisionAvoidance, to->mCruiseIsHeading};
    const bool expected[] = {false, true, false, true, false, true, false, true};
    for (size_t i = 0; i < std::size(expected); ++i)
        EXPECT_EQ(switches[i], expected[i]) << "switch " << i;
    EXPECT_FLOAT_EQ(to->mCruiseSteerOrHeading, 1.25f);
    EXPECT_FLOAT_EQ(to->mCruiseThrust, 0.5f);

    // Non-finite cruise values keep the unit's own; the switches still arrive.
    received.mCruiseSteerOrHeading = std::numeric_limits<float>::quiet_NaN();
    received.mCruiseThrust = std::numeric_limits<float>::infinity();
    received.mTorpedoAvoidance = true;
    to->mCruiseSteerOrHeading = -0.75f;
    to->mCruiseThrust = 0.25f;
    to->OnCreateMsg(received);
    EXPECT_FLOAT_EQ(to->mCruiseSteerOrHeading, -0.75f);
    EXPECT_FLOAT_EQ(to->mCruiseThrust, 0.25f);
    EXPECT_TRUE(to->mTorpedoAvoidance);
}
