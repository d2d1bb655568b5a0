// Players taking and releasing the guns of a unit's roles through role commands, and which
// roles the local player may take.
#include "GunsTestSupport.h"

#include "MGun.h"
#include "MGunClass.h"
#include "MGunMsgs.h"
#include "MNetEntityMsgs.h"
#include "MSingleTurningGun.h"
#include "MPlatform.h"
#include "MVehicle.h"
#include "MVehicleMsgs.h"
#include "GenerateParam.h"

#include <gtest/gtest.h>

#include <string>

namespace
{

using GunsTest::BulletTable;
using GunsTest::GunBed;
using GunsTest::GunWorld;

const char* const kRoleBullets =
    "Bullets = { [4] = {Type='Artillery', Name='Shell', V0=300, Range=2000, DamageMin=40, DamageMax=60},"
    " [5] = {Type='Flak', Name='Flak', V0=500, Range=3000, DamageMin=10, DamageMax=30},"
    " [7] = {Type='Torpedo', Name='Fish', V0=20, Range=4000, DamageMin=500, DamageMax=700} }";

constexpr int kNone = SGameEntity::PLAYER_NONE;

class GunRoleTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        MGun::ResetGunLink();
        FireWindow all;
        all.flags = FireWindow::CAN_MOVE | FireWindow::CAN_FIRE;
        all.minHorzAngle = -1.5f;
        all.maxHorzAngle = 1.5f;
        all.minVertAngle = -0.1f;
        all.maxVertAngle = 0.8f;
        m_Bed.Platform().AddFireWindow(all);
    }
    void TearDown() override { MGun::ResetGunLink(); }

    MGun& Gun(const char* function, const char* modes)
    {
        MGunClass* type = m_Bed.Type("ST", std::string("{Function='") + function +
                                               "', HorzRotSpeed=0.5, VertRotSpeed=0.5, Bullet=" + modes + "}");
        type->Prepare(false);
        return m_Bed.Mount<MSingle_Turning_Gun>(type);
    }
    // A role command of the player for the role slots of the mask.
    void Role(unsigned int mask, int player, bool take)
    {
        MRoleOwnerCmdMsg msg;
        msg.mRoleMask = mask;
        msg.mPlayer = static_cast<uint32_t>(player);
        msg.mTake = take ? 1 : 0;
        // The bed's unit keeps its own commands inert; the vehicle's routing is the subject.
        ASSERT_TRUE(Unit().MVehicle::DoCmdSwitch(msg));
    }
    MVehicle& Unit() { return m_Bed.Unit(); }
    static int Owner(const MGun& gun) { return gun.mRoleOwner[0]; }

    GunWorld m_World;
    BulletTable m_Table{kRoleBullets};
    GunBed m_Bed{m_World};
};

TEST_F(GunRoleTest, TheArtilleryRoleTakesShellGunsAndSetsDualPurposeGunsToShells)
{
    MGun& heavy = Gun("HEAVYARTILLERY", "{{Bullet=4}}");
    MGun& dual = Gun("LIGHTARTILLERYFLAK", "{{Bullet=4}, {Bullet=5}}");
    MGun& flak = Gun("FLAK", "{{Bullet=5}}");
    dual.SetFireMode(1, false);
    // Artillery and torpedo slots in one command: the first role that commands guns acts.
    Role((1u << 4) | (1u << 5), 2, true);
    EXPECT_EQ(Owner(heavy), 2);
    EXPECT_EQ(Owner(dual), 2);
    EXPECT_EQ(dual.fireMode, 0);
    EXPECT_EQ(Owner(flak), kNone);
    Role(1u << 4, 2, false);
    EXPECT_EQ(Owner(heavy), kNone);
    EXPECT_EQ(Owner(dual), kNone);
}

TEST_F(GunRoleTest, ReleasingAntiAircraftKeepsADualPurposeGunWithTheArtilleryHolder)
{
    MGun& flak = Gun("FLAK", "{{Bullet=5}}");
    MGun& dual = Gun("LIGHTARTILLERYFLAK", "{{Bullet=4}, {Bullet=5}}");
    struct Case { int artilleryOwner; int dualAfter; };
    const Case kCases[] = {{2, 2}, {3, kNone}};
    for (const Case& c : kCases)
    {
        flak.SetRoleOwner(0, 2);
        dual.SetRoleOwner(0, 2);
        Unit().mRoleOwner[4] = static_cast<SGameEntity::_Players>(c.artilleryOwner);
        // Taking changes nothing: anti-aircraft guns are taken as they are aimed.
        Role(1u << 2, 5, true);
        EXPECT_EQ(Owner(flak), 2);
        // A set naming slot 3 alone releases the anti-aircraft guns as well.
        Role(1u << 3, 2, false);
        EXPECT_EQ(Owner(flak), kNone) << c.artilleryOwner;
        EXPECT_EQ(Owner(dual), c.dualAfter) << c.artilleryOwner;
    }
}

