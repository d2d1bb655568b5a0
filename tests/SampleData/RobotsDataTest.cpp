// The staged "Scripts/datatables/Robots.lua" read by the bot class loader: every gunner and
// director section present at every level, every class passing its checks.
#include "MountedData.h"

#include "MBotClasses.h"

using namespace SampleData;

namespace {

// Any line the loader logs (a missing section or level, a failed check) fails the test.
class RobotsData : public MountedScriptData {
protected:
    void TearDown() override
    {
        MBotClass::UnloadLib();
        MountedScriptData::TearDown();
    }
};

TEST_F(RobotsData, EveryGunnerSectionIsCompleteAndPassesItsChecks)
{
    ASSERT_TRUE(MBotClass::LoadLib());
    MBotClass* const kinds[] = {AAGunnerClass, TailGunnerBotClass, AAFlakBotClass, ArtillerySubDirectorBotClass,
                                ArtilleryGunnerBotClass, TorpedoGunnerBotClass, DepthChargeGunnerBotClass};
    for (MBotClass* c : kinds) {
        ASSERT_NE(c, nullptr);
        EXPECT_TRUE(c->Check()) << c->GetName();
    }
    // Our own values, not the defaults, and better crews aim better.
    const auto* aa = static_cast<const MAAGunnerBotClass*>(AAGunnerClass);
    for (int i = 0; i < MBotClass::kLevelCount; ++i)
        EXPECT_GT(aa->mLevels[i].ConstAngleError, 0.0f) << i;
    EXPECT_LT(aa->mLevels[SKILL_ELITE].ConstAngleError, aa->mLevels[SKILL_STUN].ConstAngleError);
    EXPECT_LT(AAGunnerClass->NoTargetTimeUntilRest, MBotClass::kNoRest);
    const auto* dc = static_cast<const MDepthChargeGunnerBotClass*>(DepthChargeGunnerBotClass);
    EXPECT_GT(dc->mLevels[SKILL_NORMAL_SP].FireDelayMax, dc->mLevels[SKILL_NORMAL_SP].FireDelayMin);
}

} // namespace

namespace {

TEST_F(RobotsData, ThePilotSectionFillsEveryLevelAndBetterPilotsAimBetter)
{
    ASSERT_TRUE(MBotClass::LoadLib());
    const auto* pilot = dynamic_cast<const MPilotBotClass*>(PilotBotClass);
    ASSERT_NE(pilot, nullptr);
    for (int i = 0; i < MBotClass::kLevelCount; ++i) {
        const MPilotSkill& s = pilot->mLevels[i];
        EXPECT_GT(s.AimShootDistance, 0.0f) << i;
        EXPECT_GT(s.AimShootTime[1], s.AimShootTime[0]) << i;
        EXPECT_GT(s.RocketCheckTime[1], s.RocketCheckTime[0]) << i;
        EXPECT_GT(s.Rockets[2].AttackDist[4], 0.0f) << "the third ship distance, level " << i;
        EXPECT_GT(s.Rockets[3].AttackDist[5], 0.0f) << i;
        EXPECT_EQ(s.Rockets[0].AttackDist[5], 0.0f) << "a record reads only its own types";
        EXPECT_GT(s.TorpReleaseDistFar, s.TorpReleaseDistNear) << i;
    }
    EXPECT_LT(pilot->mLevels[SKILL_ELITE].AimDistortAngle[0], pilot->mLevels[SKILL_STUN].AimDistortAngle[0]);
    EXPECT_LT(pilot->mLevels[SKILL_ELITE].AimBulletThrowMul, pilot->mLevels[SKILL_STUN].AimBulletThrowMul);
    EXPECT_LT(PilotBotClass->NoTargetTimeUntilRest, MBotClass::kNoRest);
}

} // namespace
