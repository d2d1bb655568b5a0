// The sample ship tuning file read by the game's reader from the mounted data: every required
// part present (the reader logs nothing), and the values the ship code leans on.
#include "MountedData.h"

#include "MFormation.h"
#include "ShipGlobals.h"
#include "TvEfx.h"

using namespace SampleData;

namespace {

class ShipGlobalsData : public MountedScriptData {
protected:
    void TearDown() override
    {
        ShipGlobals::ResetInstance();
        TvEfxDef::Reset();
        MountedScriptData::TearDown();
    }
};

TEST_F(ShipGlobalsData, TheSampleFileLoadsWhole)
{
    ShipGlobals::ResetInstance();
    ShipGlobals& g = ShipGlobals::Instance();
    EXPECT_TRUE(g.Load());
    EXPECT_EQ(g.SectionNum % 2, 0);
    EXPECT_GE(g.SectionNum, 2);
    EXPECT_GT(g.RepairTeamCount, 0.0f);
    EXPECT_FLOAT_EQ(g.WaterSectionNum, 6.0f);
    EXPECT_GT(g.Hull[ShipGlobals::HULL_SHIP].Kitevo, 0.0f);
    EXPECT_EQ(g.RightOfWayValues.size(), 5u);
    ASSERT_FALSE(g.Failures.empty());
    for (const ShipGlobals::FailureTable& f : g.Failures)
        EXPECT_GE(f.section, 0) << f.FailureName.c_str();
    // Every accuracy table falls with distance, as the distance query expects.
    for (const ShipGlobals::HitAccuracy& a : g.Accuracy)
        for (int c = 0; c < 2; ++c)
            for (int k = 1; k < ShipGlobals::HitAccuracy::kPoints; ++k)
                EXPECT_LE(a.m_Points[c][k], a.m_Points[c][k - 1]);
    EXPECT_GT(g.GetAvoidZoneDepths().At(24), 0);
    EXPECT_FLOAT_EQ(ShipGlobals::s_DepthLevelHeights[3], -g.SubmarineDeepLevel);
    EXPECT_FLOAT_EQ(g.DebrisChances.back(), 1.0f);
    // A sinking hull and its wreck pieces go once both ends lie below this height: under the
    // surface, or they would vanish the moment they start to sink.
    EXPECT_LT(g.KillDepth, -5.0f);
}

TEST_F(ShipGlobalsData, FormationsFitTheirRecord)
{
    ShipGlobals::ResetInstance();
    ShipGlobals& g = ShipGlobals::Instance();
    ASSERT_TRUE(g.Load());
    EXPECT_GE(g.FormationMaxCount, 2.0f);
    EXPECT_LE(g.FormationMaxCount, static_cast<float>(MFormation::kMaxUnits)) << "a formation holds 24 ships";
    EXPECT_GT(g.FormationShipDist, 0.0f);
    EXPECT_GT(g.FollowerMaxDist, g.FormationShipDist);
    EXPECT_GT(g.FormationUpdateInterval, 0.0f);
}

TEST_F(ShipGlobalsData, AttackWeightsLeaveEveryTermItsPlace)
{
    ShipGlobals::ResetInstance();
    ShipGlobals& g = ShipGlobals::Instance();
    ASSERT_TRUE(g.Load());
    // Gun damage leads, then the range to keep, then threats; heading and habit only break ties.
    EXPECT_GT(g.MyDamageWeight, g.IdealDistWeight);
    EXPECT_GT(g.IdealDistWeight, g.NearestMoveDirWeight);
    EXPECT_GT(g.NearbyEnemyWeight, 0.0f);
    EXPECT_GT(g.NearbyEnemyReference, 0.0f);
    EXPECT_GT(g.NearestMoveDirWeight, g.PrevMoveDirWeight);
    EXPECT_GT(g.PrevMoveDirRange, 0.0f);
    EXPECT_LE(g.PrevMoveDirRange, 3.1415927f);
}

} // namespace
