// The pilot's skill levels: keys, defaults, lists and rocket records read from a level table,
// and the throw multipliers the plane's guns and bomb bays take from them.
#include "MBotClasses.h"
#include "MBulletClass.h"
#include "MPlaneBomber.h"
#include "PilotTestSupport.h"

#include "LuaAPI/cLua.h"

#include <gtest/gtest.h>

namespace
{

struct PilotSkillTest : PilotTest::PilotFixture
{
    void SetUp() override
    {
        PilotFixture::SetUp();
        FlyingPlane();
        ASSERT_TRUE(lua.InitDataState());
    }
    // Reads "Robots = { PilotBot = <section> }" into a fresh class.
    bool Read(MPilotBotClass& cls, const std::string& section)
    {
        if (!lua.DoString(("Robots = { PilotBot = " + section + " }").c_str()))
            return false;
        cls.SetName("PilotBotTest");
        const Orn::cLua::cVariable robots = lua.GetGlobalTable().GetVariable("Robots");
        const Orn::cLua::cVariable pilot = robots.GetVariable("PilotBot");
        const std::pair<const char*, MSkillLevel> kLevels[] = {
            {"SPNormal", SKILL_NORMAL_SP}, {"MPNormal", SKILL_NORMAL_MP}, {"SPVeteran", SKILL_VETERAN_SP},
            {"MPVeteran", SKILL_VETERAN_MP}, {"Elite", SKILL_ELITE}, {"Stun", SKILL_STUN}};
        for (const auto& level : kLevels)
            cls.LoadParam(pilot.GetVariable(level.first), level.second);
        return cls.Check();
    }
    Orn::cLua lua;
};

TEST_F(PilotSkillTest, KeysDefaultsListsAndRocketRecords)
{
    MPilotBotClass cls;
    ASSERT_TRUE(Read(cls, "{ SPNormal = { AimShootDistance = 400, AimBulletThrowMul = 'much', AimShootTime = {0.5, 1},"
                          " Rocket_Ship = { AttackDist = {900, 800, 700}, NumRockets = 4 },"
                          " Rocket_Landfort = { AttackDist = 650, RocketChance = 0.5 } },"
                          " Elite = { AimBulletThrowMul = 0.7, DiveBombNewReleaseMul = 0.9 } }"));
    const MPilotSkill& n = cls.mLevels[SKILL_NORMAL_SP];
    EXPECT_FLOAT_EQ(n.AimShootDistance, 400.0f);
    EXPECT_FLOAT_EQ(n.AimBulletThrowMul, 1.0f) << "a text is no number";
    EXPECT_FLOAT_EQ(n.DiveBombNewReleaseMul, 0.6f);
    EXPECT_FLOAT_EQ(n.TorpReleaseDropCloserMul, 0.6f);
    EXPECT_FLOAT_EQ(n.AimShootTime[1], 1.0f);
    EXPECT_FLOAT_EQ(n.AimShootDelayTime[0], 0.0f) << "a missing list reads 0";
    EXPECT_FLOAT_EQ(n.Rockets[2].AttackDist[2], 900.0f);
    EXPECT_FLOAT_EQ(n.Rockets[2].AttackDist[4], 700.0f);
    EXPECT_FLOAT_EQ(n.Rockets[2].NumRockets, 4.0f);
    EXPECT_FLOAT_EQ(n.Rockets[3].AttackDist[5], 650.0f);
    EXPECT_FLOAT_EQ(n.Rockets[3].RocketChance, 0.5f);
    const MPilotSkill& e = cls.mLevels[SKILL_ELITE];
    EXPECT_FLOAT_EQ(e.AimBulletThrowMul, 0.7f);
    EXPECT_FLOAT_EQ(e.DiveBombNewReleaseMul, 0.9f);
    EXPECT_FLOAT_EQ(cls.mLevels[SKILL_STUN].AimBulletThrowMul, 1.0f) << "a missing level reads its defaults";
    EXPECT_EQ(&cls.GetLevel(static_cast<MSkillLevel>(9)), &cls.mLevels[SKILL_NORMAL_SP]);
}

TEST_F(PilotSkillTest, ThrowMultipliersFollowTheOrdnanceAndThePlane)
{
    ASSERT_TRUE(Read(mSkills, "{ SPNormal = { AimBulletThrowMul = 1.3, TorpThrowMul = 2, DepthChargeThrowMul = 3,"
                              " StrikeThrowMul = 4, LevelBombThrowMul = 5, DiveBombThrowMul = 6 } }"));
    EXPECT_FLOAT_EQ(bot->GetBulletThrowSkillMul(), 1.3f);
    EXPECT_FLOAT_EQ(bot->GetBombThrowSkillMul(nullptr), 1.0f);
    // Made with one reference, released at the end.
    MBulletClass* ordnance = new MBulletClass;
    struct Case
    {
        int kind;
        float mul;
    };
    for (const Case& c : {Case{BCT_TORPEDO, 2.0f}, Case{BCT_DEPTHCHARGE, 3.0f}, Case{BCT_ROCKET, 4.0f}, Case{BCT_BOMB, 6.0f}})
    {
        ordnance->ClassType = c.kind;
        EXPECT_FLOAT_EQ(bot->GetBombThrowSkillMul(ordnance), c.mul) << c.kind;
    }
    // A level bomber's bombs take the level-bombing value.
    MPlane* bomber = NewPlane<MPlaneBomberClass>(PilotTest::kSteeringKeys);
    auto* bomberBot = new MPilotBot;
    bomberBot->Init(bomber->GetExtrapolated());
    bomberBot->mSkillLevel = SKILL_NORMAL_SP;
    ordnance->ClassType = BCT_BOMB;
    EXPECT_FLOAT_EQ(bomberBot->GetBombThrowSkillMul(ordnance), 5.0f);
    ordnance->Release();
}

} // namespace
