// Turrets: targets the platform allows, the turning step with its slow-down, the long way
// round, imposed angles, aiming at an entity, and the single-shot and rapid-fire kinds.
#include "GunsTestSupport.h"

#include "GenerateParam.h"
#include "MGunClass.h"
#include "MGunMsgs.h"
#include "MPlatform.h"
#include "MRapidTurningGun.h"
#include "MSingleTurningGun.h"
#include "MVehicle.h"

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

constexpr float kDeg = 3.14159265f / 180.0f;

std::vector<int> g_TurretOrders;

FireWindow Window(float minH, float maxH, uint8_t flags, float minV = -1.0f, float maxV = 1.5f)
{
    FireWindow w;
    w.flags = flags;
    w.minHorzAngle = minH;
    w.maxHorzAngle = maxH;
    w.minVertAngle = minV;
    w.maxVertAngle = maxV;
    return w;
}

class Turret : public ::testing::Test
{
protected:
    void SetUp() override
    {
        g_TurretOrders.clear();
        MGun::ResetGunLink();
        MGun::s_GunLink.issueCmd = [](MGun&, const MNetEntMsg& msg, int) { g_TurretOrders.push_back(msg.GetType()); };
    }
    void TearDown() override { MGun::ResetGunLink(); }

    void OpenAll()
    {
        FireWindow all = Window(-MPlatform::kWindowLimit, MPlatform::kWindowLimit,
                                FireWindow::CAN_MOVE | FireWindow::CAN_FIRE);
        m_Bed.Platform().AddFireWindow(all);
    }
    template <class G>
    G& Gun(const char* kind, float speed, const char* function = "LIGHTARTILLERY")
    {
        MGunClass* type = m_Bed.Type(kind, std::string("{Function='") + function + "', HorzRotSpeed=" +
                                               std::to_string(speed) + ", VertRotSpeed=" + std::to_string(speed) +
                                               ", Bullet={{Bullet=1, ReloadTime=2}, {Bullet=1}}}");
        return m_Bed.Mount<G>(type);
    }
    static void Tick(M_Turning_Gun& gun)
    {
        gun.MoveExtrapolate(0.05f);
        gun.ActualizePrePhase();
        gun.MoveCalcMovement(0.05f);
    }

    GunWorld m_World;
    BulletTable m_Table{"Bullets = { [1] = {Type='Bullet', V0=800, Range=2000} }"};
    GunBed m_Bed{m_World};
};

TEST_F(Turret, TargetsNeedATurnSpeedAndATurnableWindow)
{
    OpenAll();
    MSingle_Turning_Gun& still = Gun<MSingle_Turning_Gun>("ST", 0.0f);
    EXPECT_FALSE(still.TurnTo(0.5f, 0.0f)) << "no turn speed";
    MSingle_Turning_Gun& snapping = Gun<MSingle_Turning_Gun>("ST", -1.0f);
    ASSERT_TRUE(snapping.TurnTo(0.5f, 0.2f));
    Tick(snapping);
    EXPECT_FLOAT_EQ(snapping.baseHorzAngle, 0.5f) << "a negative speed snaps";
    EXPECT_FLOAT_EQ(snapping.baseVertAngle, 0.2f);
}

TEST_F(Turret, TheTurningStepSlowsNearTheTarget)
{
    OpenAll();
    struct Case
    {
        bool rapid;
        float toGo, expected;
    };
    const Case kCases[] = {
        {false, 10.0f * kDeg, 0.05f},
        {false, 2.0f * kDeg, 1.2f * kDeg},
        {true, 2.0f * kDeg, 2.0f * kDeg},
    };
    for (const Case& c : kCases)
    {
        M_Turning_Gun& gun = c.rapid ? static_cast<M_Turning_Gun&>(Gun<MRapid_Turning_Gun>("RT", 1.0f))
                                     : static_cast<M_Turning_Gun&>(Gun<MSingle_Turning_Gun>("ST", 1.0f));
        const float start = gun.baseHorzAngle;
        ASSERT_TRUE(gun.TurnTo(start + c.toGo, gun.baseVertAngle));
        Tick(gun);
        EXPECT_NEAR(gun.baseHorzAngle - start, c.expected, 1e-5f) << c.rapid << " " << c.toGo;
    }
}