TEST_F(GunRoleTest, TorpedoAndDepthChargeRolesHandOnlyWorkingGuns)
{
    MGun& tube = Gun("TORPEDO", "{{Bullet=7}}");
    MGun& broken = Gun("TORPEDO", "{{Bullet=7}}");
    MGun& rack = Gun("DEPTHCHARGE", "{{Bullet=4}}");
    broken.SetFailureCmd(MGun::MSetDestroyedFailureCmdMsg());
    Role(1u << 5, 1, true);
    EXPECT_EQ(Owner(tube), 1);
    EXPECT_EQ(Owner(broken), kNone) << "a broken tube is in no group";
    EXPECT_EQ(Owner(rack), kNone);
    Role(1u << 7, 4, true);
    EXPECT_EQ(Owner(rack), 4);
    Role(1u << 5, 1, false);
    EXPECT_EQ(Owner(tube), kNone);
    EXPECT_EQ(Owner(rack), 4);
}

TEST_F(GunRoleTest, ARoleIsOpenWithItsSlotAndAGunAboardWorkingOrNot)
{
    MGun& dual = Gun("LIGHTARTILLERYFLAK", "{{Bullet=4}, {Bullet=5}}");
    Gun("TORPEDO", "{{Bullet=7}}");
    dual.SetFailureCmd(MGun::MSetDestroyedFailureCmdMsg());
    MVehicle& u = Unit();
    for (auto& slot : u.mRoleAvailable)
        slot = SGameEntity::PLAYER_ANY;
    // One letter per state 0..6: look, aa, aaflak, artillery, torpedo, depth charge, invalid.
    std::string open;
    for (int s = 0; s < MVehicle::VRS_COUNT; ++s)
        open += u.IsRoleOwnerable(static_cast<MVehicle::VehicleRoleState>(s)) ? '1' : '0';
    EXPECT_EQ(open, "1011100");
    // Closed to the local player: slot 4 given to another player, slot 2 too but slot 3 open.
    u.mRoleAvailable[4] = static_cast<SGameEntity::_Players>(6);
    u.mRoleAvailable[2] = static_cast<SGameEntity::_Players>(6);
    u.mRoleAvailable[5] = static_cast<SGameEntity::_Players>(6);
    EXPECT_FALSE(u.IsRoleOwnerable(MVehicle::VRS_ARTILLERYROLE));
    EXPECT_TRUE(u.IsRoleOwnerable(MVehicle::VRS_AAFLAKROLE));
    EXPECT_FALSE(u.IsRoleOwnerable(MVehicle::VRS_TORPEDOROLE));
    u.mRoleAvailable[3] = static_cast<SGameEntity::_Players>(6);
    EXPECT_FALSE(u.IsRoleOwnerable(MVehicle::VRS_AAFLAKROLE));
}

TEST_F(GunRoleTest, ATubeFiresAlongTheOrderedHeadingOnceItPointsThereAndRacksFollowTheFireInput)
{
    MGun& tube = Gun("TORPEDO", "{{Bullet=7}}");
    MGun& rack = Gun("DEPTHCHARGE", "{{Bullet=4}}");
    const auto control = [&](unsigned int role, float heading, bool held) {
        Unit().GunControl(MVehicle::MGunControlMsg(role, Orn::cVector3{0, 0, 0}, heading, 0.0f, held, false, false, 0));
    };
    // Far off the tube's present traverse: it turns, but holds its fire.
    control(MVehicle::VRS_TORPEDOROLE, 0.6f, true);
    EXPECT_FALSE(tube.contFiring);
    // Within five degrees: it fires along the ordered heading.
    control(MVehicle::VRS_TORPEDOROLE, 0.05f, true);
    EXPECT_TRUE(tube.contFiring);
    const auto* param = dynamic_cast<const TorpedoGenerateParam*>(tube.genParam);
    ASSERT_NE(param, nullptr);
    EXPECT_FLOAT_EQ(param->m_Heading, 0.05f);
    EXPECT_EQ(param->m_Owner.Get(), &Unit());
    control(MVehicle::VRS_TORPEDOROLE, 0.05f, false);
    EXPECT_FALSE(tube.contFiring);
    // Beyond the tube's window and the torpedo's own turn nothing fits: no fire.
    control(MVehicle::VRS_TORPEDOROLE, 3.0f, true);
    EXPECT_FALSE(tube.contFiring);

    control(MVehicle::VRS_DEPTHCHARGEROLE, 0.0f, true);
    EXPECT_TRUE(rack.contFiring);
    EXPECT_FALSE(tube.contFiring) << "the torpedo role's guns are left alone";
    control(MVehicle::VRS_DEPTHCHARGEROLE, 0.0f, false);
    EXPECT_FALSE(rack.contFiring);
    // Other roles move nothing here.
    control(MVehicle::VRS_LOOK, 0.05f, true);
    EXPECT_FALSE(tube.contFiring);
}

} // namespace
