// A torpedo tube's computer gunner on a unit: it launches within its distance gates, hands the
// tube the torpedo's heading, spreads successive torpedoes and holds fire for a friendly ship
// near the track.
#include "GunsTestSupport.h"

#include "AIMap.h"
#include "GenerateParam.h"
#include "MAvoidZone.h"
#include "MBulletClass.h"
#include "MGun.h"
#include "MPlatform.h"
#include "MSingleTurningGun.h"
#include "MVehicle.h"
#include "ShipGlobals.h"
#include "MBotClasses.h"
#include "robots.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace
{

using GunsTest::BulletTable;
using GunsTest::GunBed;
using GunsTest::GunWorld;
using GunsTest::HitTarget;

std::vector<SGameEntity*> g_TorpedoFriends;

class SteamingShip : public HitTarget
{
public:
    using HitTarget::HitTarget;
    Orn::cVector3 GetVelocity() const override { return velocity; }
    Orn::cVector3 velocity{0, 0, 0};
};

// Bow to +x at pos.
Orn::cMatrix4x4 Abeam(const Orn::cVector3& pos)
{
    Orn::cMatrix4x4 m = Orn::cMatrix4x4::Identity();
    m.SetRow(0, {0, 0, -1});
    m.SetRow(2, {1, 0, 0});
    m.SetRow(3, pos);
    return m;
}

class TorpedoGunnerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        InstallGunnerBots();
        MGun::s_GunLink.torpedoWaterSpeed = [](const MBulletClass*) { return 20.0f; };
        MTorpedoGunnerBot::s_Link.ownUnits = [](int, std::vector<SGameEntity*>& out) { out = g_TorpedoFriends; };
        FireWindow all;
        all.flags = FireWindow::CAN_MOVE | FireWindow::CAN_FIRE;
        all.minHorzAngle = -MPlatform::kWindowLimit;
        all.maxHorzAngle = MPlatform::kWindowLimit;
        all.minVertAngle = -0.1f;
        all.maxVertAngle = 0.8f;
        ASSERT_TRUE(m_Bed.Platform().AddFireWindow(all));
        MGunClass* type = m_Bed.Type("ST", "{Function='TORPEDO', HorzRotSpeed=0.5, VertRotSpeed=0.5,"
                                           " Bullet={{Bullet=4, ReloadTime=10}}}");
        // Torpedoes reach 3000 m.
        type->GetFireMode(0)->bulletClass->MaxRange = 3000.0f;
        m_Tube = &m_Bed.Mount<MSingle_Turning_Gun>(type);
        if (m_Tube->bots[MGun::BOT_TORPEDO] == nullptr)
            m_Tube->AddBots();
        ASSERT_NE(m_Tube->bots[MGun::BOT_TORPEDO], nullptr);
        m_Bot = dynamic_cast<MTorpedoGunnerBot*>(static_cast<MBot*>(m_Tube->bots[MGun::BOT_TORPEDO]));
        ASSERT_NE(m_Bot, nullptr);
        m_Bed.Unit().mParty = static_cast<SEntity::_Party>(0);
    }
    void TearDown() override
    {
        g_TorpedoFriends.clear();
        MTorpedoGunnerBot::s_Link = TorpedoGunnerLink();
        MAAGunnerBot::s_Link = GunnerLink();
        AIMap::ResetInstance();
        MGun::ResetGunLink();
        MBot::TurnGunToRest = nullptr;
    }

    // An enemy ship straight ahead at range z, lying abeam (bow to +x); the bot engages it
    // with the given fire distance.
    std::unique_ptr<HitTarget> Enemy(float z, float fireDist)
    {
        auto ship = std::make_unique<HitTarget>(ET_DESTROYER, Orn::cVector3{0, 0, z}, Orn::cVector3{6, 5, 50});
        ship->SetLocal(Abeam({0, 0, z}));
        ship->mParty = static_cast<SEntity::_Party>(1);
        m_Bot->SetTarget(ship.get());
        m_Bot->fireDist = fireDist;
        m_Bot->thinkTimeLeft = 0.0f;
        return ship;
    }
    const TorpedoGenerateParam* Launched() const
    {
        return m_Tube->singleShot ? dynamic_cast<const TorpedoGenerateParam*>(m_Tube->genParam) : nullptr;
    }

    GunWorld m_World;
    BulletTable m_Table{"Bullets = { [4] = {Type='Bullet', V0=20, Range=3000, NoGravity=true} }"};
    GunBed m_Bed{m_World};
    MSingle_Turning_Gun* m_Tube = nullptr;
    MTorpedoGunnerBot* m_Bot = nullptr;
};