TEST_F(Turret, TheLongWayRound)
{
    // Turning is forbidden from 100 to 180 degrees: a target at -170 from 90 goes by 0.
    FireWindow front = Window(-100.0f * kDeg, 100.0f * kDeg, FireWindow::CAN_MOVE | FireWindow::CAN_FIRE);
    ASSERT_TRUE(m_Bed.Platform().AddFireWindow(front));
    FireWindow back = Window(-MPlatform::kWindowLimit, -100.0f * kDeg, FireWindow::CAN_MOVE | FireWindow::CAN_FIRE);
    ASSERT_TRUE(m_Bed.Platform().AddFireWindow(back));
    MSingle_Turning_Gun& gun = Gun<MSingle_Turning_Gun>("ST", 1.0f);
    gun.horzAngle = gun.baseHorzAngle = 90.0f * kDeg;
    ASSERT_TRUE(gun.TurnTo(-170.0f * kDeg, 0.0f));
    Tick(gun);
    EXPECT_LT(gun.baseHorzAngle, 90.0f * kDeg) << "away from the forbidden sector";
    for (int i = 0; i < 200; ++i)
        Tick(gun);
    EXPECT_NEAR(gun.baseHorzAngle, -170.0f * kDeg, 1e-3f);
}

TEST_F(Turret, ImposedAngles)
{
    FireWindow turnable = Window(-1.5f, 1.5f, FireWindow::CAN_MOVE | FireWindow::CAN_FIRE);
    m_Bed.Platform().AddFireWindow(turnable);
    MSingle_Turning_Gun& gun = Gun<MSingle_Turning_Gun>("ST", 1.0f);
    gun.horzAngle = gun.baseHorzAngle = 0.0f;
    gun.ForceAngles(0.2f, 0.0f, 0.5f, 0.0f);
    EXPECT_EQ(gun.horzAngle, 0.0f) << "0.5 rad away: the turret turns by itself";
    EXPECT_FLOAT_EQ(gun.tHorzAngle, 0.2f);
    gun.ForceAngles(0.2f, 0.0f, 1.0f, 0.0f);
    EXPECT_FLOAT_EQ(gun.horzAngle, 1.0f) << "1 rad away: it jumps";
    EXPECT_FLOAT_EQ(gun.baseHorzAngle, 1.0f);
    const float target = gun.tHorzAngle;
    gun.ForceAngles(2.5f, 0.0f, 0.0f, 0.0f);
    EXPECT_EQ(gun.tHorzAngle, target) << "a target in no turnable window changes nothing";
    EXPECT_FLOAT_EQ(gun.horzAngle, 1.0f);
    gun.ForceAngles(1.5f + 0.9f * kDeg, 0.0f, 1.0f, 0.0f);
    EXPECT_NEAR(gun.tHorzAngle, 1.5f + 0.4f * kDeg, 1e-4f) << "half a degree aside is taken";
}

TEST_F(Turret, AimingAtAnEntityAhead)
{
    OpenAll();
    MSingle_Turning_Gun& gun = Gun<MSingle_Turning_Gun>("ST", 1.0f);
    std::unique_ptr<HitTarget> target(new HitTarget(ET_DESTROYER, {0, 0, 500}, {1, 1, 1}));
    Orn::cVector3 direction;
    float bearing = 1.0f;
    float elevation = 1.0f;
    EXPECT_TRUE(gun.CanTurnToTarget(target.get(), direction, bearing, elevation));
    EXPECT_EQ(bearing, 0.0f);
    EXPECT_EQ(elevation, 0.0f);
    EXPECT_FLOAT_EQ(direction.z, 1.0f);
}

TEST_F(Turret, ASingleShotWaitsForALoadedBarrel)
{
    OpenAll();
    MSingle_Turning_Gun& gun = Gun<MSingle_Turning_Gun>("ST", 1.0f);
    Orn::cMatrix4x4 high = Orn::cMatrix4x4::Identity();
    high.SetRow(3, {0, 10, 0});
    m_Bed.Unit().SetLocal(high);
    gun.loadTime.assign(gun.loadTime.size(), 0.12f);
    gun.SingleFire();
    int ticks = 0;
    while (gun.singleShot && ticks < 10)
    {
        g_TurretOrders.clear();
        Tick(gun);
        ASSERT_EQ(g_TurretOrders, (std::vector<int>{MMultiMsg::MT_GUN_FIRE})) << "one order a tick";
        gun.DoCmdSwitch(MGun::MFireCmdMsg(0));
        ++ticks;
    }
    EXPECT_FALSE(gun.singleShot);
    EXPECT_EQ(ticks, 3) << "loaded after 0.15 s";

    gun.SingleFire();
    gun.SetContFiring(false);
    EXPECT_FALSE(gun.singleShot) << "stopping continuous fire drops the request";
}

