// The navigator's view of its ship's torpedo tubes: sorted once into bow and stern tubes by
// where they point, their loaded counts and reload times, and the slowest torpedo they hold.
#include "MBombClass.h"
#include "MBulletClass.h"
#include "MGun.h"
#include "MShipNavigatorBot.h"
#include "NavShipFixture.h"
#include "NavigatorShipAttack.h"

#include "LuaAPI/cLua.h"
#include "Math/cMatrix4x4.h"

#include <gtest/gtest.h>

#include <limits>

using NavigatorBot::NavigatorData;

namespace
{

const char* const kTubeTorpedoes =
    "Bullets = { [4] = {Type='Torpedo', Name='Fast', V0=20, Range=3000, WaterTravelSpeed=20, DamageMin=500},"
    " [5] = {Type='Torpedo', Name='Slow', V0=20, Range=3000, WaterTravelSpeed=12, DamageMin=500},"
    " [6] = {Type='Artillery', Name='Shell', V0=300, Range=2000, DamageMin=40, DamageMax=60} }";
const char* const kFastTube = "{Function='TORPEDO', HorzRotSpeed=0.5, VertRotSpeed=0.5, Bullet={{Bullet=4, ReloadTime=10}}}";
const char* const kSlowTube = "{Function='TORPEDO', HorzRotSpeed=0.5, VertRotSpeed=0.5, Bullet={{Bullet=5, ReloadTime=30}}}";
const char* const kGun = "{Function='MEDIUMARTILLERY', HorzRotSpeed=0.5, VertRotSpeed=0.5, Bullet={{Bullet=6, ReloadTime=4}}}";

struct NavigatorTorpedoTubesTest : ShipsTest::NavShipFixture
{
    void SetUp() override
    {
        NavShipFixture::SetUp();
        MBombClass::RegisterKinds();
        ASSERT_TRUE(m_Lua.InitDataState() && m_Lua.DoString(kTubeTorpedoes));
        MBulletClass::SetScriptState(&m_Lua);
    }
    void TearDown() override
    {
        FreeShips();
        MBulletClass::UnloadLib();
        MBulletClass::SetScriptState(nullptr);
        MBulletClass::ResetKinds();
        NavShipFixture::TearDown();
    }
    // Turned half round in the ship's frame: a stern tube.
    static Orn::cMatrix4x4 Astern()
    {
        Orn::cMatrix4x4 m = Orn::cMatrix4x4::Identity();
        m.SetRow(0, Orn::cVector3(-1.0f, 0.0f, 0.0f));
        m.SetRow(2, Orn::cVector3(0.0f, 0.0f, -1.0f));
        return m;
    }

    Orn::cLua m_Lua;
};

} // namespace

TEST_F(NavigatorTorpedoTubesTest, TubesSortByWhereTheyPointAndAnswerForTheirEnd)
{
    MShip* ship = Make({0, 0}, 1.0f);
    MGun* gun = MountGun(ship, kGun);
    MGun* stern = MountGun(ship, kSlowTube, Astern());
    MGun* bow = MountGun(ship, kFastTube);
    ASSERT_NE(gun, nullptr);
    NavigatorData& d = Nav(ship)->mData;
    EXPECT_EQ(d.getTorpedoGun(), bow);
    ASSERT_EQ(d.forwardTubes.size(), 1u);
    ASSERT_EQ(d.backTubes.size(), 1u);
    EXPECT_EQ(d.backTubes.front(), stern);
    EXPECT_FLOAT_EQ(d.getSlowestTorpedoSpeed(), 12.0f);
    EXPECT_EQ(d.getNumLoadedForwardTorpedoTubes(0.0f), bow->IsAnyBarrelLoaded(0.0f) ? 1 : 0);
    // A tube that no longer operates stops counting; the end without one has 3600 s to wait.
    bow->destroyed = true;
    ASSERT_FALSE(bow->Operate());
    EXPECT_EQ(d.getNumLoadedForwardTorpedoTubes(100.0f), 0);
    EXPECT_FLOAT_EQ(d.getTorpedoReloadTimeForward(), 3600.0f);
    EXPECT_LE(d.getTorpedoReloadTimeBack(), 30.0f);
    // The sort is done once: a tube mounted later is not seen.
    MountGun(ship, kFastTube);
    EXPECT_EQ(d.forwardTubes.size(), 1u);
}

TEST_F(NavigatorTorpedoTubesTest, AShipWithoutTubes)
{
    MShip* ship = Make();
    MountGun(ship, kGun);
    NavigatorData& d = Nav(ship)->mData;
    EXPECT_EQ(d.getTorpedoGun(), nullptr);
    EXPECT_EQ(d.getNumLoadedForwardTorpedoTubes(10.0f), 0);
    EXPECT_EQ(d.getNumLoadedBackTorpedoTubes(10.0f), 0);
    EXPECT_FLOAT_EQ(d.getTorpedoReloadTimeForward(), 3600.0f);
    EXPECT_FLOAT_EQ(d.getTorpedoReloadTimeBack(), 3600.0f);
    EXPECT_EQ(d.getSlowestTorpedoSpeed(), std::numeric_limits<float>::max());
}

TEST_F(NavigatorTorpedoTubesTest, ASubmarineAttackCountsTheShipsOwnTubesWithoutALink)
{
    MShip* ship = Make();
    MGun* bow = MountGun(ship, kFastTube);
    MountGun(ship, kSlowTube, Astern());
    NavigatorBot::SNS_ShipAttack& attack = *Nav(ship)->mSubAttack;
    Nav(ship)->mData.targetEntity = Make({0, 1500});
    attack.mFsm.changeState(&attack.mFire);
    const int bowLoaded = bow->IsAnyBarrelLoaded(10.0f) ? 1 : 0;
    EXPECT_EQ(attack.mFire.mForwardLoaded, bowLoaded);
    EXPECT_FLOAT_EQ(attack.mFire.mForwardReload, bow->MinReloadTime());
}
