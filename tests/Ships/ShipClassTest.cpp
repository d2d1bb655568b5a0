#include "MCruiser.h"
#include "MDestroyer.h"
#include "MGameObject.h"
#include "MShipClass.h"
#include "MTorpedoBoat.h"
#include "ShipGlobals.h"
#include "ShipsTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

namespace
{

struct ShipClassTest : ::testing::Test
{
    void SetUp() override
    {
        ShipGlobals::ResetInstance();
        TvEfxDef::Reset();
    }
    void TearDown() override
    {
        for (MShipClass* t : made)
            t->Release();
        ShipGlobals::ResetInstance();
        TvEfxDef::Reset();
    }
    template <class T = MDestroyerClass>
    T* Read(const std::string& body)
    {
        T* t = new T;
        made.push_back(t);
        EXPECT_TRUE(ShipsTest::ReadShipType(*t, body)) << body;
        return t;
    }
    std::vector<MShipClass*> made;
};

TEST_F(ShipClassTest, VehicleKeysAloneGiveTheShipDefaults)
{
    ShipGlobals::Instance().FireDamagePerFireTick = 0.75f;
    ShipGlobals::Instance().HackRotationAdd = 0.5f;
    ShipGlobals::Instance().HackHeightAdd = -2.0f;
    MShipClass* t = Read("{ Length = 80 }");
    for (float v : {t->MaxRotAngle, t->MaxRotAngleChangeRatio, t->MaxSpeed, t->MaxAccel, t->Retardation,
                    t->KamikazeDamage, t->KamikazeBlastDamage, t->KamikazeBlastRange, t->TurnRadius,
                    t->HalfRotRampTime, t->UnderwaterArmour})
        EXPECT_EQ(v, 0.0f);
    EXPECT_EQ(t->RotorSpd, 15.0f);
    EXPECT_EQ(t->DamageThreshold, 100.0f);
    EXPECT_EQ(t->CaptainCameraHeight, 10.0f);
    EXPECT_EQ(t->CameraMinHeight, 10.0f);
    EXPECT_EQ(t->CameraDistanceFront, 80.0f);
    EXPECT_EQ(t->CameraDistanceSide, 80.0f);
    EXPECT_EQ(t->CameraDistanceVertical, 80.0f);
    EXPECT_EQ(t->DamageToDeath, -1.0f);
    EXPECT_EQ(t->TimeToDeath, -1.0f);
    EXPECT_EQ(t->PumpTimeToEmpty, -1.0f);
    EXPECT_EQ(t->WaterForceMultiplier, 1.0f);
    EXPECT_EQ(t->LandingShipCoolDown, 60);
    EXPECT_EQ(t->CapturePower, 10.0f);
    EXPECT_EQ(t->MaxTorpedoStock, 0);
    EXPECT_EQ(t->DamageSmokeMax, 0);
    EXPECT_EQ(t->Segments, 0);
    EXPECT_TRUE(t->DamageSmokeEfx.empty() && t->ExplosionTypes.empty() && t->Camos.empty());
    EXPECT_EQ(t->FireDamagePerFireTick, 0.75f);
    EXPECT_EQ(t->HackShipRotationAdd, 0.5f);
    EXPECT_EQ(t->HackShipHeightAdd, -2.0f);
    // The two fixed effects every ship type takes.
    ASSERT_TRUE(t->EmitterEfx && t->DeadMeatFireEfx);
    EXPECT_EQ(t->EmitterEfx->m_Id, 61);
    EXPECT_EQ(t->DeadMeatFireEfx->m_Id, 74);
    EXPECT_FALSE(t->Check());
    EXPECT_TRUE(t->IsA(ET_SHIP) && t->IsA(ET_DESTROYER) && t->IsA(ET_VEHICLE) && t->IsA(ET_FRAGILE));
    EXPECT_FALSE(t->IsA(ET_CRUISER));
}

TEST_F(ShipClassTest, KeysAreReadWithTheirFallbacks)
{
    // Entry 99999 names no definition.
    TvEfxDef::s_EntryIsTable = [](int id) { return id != 99999; };
    struct Case
    {
        const char* body;
        std::function<void(const MShipClass&)> check;
    };
    const Case kCases[] = {
        {"{ MaxSpeed = 10, MaxRotAngle = 0.1, MaxRotAngleChangeRatio = 0.05 }",
         [](const MShipClass& t) {
             EXPECT_NEAR(t.TurnRadius, 100.0f, 1e-4f);
             EXPECT_NEAR(t.HalfRotRampTime, 1.0f, 1e-6f);
         }},
        {"{ Length = 30, CameraDistanceFront = 50 }",
         [](const MShipClass& t) {
             EXPECT_EQ(t.CameraDistanceSide, 50.0f);
             EXPECT_EQ(t.CameraDistanceVertical, 50.0f);
         }},
        {"{ CaptainCameraHeight = 20 }", [](const MShipClass& t) { EXPECT_EQ(t.CameraMinHeight, 20.0f); }},
        {"{ ExplosionTypes = { 3, 'x', 5.5, 7, [0] = 1, [24] = 9 } }",
         [](const MShipClass& t) { EXPECT_EQ(t.ExplosionTypes, (std::vector<int>{3, 7})); }},
        {"{ HoD = { [0] = { Smoke = { 4 } }, [19] = { Flag = { 1, 2 } }, [20] = { Idle = { 5 } } } }",
         [](const MShipClass& t) {
             EXPECT_EQ(t.HoD[0].Smoke, (std::vector<int>{4}));
             EXPECT_EQ(t.HoD[19].Flag.size(), 2u);
             for (const MShipClass::HoDLevel& level : t.HoD)
                 EXPECT_TRUE(level.Idle.empty());
         }},
        {"{ DamageSmoke = { MaxNumber = 4, Effect = { 10, 99999, 12 } } }",
         [](const MShipClass& t) {
             ASSERT_EQ(t.DamageSmokeEfx.size(), 2u);
             EXPECT_EQ(t.DamageSmokeEfx[1]->m_Id, 12);
             EXPECT_EQ(t.DamageSmokeMax, 0);
         }},
        {"{ DamageSmoke = { MaxNumber = 4, Effect = { 10, 11.5, 12 } } }",
         [](const MShipClass& t) {
             ASSERT_EQ(t.DamageSmokeEfx.size(), 1u);
             EXPECT_EQ(t.DamageSmokeMax, 4);
         }},
        {"{ Camos = { [2] = { GunColor = { 1, 0.5 } }, [0] = { TextureRemaps = { { 'a.tga', 'b.tga' } } } } }",
         [](const MShipClass& t) {
             ASSERT_EQ(t.Camos.size(), 3u);
             EXPECT_FALSE(t.Camos[1]);
             ASSERT_EQ(t.Camos[0]->TextureRemaps.size(), 1u);
             EXPECT_EQ(t.Camos[0]->TextureRemaps[0].Replacement, "b.tga");
             EXPECT_TRUE(t.Camos[2]->HasGunColor);
             EXPECT_EQ(t.Camos[2]->GunColor.g, 0.5f);
             EXPECT_EQ(t.Camos[2]->GunColor.a, 0.0f);
         }},
        {"{ DamagedGFXRemove = { Slots = { 3 }, Funnels = { 1, 2 }, Flags = { 1 } } }",
         [](const MShipClass& t) {
             EXPECT_EQ(t.RemoveSlots, (std::vector<int>{3}));
             EXPECT_EQ(t.RemoveFunnels, (std::vector<int>{0, 1}));
             EXPECT_EQ(t.RemoveFlags, (std::vector<int>{0}));
         }},
        {"{ InnerExplosionEfx = { 99999 } }",
         [](const MShipClass& t) {
             EXPECT_EQ(t.InnerExplosionIds, (std::vector<int>{99999}));
             ASSERT_EQ(t.InnerExplosionEfx.size(), 1u);
             EXPECT_FALSE(t.InnerExplosionEfx[0]);
         }},
        {"{ Fire = { FireDamagePerFireTick = '3' } }",
         [](const MShipClass& t) { EXPECT_EQ(t.FireDamagePerFireTick, 0.0f); }},
        {"{ Fire = { FireDamagePerFireTick = 3 } }",
         [](const MShipClass& t) { EXPECT_EQ(t.FireDamagePerFireTick, 3.0f); }},
        {"{ CapturePower = 7.9, MaxTorpedoStock = -1 }",
         [](const MShipClass& t) {
             EXPECT_EQ(t.CapturePower, 7.0f);
             EXPECT_EQ(t.MaxTorpedoStock, -1);
         }},
        {"{ DeathEfx = 4.5, BowWave = 6, Smoke = 'x' }",
         [](const MShipClass& t) {
             EXPECT_FALSE(t.DeathEfx);
             ASSERT_TRUE(t.BowWave);
             EXPECT_EQ(t.BowWave->m_Id, 6);
             EXPECT_FALSE(t.Smoke);
         }},
        {"{ Hull = { WaterLineRatio = 0.4, Segments = 5.9 } }",
         [](const MShipClass& t) {
             EXPECT_EQ(t.Segments, 5);
             EXPECT_FLOAT_EQ(t.WaterLineRatio, 0.4f);
         }},
        {"{ LSClassId = 3, LSPoints = { { 1, 2, 3 } }, LSReload = 4 }",
         [](const MShipClass& t) {
             EXPECT_EQ(t.LSClassId, 3);
             EXPECT_EQ(t.LSPoints[0].z, 3.0f);
             EXPECT_EQ(t.LSReloadRate, 0.25f);
         }},
        {"{ Idle = { { posID = 2, anims = { Wave = 0.5 } } } }",
         [](const MShipClass& t) {
             ASSERT_EQ(t.DeckIdle.size(), 1u);
             EXPECT_EQ(t.DeckIdle[0].PosIndex, 1);
             EXPECT_EQ(t.DeckIdle[0].Anims.at("wave"), 0.5f);
         }},
    };
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(c.body);
        c.check(*Read(c.body));
    }
}