TEST_F(Turret, AClientReplaysTheServersShot)
{
    OpenAll();
    MSingle_Turning_Gun& gun = Gun<MSingle_Turning_Gun>("ST", 1.0f, "LIGHTARTILLERYFLAK");
    ASSERT_EQ(gun.fireMode, 0);
    MSingle_Turning_Gun::MS2CFireMsg shot;
    shot.horzAngle = 1.2f;
    shot.vertAngle = 0.1f;
    shot.barrel = 20;
    shot.ammo = 77;
    shot.hasFlak = true;
    shot.flakDistErr = 0.25f;
    shot.throwA = 0.5f;
    shot.throwB = 0.0f;
    EXPECT_TRUE(gun.DoCmdSwitch(shot));
    EXPECT_EQ(gun.fireMode, 1);
    ASSERT_NE(dynamic_cast<FlakGenerateParam*>(gun.genParam), nullptr);
    EXPECT_EQ(static_cast<FlakGenerateParam*>(gun.genParam)->m_DistError, 0.25f);
    EXPECT_EQ(gun.lastFiredBarrel, 0) << "a barrel the type lacks is clamped";
    EXPECT_FLOAT_EQ(gun.horzAngle, 1.2f);
    EXPECT_EQ(gun.curFireMode->ammo, 77);
    shot.hasFlak = false;
    gun.DoCmdSwitch(shot);
    EXPECT_EQ(gun.fireMode, 0);
}

TEST_F(Turret, RapidFireFollowsItsMessage)
{
    OpenAll();
    MRapid_Turning_Gun& gun = Gun<MRapid_Turning_Gun>("RT", 1.0f, "AAMACHINEGUN");
    EXPECT_TRUE(gun.DoCmdSwitch(MGun::MSetContFiringCmdMsg(true)));
    EXPECT_TRUE(gun.contFiring);
    MSingle_Turning_Gun& single = Gun<MSingle_Turning_Gun>("ST", 1.0f);
    single.DoCmdSwitch(MGun::MSetContFiringCmdMsg(true));
    EXPECT_FALSE(single.contFiring) << "only the rapid-fire turret takes 175";
}

TEST_F(Turret, AClientTakesSyncedAnglesInTickOrder)
{
    FireWindow turnable = Window(-1.5f, 1.5f, FireWindow::CAN_MOVE | FireWindow::CAN_FIRE);
    m_Bed.Platform().AddFireWindow(turnable);
    MSingle_Turning_Gun& gun = Gun<MSingle_Turning_Gun>("ST", 1.0f);
    gun.syncRecord[0] = 0.0f;
    gun.syncRecord[1] = 0.1f;
    gun.syncRecord[2] = 0.3f;
    gun.syncRecord[3] = 0.2f;
    M_Turning_Gun::MTurnSyncMsg onlyTarget;
    onlyTarget.hasAngles = true;
    onlyTarget.targetHorzSent = true;
    onlyTarget.targetHorz = 0.7f;
    onlyTarget.SetTimeTick(10);
    gun.ReceiveSync(onlyTarget);
    EXPECT_FLOAT_EQ(gun.tHorzAngle, 0.7f);
    EXPECT_FLOAT_EQ(gun.tVertAngle, 0.2f) << "kept from the last message";
    EXPECT_FLOAT_EQ(gun.syncRecord[2], 0.7f);
    EXPECT_EQ(gun.lastSyncTick, 10);

    M_Turning_Gun::MTurnSyncMsg late = onlyTarget;
    late.targetHorz = -0.9f;
    late.SetTimeTick(9);
    gun.ReceiveSync(late);
    EXPECT_FLOAT_EQ(gun.tHorzAngle, 0.7f) << "an older message is dropped";

    M_Turning_Gun::MTurnSyncMsg gunner = onlyTarget;
    gunner.targetHorz = -0.4f;
    gunner.SetTimeTick(11);
    MGun::s_GunLink.localPlayer = [] { return 2; };
    gun.mRoleOwner[1] = static_cast<SGameEntity::_Players>(2);
    gun.ReceiveSync(gunner);
    EXPECT_FLOAT_EQ(gun.tHorzAngle, 0.7f) << "the local gunner steers the gun himself";
}

} // namespace
