// The plane unit: construction, flight states, controls, failures, the command switch, the
// save record and the movement aids, each on a plane of its own in a scene of its own.
#include "BombRunLink.h"
#include "LuaLoadInterface.h"
#include "MPlaneBomber.h"
#include "MPlaneDiveBomber.h"
#include "MPlaneFighter.h"
#include "MPlaneInternals.h"
#include "MPlaneKamikaze.h"
#include "MPlaneMsgs.h"
#include "PlaneGlobals.h"
#include "PlanesTestSupport.h"
#include "TvExtrapolated.h"

#include "System/CPropTree.h"
#include "System/DirectSaveInterface.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace
{

std::vector<std::unique_ptr<MNetEntMsg>> g_PlaneSent;
int g_PlaneNetMode = 0;

// Keeps a copy of every message the plane routes.
template <class M>
void KeepIf(const MNetEntMsg& msg)
{
    if (const auto* m = dynamic_cast<const M*>(&msg))
        g_PlaneSent.push_back(std::make_unique<M>(*m));
}

void RecordPlaneCmd(MPlane&, const MNetEntMsg& msg, int)
{
    KeepIf<MExplosionFailureCmdMsg>(msg);
    KeepIf<MSplashFailureCmdMsg>(msg);
    KeepIf<MEngineFireFailureCmdMsg>(msg);
    KeepIf<MEnginesLostFailureCmdMsg>(msg);
    KeepIf<MSpinningFailureCmdMsg>(msg);
    KeepIf<MPlane::MChangeStateCmdMsg>(msg);
    KeepIf<MPlane::MDeadMeatRotationCmdMsg>(msg);
    KeepIf<MPlane::MControlFactorCmdMsg>(msg);
    KeepIf<MPlane::MPlaneHitCmdMsg>(msg);
}

struct PlaneUnitTest : PlanesTest::PlaneFixture
{
    void SetUp() override
    {
        PlaneFixture::SetUp();
        g_PlaneSent.clear();
        g_PlaneNetMode = 0;
        MPlane::s_PlaneLink.sendCmd = &RecordPlaneCmd;
        TvFragile::s_GameLink.networkMode = [] { return g_PlaneNetMode; };
    }
    void TearDown() override
    {
        g_PlaneSent.clear();
        TvFragile::ResetGameLink();
        PlaneGlobals::ResetInstance();
        PlaneFixture::TearDown();
    }
    MPlane* Fighter(const std::string& keys = "")
    {
        MPlane* p = NewPlane<MPlaneFighterClass>(keys);
        p->Init();
        return p;
    }
    static MMultiMsg::MsgTypeEnum LastSent() { return g_PlaneSent.empty() ? MMultiMsg::MT_LAST : g_PlaneSent.back()->GetType(); }
};

TEST_F(PlaneUnitTest, OnMapSyncIdsCycleThroughTwelve)
{
    MNetEntity::sOnMapSyncID = 0;
    std::vector<int> ids;
    for (int i = 0; i < 13; ++i)
        ids.push_back(NewPlane<MPlaneFighterClass>()->GetOnMapSyncID());
    for (int i = 0; i < 12; ++i)
    {
        EXPECT_EQ(ids[i], i);
    }
    EXPECT_EQ(ids[12], 0);
}

TEST_F(PlaneUnitTest, AScenePlaneWithoutAStateFliesLongAirborne)
{
    MPlane* p = Fighter("TravelSpeed = 150");
    p->InitFromScene(0, false, 720.0f, true);
    EXPECT_EQ(p->GetState(), MPlane::PLANE_FLYING);
    EXPECT_FLOAT_EQ(p->m_PlaneFlown, 3600.0f);
    EXPECT_NEAR(p->GetVelocityMagnitude(), 150.0f, 1e-3f);  // 200 km/h capped at the travel speed
    MPlane* water = Fighter();
    water->InitFromScene(MPlane::PLANE_WATER, true, 0.0f, false);
    EXPECT_EQ(water->GetState(), MPlane::PLANE_WATER);
    EXPECT_FLOAT_EQ(water->m_PlaneFlown, 0.0f);
}

TEST_F(PlaneUnitTest, TheSceneFilesPropertiesPlaceThePlane)
{
    struct Case
    {
        bool hasState;
        int state;
        float kmh;
        MPlane::PlaneStates want;
        float flown;
        float speed;
    };
    const Case kCases[] = {
        {false, 0, 720.0f, MPlane::PLANE_FLYING, 3600.0f, 150.0f},
        {true, 6, 36.0f, MPlane::PLANE_WATER, 0.0f, 10.0f},
        {true, 7, 0.0f, MPlane::PLANE_FLYING, 3600.0f, 0.0f},
    };
    for (const Case& c : kCases)
    {
        CPropTree placement;
        if (c.hasState)
            placement.AddInt("State", c.state);
        placement.AddFloat("Velocity", c.kmh);
        placement.AddInt("ShipYardLaunch", 1);
        MPlane* p = NewPlane<MPlaneFighterClass>("TravelSpeed = 150");
        p->mInitEnv = new InitEnv(&placement);
        p->Init();
        EXPECT_EQ(p->GetState(), c.want) << c.state;
        EXPECT_FLOAT_EQ(p->m_PlaneFlown, c.flown) << c.state;
        EXPECT_NEAR(p->GetVelocityMagnitude(), c.speed, 1e-3f) << c.state;
        EXPECT_FLOAT_EQ(p->m_LaunchTimer, 5.0f);
    }
}

TEST_F(PlaneUnitTest, ChangeStateSendsOnlyChangesOrForcedRequests)
{
    MPlane* p = Fighter();
    p->StartInState(MPlane::PLANE_FLYING);
    p->ChangeState(MPlane::PLANE_FLYING, false);
    EXPECT_TRUE(g_PlaneSent.empty());
    p->ChangeState(MPlane::PLANE_FLYING, true);
    ASSERT_EQ(LastSent(), MMultiMsg::MT_PLANE_CHANGE_STATE);
    const auto& m = static_cast<const MPlane::MChangeStateCmdMsg&>(*g_PlaneSent.back());
    EXPECT_EQ(m.mFrom, 7);
    EXPECT_EQ(m.mTo, 7);
    // A client applies changes among the outside states at once and refuses Locked to Runway.
    g_PlaneNetMode = 2;
    g_PlaneSent.clear();
    p->ChangeState(MPlane::PLANE_WATER, false);
    EXPECT_EQ(p->GetState(), MPlane::PLANE_WATER);
    p->StartInState(MPlane::PLANE_LOCKED);
    p->ChangeState(MPlane::PLANE_RUNWAY, false);
    EXPECT_EQ(p->GetState(), MPlane::PLANE_LOCKED);
    EXPECT_TRUE(g_PlaneSent.empty());
}

TEST_F(PlaneUnitTest, SetStateAppliesEachStatesSideEffects)
{
    struct Case
    {
        MPlane::PlaneStates from, to;
        bool changed;
        float flownAfter;
        bool gearDownTarget;
        bool controllable;
    };
    const Case kCases[] = {
        {MPlane::PLANE_RUNWAY, MPlane::PLANE_FLYING, true, 0.0f, true, true},
        {MPlane::PLANE_LAUNCH, MPlane::PLANE_FLYING, true, 0.0f, true, true},
        {MPlane::PLANE_WATER, MPlane::PLANE_FLYING, true, 3600.0f, false, true},
        {MPlane::PLANE_FLYING, MPlane::PLANE_WATER, true, 3600.0f, false, true},
        {MPlane::PLANE_LOCKED, MPlane::PLANE_LOCKED, false, 0.0f, true, false},
    };
    for (const Case& c : kCases)
    {
        MPlane* p = Fighter("PartAnims = { Gears = { 0, 10 } }");
        p->StartInState(c.from);
        p->m_PlayerControllable = false;
        p->m_PwrInput = 0.7f;
        EXPECT_EQ(p->SetState(c.to), c.changed) << c.from << "->" << c.to;
        EXPECT_FLOAT_EQ(p->m_PlaneFlown, c.flownAfter) << c.from << "->" << c.to;
        EXPECT_EQ(p->m_PartAnimator->gears.target, c.gearDownTarget) << c.from << "->" << c.to;
        EXPECT_EQ(p->m_PlayerControllable, c.controllable) << c.from << "->" << c.to;
        if (c.to == MPlane::PLANE_LOCKED)
        {
            EXPECT_EQ(p->m_PwrInput, 0.0f) << "Locked zeroes the power even unchanged";
        }
    }
    MPlane* launch = Fighter();
    launch->SetState(MPlane::PLANE_LAUNCH);
    EXPECT_EQ(launch->m_PwrInput, 1.0f);
    EXPECT_STREQ(MPlane::GetStateStr(MPlane::PLANE_LAUNCH), "huh?");
    EXPECT_STREQ(MPlane::GetStateStr(MPlane::PLANE_RUNWAY_ON_PATH), "Runway on Path");
}

TEST_F(PlaneUnitTest, AxesAreQuantisedTo127thsAndSaturate)
{
    struct Case
    {
        float in, out;
    };
    const Case kCases[] = {{0.5f, 64.0f / 127.0f}, {0.997f, 1.0f},   {-0.997f, -1.0f},
                           {0.996f, 126.0f / 127.0f}, {0.001f, 0.0f}, {2.0f, 1.0f},
                           {-3.0f, -1.0f},            {NAN, 0.0f}};
    for (const Case& c : kCases)
    {
        EXPECT_NEAR(MPlane::QuantiseAxis(c.in), c.out, 1e-6f) << c.in;
    }
}

TEST_F(PlaneUnitTest, TurboPowerAndFireFollowTheirRules)
{
    MPlane* p = Fighter("TurboTime = 4, TurboStrength = 2");
    sControl c;
    c.power = 0.3f;
    c.turbo = 1;
    c.fire = 1;
    p->SetControls(c);
    EXPECT_EQ(p->m_PwrInput, 1.0f);
    EXPECT_TRUE(p->m_TurboActive);
    EXPECT_TRUE(p->m_GunFire);
    p->m_TurboCharge = 0.0f;
    p->m_TurboExhausted = true;
    p->SetControls(c);
    EXPECT_FALSE(p->m_TurboActive);
    c.turbo = 0;
    p->SetControls(c);
    EXPECT_FALSE(p->m_TurboExhausted);
    EXPECT_NEAR(p->m_PwrInput, 38.0f / 127.0f, 1e-6f);
    // A dying plane never fires.
    p->mDeadMeat = true;
    c.fire = 1;
    p->SetControls(c);
    EXPECT_FALSE(p->m_GunFire);
    // A kamikaze without a pilot-fired gun has power only while its turbo runs.
    MPlane* k = NewPlane<MPlaneKamikazeClass>("TurboTime = 4, TurboStrength = 2");
    k->Init();
    sControl kc;
    kc.power = 1.0f;
    k->SetControls(kc);
    EXPECT_EQ(k->m_PwrInput, 0.0f);
    kc.turbo = 1;
    k->SetControls(kc);
    EXPECT_EQ(k->m_PwrInput, 1.0f);
}

MBombPlatform* const kLoadedPlatform = reinterpret_cast<MBombPlatform*>(0x10);
float g_PlanePercent = 0.0f;

TEST_F(PlaneUnitTest, ControlLimitFollowsTheBombLoadAndTheTurbo)
{
    MPlane::s_PlaneLink.platformHasOrdnance = [](MBombPlatform* p, EntityTypes, bool) { return p == kLoadedPlatform; };
    MPlane::s_PlaneLink.platformOrdnancePercent = [](MBombPlatform*) { return g_PlanePercent; };
    MPlane* p = Fighter("BombControlLimit = 0.5, TurboControlLimit = 0.8");
    EXPECT_FLOAT_EQ(p->ControlLimit(), 1.0f);
    p->m_BombPlatforms[0] = kLoadedPlatform;
    p->m_NumBombPlatforms = 1;
    struct Case
    {
        float percent;
        bool turbo;
        float limit;
    };
    for (const Case& c : {Case{0.4f, false, 0.75f}, Case{1.0f, false, 0.5f}, Case{1.0f, true, 0.4f}, Case{0.0f, false, 1.0f}})
    {
        g_PlanePercent = c.percent;
        p->m_TurboF = c.turbo;
        EXPECT_NEAR(p->ControlLimit(), c.limit, 1e-6f) << c.percent;
    }
}

TEST_F(PlaneUnitTest, IdealVelocitySlowsWithTheHeadingError)
{
    MPlane* p = Fighter();
    p->m_Heading = 0.0f;  // north: +z
    const float thirty = 0.5235988f;
    p->SetIdealVelocity({std::sin(thirty), 0.0f, std::cos(thirty)}, 100.0f);
    EXPECT_NEAR(p->m_IdealSpeed, 80.0f, 1e-3f);
    p->SetIdealVelocity({0.0f, 0.0f, 1.0f}, 100.0f);
    EXPECT_NEAR(p->m_IdealSpeed, 100.0f, 1e-3f);
}

TEST_F(PlaneUnitTest, FailuresBecomeExplosionsWhereThePlaneCannotFly)
{
    struct Case
    {
        MPlane::PlaneStates state;
        float speed;
        const char* name;
        MMultiMsg::MsgTypeEnum sent;
        float value;
    };
    const Case kCases[] = {
        {MPlane::PLANE_INSIDE, 0.0f, "spinning", MMultiMsg::MT_EXPLOSIONFAILURE, -1.0f},
        {MPlane::PLANE_RUNWAY, 0.2f, "splash", MMultiMsg::MT_EXPLOSIONFAILURE, -1.0f},
        {MPlane::PLANE_RUNWAY, 1.0f, "splash", MMultiMsg::MT_SPLASHFAILURE, 256.0f},
        {MPlane::PLANE_FLYING, 50.0f, "POWERLOST", MMultiMsg::MT_ENGINESLOSTFAILURE, 1000.0f},
        {MPlane::PLANE_FLYING, 50.0f, "rightspinning", MMultiMsg::MT_SPINNINGFAILURE, 1000.0f},
        {MPlane::PLANE_FLYING, 50.0f, "explosion", MMultiMsg::MT_EXPLOSIONFAILURE, -1.0f},
    };
    for (const Case& c : kCases)
    {
        MPlane* p = Fighter();
        p->StartInState(c.state);
        p->m_Dynamics.mSpeed = c.speed;
        g_PlaneSent.clear();
        EXPECT_TRUE(p->SetFailure(c.name, nullptr));
        ASSERT_FALSE(g_PlaneSent.empty()) << c.name;
        EXPECT_EQ(g_PlaneSent.front()->GetType(), c.sent) << c.name;
        EXPECT_FLOAT_EQ(static_cast<const MFailureCmdMsg&>(*g_PlaneSent.front()).mValue, c.value) << c.name;
    }
    // Rammed by another unit, a delayed explosion comes at once.
    MPlane* rammed = Fighter();
    rammed->StartInState(MPlane::PLANE_FLYING);
    rammed->m_HitByVehicle = true;
    MPlane::s_ExplosionDelay[0] = 5.0f;
    MPlane::s_ExplosionDelay[1] = 6.0f;
    g_PlaneSent.clear();
    rammed->SetFailure("explosion_delayed", nullptr);
    EXPECT_FLOAT_EQ(static_cast<const MFailureCmdMsg&>(*g_PlaneSent.front()).mValue, -1.0f);
    rammed->m_HitByVehicle = false;
    g_PlaneSent.clear();
    rammed->SetFailure("explosion_delayed", nullptr);
    const float delay = static_cast<const MFailureCmdMsg&>(*g_PlaneSent.front()).mValue;
    EXPECT_GE(delay, 5.0f);
    EXPECT_LE(delay, 6.0f);
    // A type without engines has no engine fire; a network game adds the crash rotation.
    g_PlaneSent.clear();
    rammed->SetFailure("enginefire", nullptr);
    EXPECT_TRUE(g_PlaneSent.empty());
    g_PlaneNetMode = 1;
    rammed->SetFailure("powerlost", nullptr);
    ASSERT_EQ(g_PlaneSent.size(), 2u);
    EXPECT_EQ(LastSent(), MMultiMsg::MT_PLANE_DEADMEATROT);
    MPlane::s_ExplosionDelay[0] = MPlane::s_ExplosionDelay[1] = 0.0f;
}

TEST_F(PlaneUnitTest, TheDeathModeFollowsTheChancesAndTheLastHit)
{
    PlaneGlobalsRecord::sDeathModeChances& c = PlaneGlobals::Instance().DeathModeChances;
    c.Explosion = 0.3f;
    c.Explosion_delayed = 0.3f;
    c.Powerloss = 0.2f;
    c.Spinning = 0.5f;
    MPlane* p = Fighter();
    struct Case
    {
        int category;
        bool rammed;
        float r;
        const char* mode;
    };
    const Case kCases[] = {
        {5, false, 0.75f, "powerlost"},    {5, false, 0.85f, "explosion_delayed"}, {5, false, 0.1f, "explosion"},
        {5, false, 0.5f, "explosion_delayed"}, {0, false, 0.2f, "leftspinning"}, {1, false, 0.45f, "rightspinning"},
        {1, false, 0.55f, "explosion_delayed"}, {1, true, 0.2f, "explosion"},
    };
    for (const Case& k : kCases)
    {
        p->m_LastHitCategory = k.category;
        p->m_HitByVehicle = k.rammed;
        EXPECT_STREQ(p->ChooseDeathMode(k.r), k.mode) << k.r << " category " << k.category;
    }
}

TEST_F(PlaneUnitTest, ControlFactorsAverageTheEnginesAndTravelWithoutThem)
{
    MPlane* p = Fighter("NumEngines = 2");
    EXPECT_TRUE(p->SetControlFactor("power", 1, 0.0f));
    EXPECT_FLOAT_EQ(p->m_ControlFactors[4], 0.0f);
    EXPECT_FLOAT_EQ(p->m_ControlFactors[2], 0.5f);
    EXPECT_EQ(p->m_WreckedEngines, 2u);
    ASSERT_EQ(LastSent(), MMultiMsg::MT_PLANE_CONTROLFACTOR);
    // Script indexes beyond the type's engines are refused.
    EXPECT_FALSE(p->SetControlFactor("power", 2, 0.5f));
    EXPECT_FALSE(p->SetControlFactor("power", -1, 0.5f));
    EXPECT_FALSE(p->SetControlFactor("wings", 0, 0.5f));
    float value = 0.0f;
    EXPECT_TRUE(p->SetControlFactor("roll", 0, 0.25f));
    EXPECT_TRUE(p->GetControlFactor("ROLL", 0, value));
    EXPECT_FLOAT_EQ(value, 0.25f);
    EXPECT_FALSE(p->GetControlFactor("yaw", 0, value));
    // A client receiving 201 gets all engines back to 1.
    MPlane::MControlFactorCmdMsg msg;
    msg.mFactors[0] = 0.5f;
    EXPECT_TRUE(p->DoCmdSwitch(msg));
    EXPECT_FLOAT_EQ(p->m_ControlFactors[0], 0.5f);
    EXPECT_FLOAT_EQ(p->m_ControlFactors[4], 1.0f);
    p->MaxRepair();
    EXPECT_FLOAT_EQ(p->m_ControlFactors[0], 1.0f);
    EXPECT_EQ(p->m_WreckedEngines, 0u);
}

int g_PlaneSegments = 0;

TEST_F(PlaneUnitTest, TheCollisionTestCutsAtTheSeaAndSweepsAtMostEightPoints)
{
    MPlane::s_PlaneLink.sweepSegments = [](MPlane&, const Orn::cVector3*, const Orn::cVector3*, int count) {
        g_PlaneSegments = count;
        return 0;
    };
    std::vector<PlanesTest::AuxRecord> points;
    for (int i = 0; i < 10; ++i)
        points.push_back({"collipos", i, {{static_cast<float>(i), 0, 0}}});
    MPlane* p = NewPlane<MPlaneFighterClass>("MinWaterSpd = 5", points);
    p->Init();
    p->StartInState(MPlane::PLANE_FLYING);
    p->m_CollisionGraceTime = 0.0f;
    auto at = [p](float y) {
        Orn::cMatrix4x4 m = Orn::cMatrix4x4::Identity();
        m.SetRow(3, {0.0f, y, 0.0f});
        return m;
    };
    p->m_PreWorld = at(10.0f);
    p->mLocal = at(9.0f);
    p->InvalidateWorld();
    EXPECT_EQ(p->CheckCollision(true, false, {}, 0.05f), 0);
    EXPECT_EQ(g_PlaneSegments, 8);
    EXPECT_TRUE(p->m_CollisionTested);
    // Both ends below -1 m: water at once.
    p->m_PreWorld = at(-1.5f);
    p->mLocal = at(-1.2f);
    p->InvalidateWorld();
    EXPECT_EQ(p->CheckCollision(true, false, {}, 0.05f), MPlane::HIT_WATER);
    EXPECT_FALSE(p->m_CollisionTested);
    // Just appeared: the grace time only counts down.
    p->m_CollisionGraceTime = 3.0f;
    EXPECT_EQ(p->CheckCollision(true, false, {}, 0.05f), 0);
    EXPECT_FLOAT_EQ(p->m_CollisionGraceTime, 2.95f);
}

TEST_F(PlaneUnitTest, LeavingTheAreaCountsDownAndGoingFarExitsAtOnce)
{
    MPlane::s_PlaneLink.playArea = [](float rect[4]) {
        rect[0] = rect[1] = -1000.0f;
        rect[2] = rect[3] = 1000.0f;
        return true;
    };
    PlaneGlobals::Instance().Retreat.ExitTime = 1.0f;
    PlaneGlobals::Instance().Retreat.ExitDist = 500.0f;
    MPlane* p = Fighter();
    auto at = [p](float x) {
        Orn::cMatrix4x4 m = Orn::cMatrix4x4::Identity();
        m.SetRow(3, {x, 100.0f, 0.0f});
        p->SetLocal(m);
    };
    at(0.0f);
    p->MoveExit(0.5f);
    EXPECT_EQ(p->m_ExitState, 1);
    at(1200.0f);
    p->MoveExit(0.5f);
    EXPECT_EQ(p->m_ExitState, 2);
    p->MoveExit(0.6f);
    EXPECT_EQ(p->m_ExitState, 3);
    EXPECT_FLOAT_EQ(p->m_ExitTimer, -1.0f);
    at(0.0f);
    p->MoveExit(0.5f);
    EXPECT_EQ(p->m_ExitState, 1);
    at(1600.0f);
    p->MoveExit(0.05f);
    EXPECT_EQ(p->m_ExitState, 3) << "beyond the margin";
}

TEST_F(PlaneUnitTest, TheLandingCircleWidensByKind)
{
    PlaneGlobals::Instance().Landing.CircleMultiplierMin = 1.0f;
    PlaneGlobals::Instance().Landing.CircleMultiplierMax = 2.0f;
    MPlaneClass::s_GlobalsLink.minTurnCircle = [] { return 100.0f; };
    MPlane* fighter = Fighter();
    MPlane* bomber = NewPlane<MPlaneBomberClass>();
    MPlane* dive = NewPlane<MPlaneDiveBomberClass>();
    EXPECT_FLOAT_EQ(fighter->GetLandingCircleRadius(), 100.0f);
    EXPECT_FLOAT_EQ(bomber->GetLandingCircleRadius(), 200.0f);
    EXPECT_FLOAT_EQ(dive->GetLandingCircleRadius(), 140.0f);
}

TEST_F(PlaneUnitTest, GearsAndWingsMoveByTheirRules)
{
    MPlane* p = Fighter("PartAnims = { Gears = { 0, 10 }, Wings = { 0, 10 } }");
    p->StartInState(MPlane::PLANE_LOCKED);
    EXPECT_TRUE(p->AreWingsFolded());
    p->SetGears(2, true);
    EXPECT_FALSE(p->AreGearsDown());
    EXPECT_FALSE(p->m_GearDownWanted);
    p->SetGears(1, false);
    EXPECT_EQ(p->m_GearMode, 1);
    EXPECT_FALSE(p->AreGearsDown()) << "not applied";
    p->SetWingsUnfolded();
    EXPECT_TRUE(p->m_PartAnimator->wings.target);
    EXPECT_FALSE(p->AreWingsUnfolded()) << "they unfold over time";
    p->StartInState(MPlane::PLANE_RUNWAY_ON_PATH);
    p->m_OverRunway = true;
    EXPECT_FALSE(p->IsLiftedOff());
    p->SetOnPath();
    EXPECT_EQ(p->GetState(), MPlane::PLANE_RUNWAY_ON_PATH);
    p->ClearPath();
    EXPECT_EQ(p->GetState(), MPlane::PLANE_RUNWAY);
    EXPECT_TRUE(p->IsLiftedOff());
}

struct PlaneBaseEntity : SGameEntity
{
    explicit PlaneBaseEntity(EntityTypes type)
        : SGameEntity(true, 0)
    {
        mType = type;
    }
};

PlaneBaseEntity* g_PlaneBase = nullptr;

TEST_F(PlaneUnitTest, AppearingPlacesThePlaneLockedAtItsBase)
{
    MPlane::s_PlaneLink.appearAt = [](MAirBase*, MPlane&, Orn::cMatrix4x4& local, SEntity*& entity, MRunway*& runway) {
        local = Orn::cMatrix4x4::Identity();
        local.SetRow(3, {-10.0f, 2.0f, 30.0f});
        entity = g_PlaneBase;
        runway = nullptr;
        return true;
    };
    struct Case
    {
        EntityTypes base;
        float grace;
        float x;
        bool wingsOut;
    };
    for (const Case& c : {Case{ET_AIRFIELD, 5.0f, -13.0f, true}, Case{ET_MOTHERSHIP, 3.0f, -10.0f, false}})
    {
        // Entities start zero-filled only on the heap.
        auto* base = new PlaneBaseEntity(c.base);
        base->SetHierarchy(nullptr, &scene, Orn::cMatrix4x4::Identity());
        g_PlaneBase = base;
        MPlane* p = Fighter("WheelHeight = 1.5, GroundPitch = 0, PartAnims = { Gears = { 0, 10 }, Wings = { 0, 10 } }");
        p->m_SquadronIndex = 3;
        p->Appear(reinterpret_cast<MAirBase*>(0x60));
        EXPECT_EQ(p->GetState(), MPlane::PLANE_LOCKED) << c.base;
        EXPECT_FLOAT_EQ(p->m_CollisionGraceTime, c.grace) << c.base;
        EXPECT_FLOAT_EQ(p->mLocal.GetTranslation().x, c.x) << c.base;
        EXPECT_FLOAT_EQ(p->mLocal.GetTranslation().y, 3.5f) << c.base;
        EXPECT_EQ(p->AreWingsUnfolded(), c.wingsOut) << c.base;
        EXPECT_TRUE(p->AreGearsDown());
        EXPECT_EQ(p->mParent, base);
        p->SetParent(nullptr);
        g_PlaneBase = nullptr;
        delete base;
    }
}

int g_PlaneBotsMade = 0;
int g_PlaneBotsKilled = 0;

TEST_F(PlaneUnitTest, OnlyASimulatingMachineGivesThePlaneAPilotAndADoubleKillKillsItOnce)
{
    g_PlaneBotsMade = g_PlaneBotsKilled = 0;
    MPlane::s_PlaneLink.createPilotBot = [](MPlane*) {
        ++g_PlaneBotsMade;
        return reinterpret_cast<MPilotBot*>(0x70);
    };
    MPlane::s_PlaneLink.killPilotBot = [](MPilotBot*) { ++g_PlaneBotsKilled; };
    g_PlaneNetMode = 2;
    MPlane* client = Fighter();
    EXPECT_EQ(client->GetPilotBot(), nullptr);
    g_PlaneNetMode = 1;
    MPlane* server = Fighter();
    EXPECT_NE(server->GetPilotBot(), nullptr);
    EXPECT_EQ(g_PlaneBotsMade, 1);
    server->OnSetKill();
    server->OnSetDeadMeat();
    EXPECT_EQ(g_PlaneBotsKilled, 1);
    EXPECT_EQ(server->GetPilotBot(), nullptr);
}

TEST_F(PlaneUnitTest, ShellCasesRunWhileTheGunsFireAndStartOnce)
{
    MPlane* p = NewPlane<MPlaneFighterClass>(
        "ShellsEfx = 9", {{"shell", 1, {{0, 0, 0}, {1, 0, 0}, {0, 0, 1}}}, {"shell", 2, {{0, 0, 0}, {1, 0, 0}, {0, 0, 1}}}});
    p->Init();
    p->SetContFireEffect(true);
    ASSERT_EQ(p->m_EfxStack.size(), 2u);
    Orn::tRefPtr<TvEfx> first = p->m_EfxStack[0];
    p->SetContFireEffect(true);
    EXPECT_EQ(p->m_EfxStack.size(), 2u) << "a second switch-on adds nothing";
    p->SetContFireEffect(false);
    EXPECT_TRUE(p->m_EfxStack.empty());
    EXPECT_TRUE(first->m_Stopped);
    EXPECT_EQ(first->m_ReleaseWhenEnded, 1);
}

struct PlaneAmmo
{
    int ammo, orig;
};
std::vector<PlaneAmmo> g_PlaneAmmo;

TEST_F(PlaneUnitTest, TheOrdnanceRatioCountsWhatIsLeftOfTheStart)
{
    MPlane::s_PlaneLink.platformAmmo = [](MBombPlatform* p, int& ammo, int& orig) {
        const PlaneAmmo& a = g_PlaneAmmo[reinterpret_cast<uintptr_t>(p) - 1];
        ammo = a.ammo;
        orig = a.orig;
    };
    MPlane* p = Fighter();
    EXPECT_EQ(p->GetOrdnanceRatio(), 0.0f) << "no platforms";
    struct Case
    {
        std::vector<PlaneAmmo> platforms;
        float ratio;
    };
    const Case kCases[] = {{{{3, 4}}, 0.75f}, {{{1, 1}}, 1.0f}, {{{2, 1}}, 2.0f}, {{{1, 2}, {1, 2}}, 0.5f}};
    for (const Case& c : kCases)
    {
        g_PlaneAmmo = c.platforms;
        p->m_NumBombPlatforms = static_cast<int>(c.platforms.size());
        for (int i = 0; i < p->m_NumBombPlatforms; ++i)
            p->m_BombPlatforms[i] = reinterpret_cast<MBombPlatform*>(static_cast<uintptr_t>(i + 1));
        EXPECT_FLOAT_EQ(p->GetOrdnanceRatio(), c.ratio);
    }
    p->m_NumBombPlatforms = 0;
}

TEST_F(PlaneUnitTest, DiveReleasesAllowLessBankAsThePitchRises)
{
    PlaneGlobalsRecord::sGeneral& g = PlaneGlobals::Instance().General;
    g.DiveBombPitchAngleMin = -1.2f;
    g.DiveBombPitchAngleMax = -0.2f;
    g.DiveBombRollAngleMin = 0.2f;
    g.DiveBombRollAngleMax = 0.6f;
    g.DiveBombRollAngleMinPitch = -0.4f;
    g.DiveBombRollAngleMaxPitch = -1.0f;
    g.LevelBombAngleMax = 0.3f;
    MPlane* p = Fighter();
    struct Case
    {
        float pitch, bank;
        bool ready;
    };
    const Case kCases[] = {
        {0.0f, 0.0f, false},  {-1.3f, 1.5f, true}, {-1.0f, 0.55f, true},
        {-0.4f, 0.25f, false}, {-0.7f, 0.4f, true}, {-0.7f, 0.41f, false},
    };
    for (const Case& c : kCases)
    {
        p->m_Pitch = c.pitch;
        p->m_Bank = c.bank;
        EXPECT_EQ(p->ReadyForSingleBombing(false), c.ready) << c.pitch << " " << c.bank;
    }
    // Equal pitches: the largest bank holds all the way.
    g.DiveBombRollAngleMinPitch = g.DiveBombRollAngleMaxPitch = -0.7f;
    EXPECT_FLOAT_EQ(MPlane::DiveBankLimit(-0.3f), 0.6f);
    p->m_Pitch = 0.2f;
    p->m_Bank = 0.25f;
    EXPECT_TRUE(p->ReadyForLevelBombing(true));
    p->m_Bank = 0.35f;
    EXPECT_FALSE(p->ReadyForLevelBombing(true));
}

TEST_F(PlaneUnitTest, TheBombAimOverOpenSeaIsTheSurface)
{
    MPlane* p = Fighter();
    Orn::cMatrix4x4 m = Orn::cMatrix4x4::Identity();
    m.SetRow(3, {0.0f, 500.0f, 0.0f});
    p->SetLocal(m);
    p->m_Dynamics.mVelocity = {0.0f, 0.0f, 100.0f};
    MPlane::s_PlaneLink.terrainHeight = [](float, float, float& h) {
        h = -5.0f;
        return true;
    };
    const Orn::cVector3 hit = p->GetBombHitPos();
    EXPECT_FLOAT_EQ(hit.y, 0.0f);
    const float fall = p->GetBombFallingTime(500.0f) + TvExtrapolated::DefTimeSlice;
    EXPECT_NEAR(hit.z, 100.0f * fall, 1e-2f);
}

TEST_F(PlaneUnitTest, ACreationMessageStartsTheClientsPlane)
{
    MPlane* p = Fighter();
    MPlane::MCreateMsg msg;
    msg.mState = MPlane::PLANE_FLYING;
    msg.mShipYardLaunch = true;
    msg.mUnitCategory = 3;
    msg.mEquipment = 2;
    msg.mVelocity = {0.0f, 0.0f, 40.0f};
    p->InitFromCreateMsg(msg);
    EXPECT_EQ(p->GetState(), MPlane::PLANE_FLYING);
    EXPECT_FLOAT_EQ(p->m_PlaneFlown, 3600.0f);
    EXPECT_FLOAT_EQ(p->m_LaunchTimer, 5.0f);
    EXPECT_EQ(p->m_OriginalEquipmentIndex, 2);
    EXPECT_EQ(p->m_UnitCategory, 3);
    EXPECT_EQ(p->GetSquadron(), nullptr) << "squadron id 0 names none";
    MPlane::MCreateMsg built(1, *p, nullptr, -1, 2, {}, false, -1);
    EXPECT_EQ(built.mSquadronId, 0);
    EXPECT_EQ(built.mSquadronIndex, -1);
}

TEST_F(PlaneUnitTest, TheArresterWireGrowsWithTheDistance)
{
    struct Case
    {
        float distance, strength;
    };
    for (const Case& c : {Case{2.5f, 0.5f}, Case{10.0f, 4.0f}, Case{30.0f, 8.0f}, Case{3.0f, 0.5f}})
    {
        EXPECT_FLOAT_EQ(MPlane::WireRopeStrength(c.distance), c.strength) << c.distance;
    }
}

TEST_F(PlaneUnitTest, TheCommandSwitchCarriesOutEachCommand)
{
    MPlane* p = Fighter();
    p->StartInState(MPlane::PLANE_FLYING);
    MPlane::MDeadMeatRotationCmdMsg rot;
    rot.mRotation = {1.0f, 2.0f, 3.0f};
    EXPECT_TRUE(p->DoCmdSwitch(rot));
    EXPECT_FLOAT_EQ(p->m_Dynamics.mDeadSpin.y, 2.0f);
    // 199 naming no entity does nothing.
    MPlane::MDisappearCmdMsg gone;
    gone.mBaseId = 3999;
    EXPECT_TRUE(p->DoCmdSwitch(gone));
    EXPECT_EQ(p->GetState(), MPlane::PLANE_FLYING);
    // 195 to Water from the air sets the state here.
    MPlane::MChangeStateCmdMsg water;
    water.mFrom = 7;
    water.mTo = 6;
    EXPECT_TRUE(p->DoCmdSwitch(water));
    EXPECT_EQ(p->GetState(), MPlane::PLANE_WATER);
    MPlane::MChangeStateCmdMsg fly;
    fly.mFrom = 6;
    fly.mTo = 7;
    EXPECT_TRUE(p->DoCmdSwitch(fly));
    EXPECT_EQ(p->GetState(), MPlane::PLANE_FLYING);
    // 196 counts a trigger.
    EXPECT_TRUE(p->DoCmdSwitch(MPlane::MBombTriggerCmdMsg()));
    EXPECT_EQ(p->m_NumBombsTriggered, 1);
    // 103 loses a wing, sets the crash and sends the plane into its dead-meat phase.
    MSpinningFailureCmdMsg spin;
    spin.mRight = true;
    spin.mValue = 63.75f;
    EXPECT_TRUE(p->DoCmdSwitch(spin));
    EXPECT_TRUE(p->m_Spinning);
    EXPECT_TRUE(p->m_RightWingLost);
    EXPECT_FALSE(p->m_LeftWingLost);
    EXPECT_TRUE(p->m_Crashing);
    EXPECT_FLOAT_EQ(p->m_ExplosionTimer, 63.75f);
}

TEST_F(PlaneUnitTest, PlayerCommandTimeTakesOnlyTheSendersSlot)
{
    MPlane* p = Fighter();
    p->m_Squadron = reinterpret_cast<MPlaneSquadron*>(0x20);
    MPlane::s_PlaneLink.senderSlot = [](const MPlayerInfo*) { return 3; };
    MPlane::MPlanePlayerLastCommandTimeMsg msg;
    msg.mSender = reinterpret_cast<MPlayerInfo*>(0x30);
    msg.mPlayer = 5;
    msg.mTime = 12.0f;
    EXPECT_TRUE(p->DoCmdSwitch(msg));
    EXPECT_EQ(p->m_PlayerCommandIndex, -1);
    msg.mPlayer = 3;
    EXPECT_TRUE(p->DoCmdSwitch(msg));
    EXPECT_EQ(p->m_PlayerCommandIndex, 3);
    EXPECT_FLOAT_EQ(p->m_PlayerCommandTime, 12.0f);
    p->m_Squadron = nullptr;
}

std::string PlaneSaveText(MPlane& p)
{
    std::string text;
    DirectSaveInterface out(&text);
    out.PushTable("S");
    p.Save(out);
    out.ExitTable();
    return text;
}

bool PlaneRestore(const std::string& text, MPlane& p)
{
    Orn::cLua lua;
    if (!lua.InitDataState() || !lua.DoString(text.c_str()))
        return false;
    LuaLoadInterface in(lua.GetGlobalTable());
    in.EnterTable("S");
    p.LoadPlaneRecord(in);
    in.ExitTable();
    return true;
}

TEST_F(PlaneUnitTest, TheSaveRecordRoundTripsAndIsStable)
{
    MPlane* p = Fighter("NumEngines = 2");
    p->StartInState(MPlane::PLANE_RUNWAY);
    p->m_PlaneFlown = 12.5f;
    p->m_PlaneLanded = true;
    p->m_PwrInput = 0.25f;
    p->m_Spinning = true;
    p->m_PowerLost = true;
    p->m_ControlFactors[1] = 0.5f;
    p->m_NumBombsTriggered = 2;
    p->m_GearMode = 1;
    p->m_AiBayDoorState = 2;
    const std::string text = PlaneSaveText(*p);
    EXPECT_EQ(PlaneSaveText(*p), text) << "saving changes nothing";
    EXPECT_EQ(text.find("squadron"), std::string::npos);
    for (const char* key : {"_plane", "control", "dynamics", "ctrlParams", "controlFactors", "controlShake", "failures",
                            "planestate", "partAnims", "rotorManager", "gearsState"})
        EXPECT_NE(text.find(key), std::string::npos) << key;
    MPlane* q = Fighter("NumEngines = 2");
    ASSERT_TRUE(PlaneRestore(text, *q));
    EXPECT_EQ(q->GetState(), MPlane::PLANE_RUNWAY);
    EXPECT_FLOAT_EQ(q->m_PlaneFlown, 12.5f);
    EXPECT_TRUE(q->m_PlaneLanded);
    EXPECT_FLOAT_EQ(q->m_PwrInput, 0.25f);
    EXPECT_TRUE(q->m_Spinning);
    EXPECT_FALSE(q->m_RightWingLost);
    EXPECT_TRUE(q->m_PowerLost);
    EXPECT_FLOAT_EQ(q->m_ControlFactors[1], 0.5f);
    EXPECT_EQ(q->m_NumBombsTriggered, 2);
    EXPECT_EQ(q->m_GearMode, 1);
    EXPECT_EQ(q->m_AiBayDoorState, 2);
    EXPECT_EQ(q->GetSquadron(), nullptr);
    EXPECT_EQ(PlaneSaveText(*q), text);
}

TEST_F(PlaneUnitTest, ASavedStateOutsideTheTableLoadsFlying)
{
    MPlane* p = Fighter();
    std::string text = PlaneSaveText(*p);
    const size_t at = text.find("planestate");
    ASSERT_NE(at, std::string::npos);
    const size_t value = text.find_first_of("0123456789", at);
    text.replace(value, 1, "9");
    ASSERT_TRUE(PlaneRestore(text, *p));
    EXPECT_EQ(p->GetState(), MPlane::PLANE_FLYING);
}

TEST_F(PlaneUnitTest, TheShootingListGrowsByItsRuleAndForgetsOnlyMembers)
{
    MPlane::mShootingPlaneList = std::vector<MPlane*>();
    MPlane* a = Fighter();
    a->AddToShootingList();
    EXPECT_EQ(MPlane::mShootingPlaneList.capacity(), 2u);
    std::vector<MPlane*> more;
    for (int i = 0; i < 5; ++i)
    {
        more.push_back(Fighter());
        more.back()->AddToShootingList();
    }
    EXPECT_EQ(MPlane::mShootingPlaneList.size(), 6u);
    EXPECT_EQ(MPlane::mShootingPlaneList.capacity(), 6u);
    MPlane* seventh = Fighter();
    seventh->AddToShootingList();
    EXPECT_EQ(MPlane::mShootingPlaneList.capacity(), 14u);
    MPlane* stranger = Fighter();
    stranger->m_InShootingList = true;
    stranger->RemoveFromShootingList();
    EXPECT_FALSE(stranger->IsShooting());
    EXPECT_EQ(MPlane::mShootingPlaneList.size(), 7u);
    a->RemoveFromShootingList();
    EXPECT_EQ(MPlane::mShootingPlaneList.size(), 6u);
    EXPECT_EQ(MPlane::mShootingPlaneList[0], seventh);  // the last moved into its place
}

TEST_F(PlaneUnitTest, TheWandererRestsInANetworkGameAndRollsByItsDraws)
{
    MPlane* p = Fighter();
    p->StartInState(MPlane::PLANE_FLYING);
    p->m_Wanderer.mOffsetVector = {1.0f, 0.0f, 0.0f};
    p->m_Wanderer.mRoll = 0.3f;
    g_PlaneNetMode = 1;
    p->m_Wanderer.move(0.05f);
    EXPECT_FALSE(p->m_Wanderer.mEnabled);
    EXPECT_EQ(p->m_Wanderer.mOffsetVector.Length(), 0.0f);
    EXPECT_EQ(p->m_Wanderer.mRoll, 0.0f);
    // With no chance a roll change still comes for draws below 0.8.
    EXPECT_NEAR(MPlane::Wanderer::RollStep(0.4f, 0.0f), 0.1f, 1e-6f);
    EXPECT_LE(MPlane::Wanderer::RollStep(0.9f, 0.0f), 0.0f);
    EXPECT_FLOAT_EQ(MPlane::Wanderer::RollStep(0.0f, 0.5f), 1.0f);
}

TEST_F(PlaneUnitTest, TheMovieHandlerStartsAfreshWhenTheTrackRewinds)
{
    MPlane* p = Fighter("MaxSpd = 100, YawAccel = 1, PitchAccel = 1, RollAccel = 1");
    MPlane::MovieModeHandler& h = p->m_MovieHandler;
    const Orn::cVector3 fwd{0, 0, 1};
    const Orn::cVector3 up{0, 1, 0};
    h.SetPosAndDir({0, 100, 0}, fwd, up, 1.0f);
    EXPECT_TRUE(h.FirstSample);
    EXPECT_FLOAT_EQ(h.Power.RateLimit, 1.5f);
    h.SetPosAndDir({0, 100, 200}, fwd, up, 2.0f);
    EXPECT_FALSE(h.FirstSample);
    EXPECT_FLOAT_EQ(h.Power.Value, 1.0f);  // 200 m/s is above the top speed
    h.SetPosAndDir({0, 100, 200}, fwd, up, 3.0f);
    EXPECT_FLOAT_EQ(h.TrackSpeed, 0.0f);
    EXPECT_NEAR(h.Power.Value, 1.0f - 1.5f * 0.0f - 0.0f, 1.0f);  // moving toward 0.1
    EXPECT_LT(h.Power.Value, 1.0f);
    EXPECT_GE(h.Power.Value, 1.0f - 1.5f);
    // Back in time: afresh, levels kept.
    const float kept = h.Power.Value;
    h.SetPosAndDir({0, 100, 0}, fwd, up, 0.5f);
    EXPECT_TRUE(h.FirstSample);
    EXPECT_FLOAT_EQ(h.Power.Value, kept);
    EXPECT_FLOAT_EQ(h.TrackSpeed, 0.0f);
    // An update shorter than 0.2 s aims at the rate that reaches the target in 0.2 s.
    MPlane::MovieModeHandler::MovieValue v;
    v.Accel = 100.0f;
    v.RateLimit = 100.0f;
    v.Update(1.0f, 0.1f);
    EXPECT_NEAR(v.Rate, 5.0f, 1e-5f);
    EXPECT_NEAR(v.Value, 0.5f, 1e-5f);
}

TEST_F(PlaneUnitTest, BombingAidsCheckedByHand)
{
    MPlane* p = Fighter();
    // A bomb leaves with the plane's climb less its own 3 m/s downward push.
    p->m_Dynamics.mVelocity = {0.0f, 3.0f, 0.0f};
    EXPECT_NEAR(p->GetBombFallingTime(19.62f), 2.0f, 1e-4f);
    EXPECT_EQ(p->GetBombFallingTime(0.0f), 0.0f);
    // From 100 m with the nose 45 degrees down over open sea: 100 m ahead.
    Orn::cMatrix4x4 m = Orn::cMatrix4x4::Identity();
    const float h = 0.70710678f;
    m.SetRow(1, {0.0f, h, h});
    m.SetRow(2, {0.0f, -h, h});
    m.SetRow(3, {0.0f, 100.0f, 0.0f});
    p->mLocal = m;
    p->InvalidateWorld();
    const Orn::cVector3 hit = p->GetRocketHitPos();
    EXPECT_NEAR(hit.z, 100.0f, 1e-2f);
    EXPECT_NEAR(hit.y, 0.0f, 1e-4f);
    struct Case
    {
        float pitch, bank;
        bool allowed;
    };
    for (const Case& c : {Case{-0.9f, 1.5f, true}, Case{0.2f, 1.19f, true}, Case{0.2f, 1.2f, false}})
    {
        p->m_Pitch = c.pitch;
        p->m_Bank = c.bank;
        EXPECT_EQ(p->AllowBombing(), c.allowed) << c.pitch << " " << c.bank;
    }
}

TEST_F(PlaneUnitTest, TheProjectilePartIsThePlaneItselfAndFollowsTheWater)
{
    MPlane* p = Fighter("MinWaterSpd = 5");
    MBulletBase& part = *p;
    EXPECT_EQ(part.bulletEntity, p);
    EXPECT_EQ(part.owner.Get(), p);
    EXPECT_EQ(part.ownerId, p->mId);
    EXPECT_EQ(part.ownerType, p->GetUnitCategory());
    EXPECT_EQ(part.partyIndex, static_cast<int>(p->mParty));
    EXPECT_TRUE(part.IsFlying() == p->IsFlying());
    // The shot system's water test reaches the plane through its projectile part.
    p->StartInState(MPlane::PLANE_FLYING);
    p->m_LaunchTimer = -1.0f;
    part.SetUnderWater(true);
    EXPECT_EQ(part.UnderWaterMode(), MBulletBase::UW_UNDER);
    ASSERT_EQ(LastSent(), MMultiMsg::MT_PLANE_CHANGE_STATE);
    EXPECT_EQ(static_cast<const MPlane::MChangeStateCmdMsg&>(*g_PlaneSent.back()).mTo, MPlane::PLANE_WATER);
    part.SetOverWater(false);
    EXPECT_EQ(part.UnderWaterMode(), MBulletBase::UW_OVER);
    EXPECT_FALSE(p->m_UnderWater);
}

struct PlaneBayLoad
{
    bool torpedo;
    float maxHit;
    float travel;
};
std::vector<PlaneBayLoad> g_PlaneBays;
size_t g_PlaneBayAsked = 0;

TEST_F(PlaneUnitTest, TorpedoLimitsAreTheSmallestOverTheTorpedoBays)
{
    MPlane* p = Fighter();
    // Bays are asked in order; each answer comes from the next entry.
    MPlane::s_PlaneLink.platformTorpedo = [](MBombPlatform*, float& hit, float& travel) {
        const PlaneBayLoad& b = g_PlaneBays[g_PlaneBayAsked++ % g_PlaneBays.size()];
        hit = b.maxHit;
        travel = b.travel;
        return b.torpedo;
    };
    struct Case
    {
        std::vector<PlaneBayLoad> bays;
        float maxHit;
        float travel;
        float runTravel;  // what a torpedo run counts on
    };
    const Case kCases[] = {
        {{}, FLT_MAX, FLT_MAX, 20.0f},
        {{{false, 10.0f, 10.0f}}, FLT_MAX, FLT_MAX, 20.0f},
        {{{true, 110.0f, 22.0f}, {false, 5.0f, 5.0f}, {true, 95.0f, 25.0f}}, 95.0f, 22.0f, 22.0f},
    };
    for (const Case& c : kCases)
    {
        g_PlaneBays = c.bays.empty() ? std::vector<PlaneBayLoad>{{false, 0.0f, 0.0f}} : c.bays;
        p->m_NumBombPlatforms = static_cast<int>(c.bays.size());
        g_PlaneBayAsked = 0;
        EXPECT_EQ(p->MaxTorpSpeed(), c.maxHit) << c.bays.size();
        g_PlaneBayAsked = 0;
        EXPECT_EQ(p->GetTorpedoTravelSpeed(), c.travel) << c.bays.size();
        // The pilot's torpedo run asks the plane when nothing else answers.
        g_PlaneBayAsked = 0;
        EXPECT_EQ(BombRunLink::MaxTorpSpeed(p), c.maxHit) << c.bays.size();
        g_PlaneBayAsked = 0;
        EXPECT_EQ(BombRunLink::TorpedoTravelSpeed(p), c.runTravel) << c.bays.size();
    }
    p->m_NumBombPlatforms = 0;
}

} // namespace
