// Torpedo evasion on real ships: what the crew notices and when, the throttle settings a
// torpedo forbids, the evasion direction, and the course that follows it.
#include "MTorpedo.h"
#include "MTorpedoClass.h"
#include "NavShipFixture.h"
#include "NavigatorIncomingTorpedo.h"
#include "ShipPhysics.h"

#include "System/OrnRandom.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using NavigatorBot::Controller;
using Orn::cVector2;

namespace
{

constexpr float kTpPi = 3.14159265f;

const char* const kTorpedoTarget =
    "{ Length = 100, Width = 12, Height = 10, MaxSpeed = 10, MaxAccel = 1, Retardation = 2, MaxRotAngle = 0.3,"
    " MaxRotAngleChangeRatio = 0.5, TurnRadius = 150 }";
const char* const kLongTarget =
    "{ Length = 200, Width = 20, Height = 10, MaxSpeed = 10, MaxAccel = 1, Retardation = 2, MaxRotAngle = 0.3,"
    " MaxRotAngleChangeRatio = 0.5, TurnRadius = 150 }";

struct TorpedoEvasionTest : ShipsTest::NavShipFixture
{
    void SetUp() override
    {
        NavShipFixture::SetUp();
        Orn::ThreadRandom::SetSeed(1, 7);
        type = Orn::tRefPtr<MTorpedoClass>(new MTorpedoClass());
        type->Release();
        type->m_WaterTravelSpeed = 40.0f;
    }
    void TearDown() override
    {
        FreeShips();
        for (MTorpedo* t : torpedoes)
        {
            scene.TypeList(ET_TORPEDO).Remove(t);
            delete t;
        }
        torpedoes.clear();
        type = Orn::tRefPtr<MTorpedoClass>();
        NavShipFixture::TearDown();
    }
    // A torpedo running at 40 m/s on a heading, listed in the scene.
    MTorpedo* Torpedo(const cVector2& at, float heading)
    {
        auto* t = new MTorpedo(static_cast<unsigned short>(500 + torpedoes.size()));
        torpedoes.push_back(t);
        t->bulletClass = type.Get();
        Orn::cMatrix4x4 m = Orn::cMatrix4x4::Identity();
        m.SetRow(3, Orn::cVector3(at.x, -2.5f, at.y));
        t->SetLocal(m);
        t->InvalidateWorld();
        t->m_Heading = heading;
        t->velocity = Orn::cVector3(40.0f * std::sin(heading), 0.0f, 40.0f * std::cos(heading));
        t->m_TimeUnderWater = 10.0f;
        t->m_Flying = true;
        t->mParty = SEntity::PARTY_1;
        scene.TypeList(ET_TORPEDO).AddTail(t);
        return t;
    }
    MShip* Target(float speed = 0.0f, const char* body = kTorpedoTarget)
    {
        MShip* ship = Make({0, 0}, 0.0f, body);
        ship->GetPhysics()->SetSpd(speed);
        Controller& c = Ctl(ship);
        c.Init(true);
        // A crew that sees everything at once, 30 s ahead, and judges speed right.
        c.torpedoSkill.predict[0] = c.torpedoSkill.predict[1] = 30.0f;
        c.torpedoSkill.observation[0] = c.torpedoSkill.observation[1] = 0.0f;
        c.holdTimer = -1.0f;
        return ship;
    }
    static Controller& Ctl(MShip* ship) { return Nav(ship)->mData.controller; }
    static int Marked(const Controller& c, int from, int to)
    {
        int n = 0;
        for (int i = from; i <= to; ++i)
            n += c.limiter.counters[i] > 0 ? 1 : 0;
        return n;
    }

    Orn::tRefPtr<MTorpedoClass> type;
    std::vector<MTorpedo*> torpedoes;
};

} // namespace

