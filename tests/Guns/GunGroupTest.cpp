// The unit's gun groups: which guns each function's group holds as guns fail, recover and go,
// iteration over function sets, the reaches and firepower derived from them, the
// anti-aircraft figures and the guns that serve each role.
#include "GunsTestSupport.h"

#include "MGun.h"
#include "MGunClass.h"
#include "MGunMsgs.h"
#include "MSingleTurningGun.h"
#include "MVehicle.h"
#include "MWeaponDirector.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

using GunsTest::BulletTable;
using GunsTest::GunBed;
using GunsTest::GunWorld;

// Shells reaching 2000 m, flak reaching 3000 m, rounds reaching 1000 m, and torpedoes.
const char* const kGroupBullets =
    "Bullets = { [4] = {Type='Artillery', Name='Shell', V0=300, Range=2000, DamageMin=40, DamageMax=60},"
    " [5] = {Type='Flak', Name='Flak', V0=500, Range=3000, DamageMin=10, DamageMax=30},"
    " [1] = {Type='Bullet', Name='Round', V0=800, Range=1000, DamageMin=10, DamageMax=10},"
    " [7] = {Type='Torpedo', Name='Fish', V0=20, Range=4000, DamageMin=500, DamageMax=700} }";

class GunGroupTest : public ::testing::Test
{
protected:
    void SetUp() override { MGun::ResetGunLink(); }
    void TearDown() override { MGun::ResetGunLink(); }

    MGun& Gun(const char* function, const char* modes = "{{Bullet=4, ReloadTime=4}}", const char* extra = "")
    {
        MGunClass* type = m_Bed.Type("ST", std::string("{Function='") + function +
                                               "', HorzRotSpeed=0.5, VertRotSpeed=0.5, Bullet=" + modes + extra + "}");
        type->Prepare(false);
        return m_Bed.Mount<MSingle_Turning_Gun>(type);
    }
    MVehicle& Unit() { return m_Bed.Unit(); }
    std::vector<MGun*> Walk(const int* set)
    {
        std::vector<MGun*> guns;
        Unit().ForEachGroupGun(set, [&](MGun& gun) { guns.push_back(&gun); });
        return guns;
    }

    GunWorld m_World;
    BulletTable m_Table{kGroupBullets};
    GunBed m_Bed{m_World};
};

TEST_F(GunGroupTest, IterationFollowsTheSetThenChildOrderAndSkipsEmptyGroups)
{
    MGun& dual = Gun("LIGHTARTILLERYFLAK", "{{Bullet=4}, {Bullet=5}}");
    MGun& flak1 = Gun("FLAK", "{{Bullet=5}}");
    MGun& heavy = Gun("HEAVYARTILLERY");
    MGun& flak2 = Gun("FLAK", "{{Bullet=5}}");
    MGun& mg = Gun("AAMACHINEGUN", "{{Bullet=1}}");
    // Set order 1, 5, 6; guns of one group in child order.
    EXPECT_EQ(Walk(MWeaponDirector::AAGunFunctions), (std::vector<MGun*>{&mg, &flak1, &flak2, &dual}));
    EXPECT_EQ(Walk(MWeaponDirector::ArtilleryGunFunctions), (std::vector<MGun*>{&mg, &heavy, &dual}));
    EXPECT_TRUE(Walk(MWeaponDirector::TorpedoGunFunctions).empty()) << "a set of empty groups ends at once";
    EXPECT_EQ(Unit().GetGunCount(), 5);
    EXPECT_EQ(Unit().GetGun(0), &dual) << "the gun list keeps child order";
    EXPECT_EQ(Unit().GetGun(5), nullptr);
    EXPECT_EQ(Unit().GetGunGroupCount(MGunClass::FLAK), 2);
    EXPECT_EQ(Unit().GetGunGroupCount(12), 0);

    Unit().RemoveGun(&flak1);
    Unit().RemoveGun(nullptr);
    EXPECT_EQ(Walk(MWeaponDirector::AAGunFunctions), (std::vector<MGun*>{&mg, &flak2, &dual}));
    EXPECT_EQ(Unit().GetGunCount(), 4);
}

TEST_F(GunGroupTest, ABrokenGunLeavesItsGroupAndARepairedOneReturns)
{
    MGun& tube = Gun("TORPEDO", "{{Bullet=7}}");
    MGun& heavy = Gun("HEAVYARTILLERY");
    EXPECT_TRUE(Unit().HasTorpedoTubes());
    tube.SetFailureCmd(MGun::MSetDestroyedFailureCmdMsg());
    EXPECT_TRUE(Walk(MWeaponDirector::TorpedoGunFunctions).empty());
    EXPECT_TRUE(Unit().HasTorpedoTubes()) << "a broken tube still counts as a tube";
    tube.ClearFailureCmd(MGun::MClearDestroyedFailureCmdMsg());
    EXPECT_EQ(Walk(MWeaponDirector::TorpedoGunFunctions), (std::vector<MGun*>{&tube}));
    // The superior's failure silences every gun until it is cleared.
    Unit().ApplySetInferiorFailure();
    EXPECT_EQ(Unit().GetGunCount(), 0);
    Unit().ApplyClearInferiorFailure();
    EXPECT_EQ(Walk(MWeaponDirector::ArtilleryGunFunctions), (std::vector<MGun*>{&heavy}));
}