TEST_F(TorpedoGunnerTest, LaunchesOnlyWithinTheFireDistance)
{
    struct Case
    {
        const char* what;
        float z;
        bool launch;
    };
    const Case kCases[] = {
        {"at the fire distance", 1000.0f, true},
        {"within 100 m past it, but the aim point is beyond", 1050.0f, false},
        {"beyond 100 m past it", 1150.0f, false},
        {"close in", 300.0f, true},
    };
    for (const Case& c : kCases)
    {
        m_Tube->singleShot = false;
        m_Bed.Unit().m_TorpedoDeviation = 0.0f;
        auto ship = Enemy(c.z, 1000.0f);
        m_Bot->Move(0.05f);
        ASSERT_EQ(Launched() != nullptr, c.launch) << c.what;
        if (c.launch)
        {
            EXPECT_NEAR(Launched()->m_Heading, 0.0f, 1e-4f) << c.what;
        }
        m_Bot->SetTarget(static_cast<SGameEntity*>(nullptr));
    }
}

TEST_F(TorpedoGunnerTest, DecidesFiveTimesASecondAndSpreadsSuccessiveTorpedoes)
{
    auto ship = Enemy(800.0f, 1000.0f);
    m_Bed.Unit().m_TorpedoDeviation = 0.0f;
    m_Tube->singleShot = false;
    m_Bot->Move(0.05f);
    ASSERT_NE(Launched(), nullptr);
    EXPECT_NEAR(Launched()->m_Heading, 0.0f, 1e-4f);
    m_Tube->singleShot = false;
    m_Bot->Move(0.15f);
    EXPECT_EQ(Launched(), nullptr) << "no second decision within 0.2 s";

    // Each torpedo aims along the ship's length from the meeting point 800 m ahead; the tube
    // first turns to the new aim, then launches.
    const float kAimed[] = {-35.0f, 35.0f, -70.0f, 70.0f, -105.0f, 0.0f};
    for (float aimed : kAimed)
    {
        ASSERT_FLOAT_EQ(m_Bed.Unit().m_TorpedoDeviation, aimed);
        m_Tube->singleShot = false;
        m_Bot->thinkTimeLeft = 0.0f;
        m_Bot->Move(0.05f);
        if (Launched() == nullptr)
        {
            EXPECT_NEAR(m_Bot->targetAngle, -std::atan2(aimed, 800.0f), 1e-3f) << aimed;
            m_Tube->horzAngle = m_Tube->baseHorzAngle = m_Bot->targetAngle;
            m_Bot->thinkTimeLeft = 0.0f;
            m_Bot->Move(0.05f);
        }
        ASSERT_NE(Launched(), nullptr) << aimed;
        EXPECT_NEAR(Launched()->m_Heading, std::atan2(aimed, 800.0f), 1e-3f) << aimed;
    }
    EXPECT_FLOAT_EQ(m_Bed.Unit().m_TorpedoDeviation, -35.0f) << "the cycle starts again";
}

TEST_F(TorpedoGunnerTest, AFriendlyShipNearTheTrackHoldsFire)
{
    // Lying east-west across the track at 500 m: reached after 25 s, margin 350 m.
    struct Case
    {
        const char* what;
        Orn::cVector3 pos;
        float vx;
        bool hold;
    };
    const Case kCases[] = {
        {"on the track", {0, 0, 500}, 0.0f, true},
        {"900 m aside and still", {900, 0, 500}, 0.0f, false},
        {"900 m aside, steaming onto the crossing", {900, 0, 500}, -40.0f, true},
    };
    for (const Case& c : kCases)
    {
        m_Tube->singleShot = false;
        m_Bed.Unit().m_TorpedoDeviation = 0.0f;
        auto ship = Enemy(800.0f, 1000.0f);
        auto friendly = std::make_unique<SteamingShip>(ET_DESTROYER, c.pos, Orn::cVector3{6, 5, 50});
        friendly->SetLocal(Abeam(c.pos));
        friendly->mParty = m_Bed.Unit().mParty;
        friendly->velocity = {c.vx, 0, 0};
        g_TorpedoFriends = {friendly.get()};
        m_Bot->Move(0.05f);
        EXPECT_EQ(Launched() == nullptr, c.hold) << c.what;
        g_TorpedoFriends.clear();
        m_Bot->SetTarget(static_cast<SGameEntity*>(nullptr));
    }
}