TEST_F(TorpedoEvasionTest, WhatTheCrewDrawsForANewTorpedo)
{
    struct Case
    {
        const char* body;
        bool ownParty;
        bool fromSubmarine;
        float predictDist; // horizon along the torpedo's run
        float observe;
    };
    // Prediction 10 s, observation 2 s, 3 s more for a torpedo launched under water; a 200 m
    // ship looks twice as far; the own party's torpedoes are watched at once, 25 s ahead.
    const Case kCases[] = {
        {kTorpedoTarget, false, false, 400.0f, 2.0f},
        {kTorpedoTarget, false, true, 400.0f, 5.0f},
        {kLongTarget, false, false, 800.0f, 2.0f},
        {kTorpedoTarget, true, true, 1000.0f, 0.0f},
    };
    for (const Case& k : kCases)
    {
        MShip* ship = Target(0.0f, k.body);
        Controller& c = Ctl(ship);
        c.torpedoSkill.predict[0] = c.torpedoSkill.predict[1] = 10.0f;
        c.torpedoSkill.observation[0] = c.torpedoSkill.observation[1] = 2.0f;
        c.torpedoSkill.observationSubAddon = 3.0f;
        MShip* launcher = Make({-900, 0});
        MTorpedo* t = Torpedo({500, 500}, kTpPi);
        if (k.ownParty)
            t->mParty = ship->mParty;
        if (k.fromSubmarine)
        {
            t->m_LaunchLink = static_cast<MNetEntity*>(launcher);
            launcher->mType = ET_SUBMARINE;
        }
        c.AddTorpedo(t);
        ASSERT_EQ(c.torpedoCount, 1);
        EXPECT_NEAR(c.torpedos[0]->predictDist, k.predictDist, 1e-3f) << k.body << k.ownParty << k.fromSubmarine;
        EXPECT_NEAR(c.torpedos[0]->observeTime, k.observe, 1e-5f) << k.ownParty << k.fromSubmarine;
        // Offered again it keeps its draws and only lives longer.
        c.torpedos[0]->lifeTime = 0.1f;
        c.AddTorpedo(t);
        EXPECT_EQ(c.torpedoCount, 1);
        EXPECT_FLOAT_EQ(c.torpedos[0]->lifeTime, 1.0f + ShipGlobals::Instance().TorpedoAvoidanceCollectTimer[1]);
        launcher->mType = ET_DESTROYER;
        FreeShips();
    }
}

TEST_F(TorpedoEvasionTest, WhenNoThrottleClearsTheTrackTheShipCommitsToOneEnd)
{
    struct Case
    {
        float speed;
        bool ahead;
    };
    // Crossing right under the bow: both slowing and speeding fall short, so a stopped ship
    // backs off and a moving one runs on at full ahead.
    const Case kCases[] = {{0.0f, false}, {5.0f, true}};
    for (const Case& k : kCases)
    {
        MShip* ship = Target(k.speed);
        Controller& c = Ctl(ship);
        c.AddTorpedo(Torpedo({300, 0}, 1.5f * kTpPi));
        c.CollectNearbyTorpedos(0.05f);
        EXPECT_FALSE(c.limiter.empty);
        if (k.ahead)
        {
            EXPECT_EQ(Marked(c, 0, 47), 48);
            EXPECT_EQ(Marked(c, 48, 64), 0);
        }
        else
        {
            EXPECT_EQ(Marked(c, 0, 23), 0);
            EXPECT_EQ(Marked(c, 24, 64), 41);
        }
        float thrust = 0.5f;
        c.limiter.Limit(thrust, -1.0f, 1.0f);
        EXPECT_EQ(thrust >= 1.0f, k.ahead) << thrust;
        EXPECT_EQ(thrust < -0.5f, !k.ahead) << thrust;
        // The track runs through the ship (these types have no turning margin): it turns to the
        // torpedo's left.
        EXPECT_NEAR(c.evasionVector.x, 0.0f, 1e-4f);
        EXPECT_NEAR(c.evasionVector.y, -1.0f, 1e-4f);
        FreeShips();
    }
}

TEST_F(TorpedoEvasionTest, ATorpedoCrossingAsternForbidsOnlyTheSlowThrottles)
{
    MShip* ship = Target();
    Controller& c = Ctl(ship);
    c.AddTorpedo(Torpedo({300, -60}, 1.5f * kTpPi));
    c.CollectNearbyTorpedos(0.05f);
    // Everything up to a quarter ahead would meet it; faster clears its track.
    EXPECT_EQ(Marked(c, 0, 36), 37);
    EXPECT_EQ(Marked(c, 37, 64), 0);
    float thrust = 0.0f;
    c.limiter.Limit(thrust, -1.0f, 1.0f);
    EXPECT_GT(thrust, 0.25f);
    EXPECT_EQ(c.evasionVector, cVector2(0.0f, 0.0f));
}

TEST_F(TorpedoEvasionTest, TorpedoesThatCannotHitAreLeftAlone)
{
    struct Case
    {
        cVector2 at;
        float heading;
        cVector2 evasion;
        int kept; // entries after a second pass
    };
    const Case kCases[] = {
        // Running away from the own track: dropped for good.
        {{300, 0}, 0.5f * kTpPi, {0, 0}, 0},
        // Parallel, far abeam: ignored.
        {{200, -500}, 0.0f, {0, 0}, 1},
        // Parallel within the strip: straight away from its line.
        {{20, -500}, 0.0f, {-1, 0}, 1},
        {{-20, -500}, 0.0f, {1, 0}, 1},
    };
    for (const Case& k : kCases)
    {
        MShip* ship = Target();
        Controller& c = Ctl(ship);
        c.AddTorpedo(Torpedo(k.at, k.heading));
        c.CollectNearbyTorpedos(0.05f);
        EXPECT_NEAR(c.evasionVector.x, k.evasion.x, 1e-4f) << k.at.x << " " << k.at.y;
        EXPECT_NEAR(c.evasionVector.y, k.evasion.y, 1e-4f) << k.at.x << " " << k.at.y;
        EXPECT_TRUE(c.limiter.empty);
        c.CollectNearbyTorpedos(0.05f);
        EXPECT_EQ(c.torpedoCount, k.kept) << k.at.x << " " << k.at.y;
        FreeShips();
    }
}