TEST_F(GunGroupTest, RangesAndFirepowerComeFromTheGroupsModes)
{
    Gun("LIGHTARTILLERYFLAK", "{{Bullet=4}, {Bullet=5}}");
    Gun("AAMACHINEGUN", "{{Bullet=1}}");
    Gun("AAMACHINEGUN", "{{Bullet=1}}");
    const MVehicle& u = Unit();
    struct Case { int function; float range; float firepower; };
    const Case kCases[] = {
        // The dual-purpose gun reaches and hits as flak in its own group.
        {MGunClass::LIGHTARTILLERYFLAK, 3000.0f, 20.0f},
        {MGunClass::AAMACHINEGUN, 1000.0f, 20.0f},
        {MGunClass::HEAVYARTILLERY, 10.0f, 0.0f},
        {-1, 10.0f, 0.0f},
    };
    for (const Case& c : kCases)
    {
        EXPECT_FLOAT_EQ(u.GetGroupRange(c.function), c.range) << c.function;
        EXPECT_FLOAT_EQ(u.GetGroupFirepower(c.function), c.firepower) << c.function;
    }
    // Artillery and weapon reach take the first mode only.
    EXPECT_FLOAT_EQ(u.GetArtilleryRange(), 2000.0f);
    EXPECT_FLOAT_EQ(u.GetWeaponRange(), 2000.0f);
}

TEST_F(GunGroupTest, AUnitWithoutGunsKeepsItsDefaults)
{
    Unit().CollectGuns();
    Unit().CalcAA();
    EXPECT_FLOAT_EQ(Unit().GetGroupRange(MGunClass::FLAK), 10.0f);
    EXPECT_FLOAT_EQ(Unit().GetArtilleryRange(), 10.0f);
    EXPECT_FLOAT_EQ(Unit().GetWeaponRange(), 10.0f);
    EXPECT_FLOAT_EQ(Unit().GetAABulletSpeed(), -1.0f);
    EXPECT_FLOAT_EQ(Unit().GetAARange2(), 0.0f);
    EXPECT_FALSE(Unit().AAAddsSpeed());
    EXPECT_FALSE(Unit().HasTorpedoTubes());
}

TEST_F(GunGroupTest, AntiAircraftFiguresCountEveryGunThatShootsAtAircraft)
{
    Gun("HEAVYARTILLERY");
    MGun& dual = Gun("LIGHTARTILLERYFLAK", "{{Bullet=4}, {Bullet=5}}");
    Gun("PLANEGUN", "{{Bullet=1}}", ", AddsSpeed=true");
    // Broken guns count here all the same.
    dual.SetFailureCmd(MGun::MSetDestroyedFailureCmdMsg());
    Unit().CalcAA();
    EXPECT_FLOAT_EQ(Unit().GetAABulletSpeed(), 500.0f) << "the first one's flak mode";
    EXPECT_FLOAT_EQ(Unit().GetAARange2(), 3000.0f * 3000.0f);
    EXPECT_TRUE(Unit().AAAddsSpeed());
}

TEST_F(GunGroupTest, RolesAreServedByOperableGunsOfTheirFunctions)
{
    MGun& plane = Gun("PLANEGUN", "{{Bullet=1}}");
    MGun& dual = Gun("LIGHTARTILLERYFLAK", "{{Bullet=4}, {Bullet=5}}");
    MGun& tube = Gun("TORPEDO", "{{Bullet=7}}");
    MGun& rack = Gun("DEPTHCHARGELAUNCHER", "{{Bullet=4}}");
    struct Case { const MGun* gun; const char* serves; };
    // One letter per role state 0..6: look, aa, aaflak, artillery, torpedo, depth charge, invalid.
    const Case kCases[] = {
        {&plane, "0000000"}, {&dual, "0111000"}, {&tube, "0000100"}, {&rack, "0000010"}, {nullptr, "0000000"},
    };
    for (const Case& c : kCases)
        for (int state = 0; state <= 7; ++state)
            EXPECT_EQ(MVehicle::IsGunInState(state, c.gun), state < 7 && c.serves[state] == '1')
                << (c.gun != nullptr ? c.gun->gunClass->gunFunction : -1) << " in state " << state;
    dual.SetFailureCmd(MGun::MSetDestroyedFailureCmdMsg());
    EXPECT_FALSE(MVehicle::IsGunInState(MVehicle::VRS_ARTILLERYROLE, &dual)) << "a broken gun serves no role";
}

} // namespace
