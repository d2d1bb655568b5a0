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