TEST_F(TorpedoEvasionTest, UnnoticedOrSwitchedOffTorpedoesMarkNothing)
{
    enum What
    {
        NotSeenYet,
        ControllerOff,
        UnitOff,
        Deep,
        Killed,
        TorpedoBoat,
    };
    for (What w : {NotSeenYet, ControllerOff, UnitOff, Deep, Killed, TorpedoBoat})
    {
        MShip* ship = Target();
        Controller& c = Ctl(ship);
        c.torpedoSkill.observation[0] = c.torpedoSkill.observation[1] = 3.0f;
        MTorpedo* t = Torpedo({20, -500}, 0.0f);
        c.AddTorpedo(t);
        t->m_TimeUnderWater = w == NotSeenYet ? 2.5f : 10.0f;
        c.torpedoAvoidance = w != ControllerOff;
        ship->GetShipGameUnit()->mTorpedoAvoidance = w != UnitOff;
        if (w == Deep)
        {
            Orn::cMatrix4x4 m = ship->ValidateWorld();
            m.SetRow(3, Orn::cVector3(0.0f, -20.0f, 0.0f));
            ship->SetLocal(m);
            ship->InvalidateWorld();
        }
        if (w == Killed)
            c.torpedos[0]->torpedo = nullptr;
        // Torpedo boats trust their speed and do not evade.
        if (w == TorpedoBoat)
            ship->mType = ET_TORPEDOBOAT;
        c.CollectNearbyTorpedos(0.05f);
        EXPECT_EQ(c.evasionVector, cVector2(0.0f, 0.0f)) << w;
        EXPECT_EQ(c.torpedoCount, w == Killed ? 0 : 1) << w;
        ship->mType = ET_DESTROYER;
        FreeShips();
    }
}

TEST_F(TorpedoEvasionTest, TheEvasionCourseIsSteeredOnceNothingHoldsIt)
{
    MShip* ship = Target(5.0f);
    Controller& c = Ctl(ship);
    c.moveDir = 1;
    c.evasionVector = cVector2(-1.0f, 0.0f);
    c.wantedHeading = 0.0f;
    c.holdTimer = 0.5f;
    c.NextDirCorrigation(0.05f);
    EXPECT_FLOAT_EQ(c.wantedHeading, 0.0f);
    // The torpedo pass runs the hold timer down.
    c.CollectNearbyTorpedos(0.6f);
    EXPECT_LT(c.holdTimer, 0.0f);
    c.evasionVector = cVector2(-1.0f, 0.0f);
    c.NextDirCorrigation(0.05f);
    EXPECT_NEAR(c.wantedHeading, 1.5f * kTpPi, 1e-5f);
    // Going astern the stern points along it.
    c.moveDir = 2;
    c.NextDirCorrigation(0.05f);
    EXPECT_NEAR(c.wantedHeading, 2.5f * kTpPi, 1e-5f);
}

TEST_F(TorpedoEvasionTest, TheScanOffersClosingTorpedoesOnly)
{
    MShip* ship = Target();
    SScene::GameScene = &scene;
    MTorpedo* closing = Torpedo({0, -800}, 0.0f);
    MTorpedo* leaving = Torpedo({0, -800}, kTpPi);
    MTorpedo* own = Torpedo({0, -800}, 0.0f);
    own->m_LaunchLink = static_cast<MNetEntity*>(ship);
    MTorpedo* dry = Torpedo({0, -800}, 0.0f);
    dry->underWater = MBulletBase::UW_OVER;
    Orn::cMatrix4x4 m = dry->ValidateWorld();
    m.SetRow(3, Orn::cVector3(0.0f, 5.0f, -800.0f));
    dry->SetLocal(m);
    dry->InvalidateWorld();
    closing->underWater = leaving->underWater = own->underWater = MBulletBase::UW_UNDER;
    Nav(ship)->mData.ScanTorpedos();
    Controller& c = Ctl(ship);
    ASSERT_EQ(c.torpedoCount, 1);
    EXPECT_EQ(c.torpedos[0]->torpedo.Get(), static_cast<MNetEntity*>(closing));
}