TEST_F(ShipClassTest, OutsizedCountsAreCappedBeforeAllocating)
{
    ShipsTest::ShipLogCapture log;
    MShipClass* t = Read("{ Hull = { Segments = 1e9 }, Camos = { [1e9] = {}, [-1] = {}, [1] = {} } }");
    EXPECT_EQ(t->Segments, MShipClass::kMaxSegments);
    EXPECT_EQ(t->Camos.size(), 2u);
    EXPECT_TRUE(log.Has("Camos"));
    EXPECT_TRUE(log.Has("Segments"));
}

TEST_F(ShipClassTest, KindsReadTheirKeysAndTheirAvoidDepths)
{
    ShipGlobals::AvoidZoneDepths& d = ShipGlobals::Instance().AvoidZoneDepthsSingle;
    d.LightCruiser[0] = 3;
    d.LightCruiser[1] = 4;
    d.HeavyCruiser[0] = 5;
    d.HeavyCruiser[1] = 6;
    d.TBoat[0] = 1;
    d.TBoat[1] = 2;
    ShipGlobals::Instance().AvoidZoneDepthsMulti.HeavyCruiser[1] = 60;

    MCruiserClass* light = Read<MCruiserClass>("{}");
    EXPECT_EQ(light->WallZoneDepth, 3);
    for (int depth : light->AvoidZoneDepths)
        EXPECT_EQ(depth, 4);
    MCruiserClass* heavy = Read<MCruiserClass>("{ HeavyCruiser = true }");
    EXPECT_TRUE(heavy->HeavyCruiser);
    EXPECT_EQ(heavy->WallZoneDepth, 5);
    EXPECT_EQ(heavy->AvoidZoneDepths[3], 6);
    ShipGlobals::s_IsNetworkGame = []() { return true; };
    EXPECT_EQ(Read<MCruiserClass>("{ HeavyCruiser = true }")->AvoidZoneDepths[0], 60);
    ShipGlobals::s_IsNetworkGame = nullptr;

    MTorpedoBoatClass* boat = Read<MTorpedoBoatClass>("{}");
    EXPECT_EQ(boat->TurboTime, 10.0f);
    EXPECT_EQ(boat->TurboStrength, 3.0f);
    EXPECT_EQ(boat->TurboRechargingTime, 10.0f);
    EXPECT_EQ(boat->AvoidZoneDepths[0], 2);
    EXPECT_EQ(boat->GetUnitCategory(), UnitCategory::UC_TORPEDOBOAT);
    EXPECT_EQ(Read<MTorpedoBoatClass>("{ TurboTime = 4, TurboStrength = 2 }")->TurboTime, 4.0f);
}