TEST_F(TorpedoGunnerTest, TheFireTargetFlagRecomputesTheFireDistance)
{
    // Accuracy falls by 0.08 per tenth of the range from 0.9: 0.4 is met at 0.725 of it, 0.2
    // at 0.975.
    ShipGlobals::HitAccuracy& table = ShipGlobals::Instance().Accuracy[ShipGlobals::ACC_TORPEDO];
    for (auto& column : table.m_Points)
        for (int k = 0; k < ShipGlobals::HitAccuracy::kPoints; ++k)
            column[k] = 0.9f - 0.08f * static_cast<float>(k);
    MTorpedoGunnerBotClass type;
    type.mLevels[m_Bot->mSkillLevel].FireTargetAccuracy = 0.4f;
    type.mLevels[m_Bot->mSkillLevel].AnyTargetAccuracy = 0.2f;
    MBotClass* const kept = m_Bot->mBotClass;
    m_Bot->mBotClass = &type;

    auto ship = std::make_unique<HitTarget>(ET_DESTROYER, Orn::cVector3{0, 0, 800}, Orn::cVector3{6, 5, 50});
    ship->mParty = static_cast<SEntity::_Party>(1);
    m_Bot->SetTarget(ship.get());
    EXPECT_NEAR(m_Bot->fireDist, 2925.0f, 0.5f) << "any target";
    m_Bot->SetTargetIsFireTarget(true);
    EXPECT_NEAR(m_Bot->fireDist, 2175.0f, 0.5f) << "the designated fire target, same ship";
    m_Bot->SetTarget(static_cast<SGameEntity*>(nullptr));
    EXPECT_FALSE(m_Bot->isFireTarget);
    EXPECT_NEAR(m_Bot->fireDist, 2925.0f, 0.5f) << "no target: any-target accuracy";

    m_Bot->mBotClass = kept;
    ShipGlobals::ResetInstance();
}

TEST_F(TorpedoGunnerTest, DisabledTorpedoFireAimsButNeverLaunches)
{
    MAAGunnerBot::s_Link.gunFireDisabled = [](const MVehicle&) { return 4; };
    m_Bed.Unit().m_TorpedoDeviation = 0.0f;
    m_Tube->singleShot = false;
    auto ship = Enemy(800.0f, 1000.0f);
    m_Bot->Move(0.05f);
    EXPECT_EQ(Launched(), nullptr);
    EXPECT_EQ(m_Bed.Unit().m_TorpedoDeviation, 0.0f) << "no torpedo, no spread step";

    MAAGunnerBot::s_Link.gunFireDisabled = [](const MVehicle&) { return 1 | 2 | 8; };
    m_Bot->thinkTimeLeft = 0.0f;
    m_Bot->Move(0.05f);
    EXPECT_NE(Launched(), nullptr) << "other weapons disabled leave the torpedoes free";
}

TEST_F(TorpedoGunnerTest, ASurfaceShipDropsASubmergedSubmarine)
{
    struct Case
    {
        const char* what;
        bool (*onSurface)(SGameEntity*);
        bool kept;
    };
    const Case kCases[] = {
        {"surfaced", [](SGameEntity*) { return true; }, true},
        {"submerged", [](SGameEntity*) { return false; }, false},
    };
    for (const Case& c : kCases)
    {
        MTorpedoGunnerBot::s_Link.isOnSurface = c.onSurface;
        auto boat = std::make_unique<HitTarget>(ET_SUBMARINE, Orn::cVector3{0, 0, 600}, Orn::cVector3{4, 3, 40});
        boat->mParty = static_cast<SEntity::_Party>(1);
        m_Bot->SetTarget(boat.get());
        m_Bot->Move(0.05f);
        EXPECT_EQ(m_Bot->GetTarget() == boat.get(), c.kept) << c.what;
        m_Bot->SetTarget(static_cast<SGameEntity*>(nullptr));
    }
}

TEST_F(TorpedoGunnerTest, ShallowWaterAcrossTheTrackHoldsFire)
{
    struct Case
    {
        const char* what;
        float x;
        bool launch;
    };
    const Case kCases[] = {
        {"a shoal across the track", 0.0f, false},
        {"a shoal 300 m aside", 300.0f, true},
    };
    for (const Case& c : kCases)
    {
        MAvoidZoneLayer* layer = AIMap::Instance().AddAvoidLayer(5, "torpedo test");
        ASSERT_NE(layer, nullptr);
        const std::vector<Orn::cVector2> shoal = {
            {c.x - 50.0f, 350.0f}, {c.x + 50.0f, 350.0f}, {c.x + 50.0f, 450.0f}, {c.x - 50.0f, 450.0f}};
        layer->AddZone(std::make_unique<MAvoidZone>(shoal, 5, nullptr));
        m_Tube->singleShot = false;
        m_Bed.Unit().m_TorpedoDeviation = 0.0f;
        auto ship = Enemy(800.0f, 1000.0f);
        m_Bot->Move(0.05f);
        EXPECT_EQ(Launched() != nullptr, c.launch) << c.what;
        m_Bot->SetTarget(static_cast<SGameEntity*>(nullptr));
        AIMap::ResetInstance();
    }
}

} // namespace