TEST_F(ShipClassTest, TurningFollowsTheTuningLine)
{
    ShipGlobals::TurnMultiplier* m = ShipGlobals::Instance().TurnMultipliers;
    m[0] = {0.0f, 2.0f};
    m[1] = {0.5f, 1.5f};
    m[2] = {1.0f, 1.0f};
    MShipClass* t = Read("{ MaxSpeed = 10, MaxRotAngle = 0.1, MaxRotAngleChangeRatio = 0.05 }");
    struct Case
    {
        float fraction, multiplier;
    };
    const Case kCases[] = {{0.25f, 1.75f}, {1.0f, 1.0f}, {2.0f, 1.0f}, {-1.0f, 2.0f}, {0.75f, 1.25f}};
    for (const Case& c : kCases)
        EXPECT_FLOAT_EQ(t->GetTurnRadiusMul(c.fraction), c.multiplier) << c.fraction;
    EXPECT_FLOAT_EQ(t->GetTurnRadius(1.0f), 100.0f);
    EXPECT_FLOAT_EQ(t->GetTurnCircle(), 100.0f);

    // Astern turns the other way; no steering factor, no turn.
    const float ahead = t->CalcRelRotSpeed(1.0f, 5.0f, 1.0f);
    EXPECT_FLOAT_EQ(ahead, 0.5f * 0.1f / 1.5f);
    EXPECT_FLOAT_EQ(t->CalcRelRotSpeed(1.0f, -5.0f, 1.0f), -ahead);
    EXPECT_EQ(t->CalcRelRotSpeed(1.0f, 5.0f, 0.0f), 0.0f);

    // Equal min and med speeds give the min multiplier up to them; above, the med-max line.
    m[1].m_Speed = 0.0f;
    EXPECT_FLOAT_EQ(t->GetTurnRadiusMul(0.0f), 2.0f);
    EXPECT_FLOAT_EQ(t->GetTurnRadiusMul(-0.5f), 2.0f);
    EXPECT_FLOAT_EQ(t->GetTurnRadiusMul(0.5f), 1.25f);

    // A type without a top speed does not turn rather than answering NaN.
    MShipClass* still = Read("{ MaxRotAngle = 0.1 }");
    EXPECT_EQ(still->CalcRelRotSpeed(1.0f, 3.0f, 1.0f), 0.0f);

    MTorpedoBoatClass* boat = Read<MTorpedoBoatClass>("{ MaxSpeed = 8.9, MaxRotAngle = 0.1, MaxRotAngleChangeRatio = 1 }");
    EXPECT_FLOAT_EQ(boat->GetTurnCircle(), 89.0f);  // the tuning table does not enter
    EXPECT_TRUE(boat->IsSmall());
    EXPECT_FALSE(boat->IsSmallAndFast());
    EXPECT_TRUE(Read<MTorpedoBoatClass>("{ MaxSpeed = 9 }")->IsSmallAndFast());
    EXPECT_FALSE(t->IsSmall());
    // No avoid layers yet: no zone.
    EXPECT_EQ(t->GetAvoidZone(7), nullptr);
}

} // namespace
